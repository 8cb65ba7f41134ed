// WAVE files in memory: the layout check PlaySoundA makes before playing, the conversion to
// the device's format, and what the device is playing (for the tests).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform.h"

namespace w32 {

// The rate of the one audio device, stereo, signed 16-bit.
inline constexpr std::uint32_t DEVICE_RATE = AUDIO_RATE;
// PlaySoundA is not told the size: it trusts the file's RIFF size up to this much.
inline constexpr std::uint32_t MAX_WAVE_BYTES = std::uint32_t{64} << 20;

struct WaveInfo {
    std::uint16_t channels;       // 1 or 2
    std::uint32_t sampleRate;     // 44100, 22050 or 11025
    const std::uint8_t* samples;  // the data chunk's first byte, inside the file
    std::uint32_t dataBytes;
    std::uint32_t frames;  // whole frames in the data chunk
};

// Checks the RIFF WAVE file at `bytes`, of which no more than `limit` bytes are read, and
// describes its samples. False for a file cut short, a chunk running past the RIFF size, a
// missing `fmt ` or `data` chunk, or any format other than 16-bit PCM in 1 or 2 channels at
// a rate the device can play.
bool parseWave(const std::uint8_t* bytes, std::size_t limit, WaveInfo* info);

// A sound streamed from its file's memory to the device.
struct Voice {
    const void* sound;  // the address handed to PlaySoundA; null when silent
    const std::uint8_t* samples;
    std::uint32_t frames;  // source frames
    std::uint16_t channels;
    std::uint32_t step;      // device frames per source frame: 1, 2 or 4
    std::uint64_t position;  // device frames played so far
};

// Writes `frames` stereo device frames from the voice to `out` and moves it on; silence once
// it has ended, and then the voice is silent (sound null).
void mixVoice(Voice* voice, std::int16_t* out, std::uint32_t frames);

struct SoundPlayback {
    const void* sound;       // what PlaySoundA was given; null when nothing plays
    std::uint64_t position;  // device frames played
    std::uint64_t length;    // device frames in the whole sound
};

// What the audio device is playing at this moment.
SoundPlayback soundPlaying();

}  // namespace w32
