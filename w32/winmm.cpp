// PlaySoundA over the platform's one audio device: the check of the RIFF/WAVE bytes it is given,
// and the mixer that streams the sound playing from the caller's memory into the device's
// samples; a new sound replaces it, a null sound stops it. The device is never closed: timed-action
// threads may call PlaySoundA while the process exits.
#include <atomic>
#include <cstdlib>
#include <cassert>
#include <cstring>

#include "internal.h"
#include "little_endian.h"
#include "wave.h"

using w32::le16;
using w32::le32;

namespace {

std::atomic<bool> deviceOpen{false};
// The player's: M mutes the sound (the voice plays on, unheard), a pause stands it still.
std::atomic<bool> muted{false};
std::atomic<bool> standing{false};
// The sound playing. Guarded by the device's lock, which audioFill runs under.
w32::Voice voice{};

std::int32_t sampleAt(const w32::Voice& v, std::uint32_t frame, std::uint16_t channel)
{
    // Samples are interleaved, two bytes each: frame 3, channel 1 of a stereo sound starts at byte
    // (3 * 2 + 1) * 2 = 14. The caller keeps `frame` below v.frames; there is no check here.
    const std::uint8_t* p = v.samples + (std::size_t{frame} * v.channels + channel) * 2;
    return static_cast<std::int16_t>(le16(p));
}

}  // namespace

namespace w32 {

void audioFill(std::int16_t* out, std::uint32_t frames)
{
    if (standing.load()) {
        std::memset(out, 0, std::size_t{frames} * 4);
        return;
    }
    mixVoice(&voice, out, frames);
    if (muted.load()) std::memset(out, 0, std::size_t{frames} * 4);
}

void setSoundMuted(bool mute) { muted.store(mute); }

bool soundMuted() { return muted.load(); }

void setSoundStanding(bool stand) { standing.store(stand); }

bool parseWave(const std::uint8_t* bytes, std::size_t limit, WaveInfo* info)
{
    if (bytes == nullptr || limit < 12) return false;
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return false;
    // The RIFF size leaves out the eight bytes of tag and size before it. The sum is made in 64
    // bits so that a size near the 32-bit limit cannot wrap to a small end.
    std::uint64_t end = std::uint64_t{le32(bytes + 4)} + 8;
    // With `end` below 12, the unsigned `end - at` in the loop would wrap and let it read past the
    // file.
    if (end < 12 || end > limit) return false;

    const std::uint8_t* format = nullptr;
    std::uint32_t formatBytes = 0;
    const std::uint8_t* data = nullptr;
    std::uint32_t dataBytes = 0;
    std::uint64_t at = 12;
    while (end - at >= 8) {
        const std::uint8_t* chunk = bytes + at;
        std::uint32_t size = le32(chunk + 4);
        std::uint64_t body = at + 8;
        // Compared with the bytes left rather than by adding to `body`; at least eight bytes
        // remained, so the subtraction cannot wrap.
        if (size > end - body) return false;
        if (format == nullptr && std::memcmp(chunk, "fmt ", 4) == 0) {
            format = chunk + 8;
            formatBytes = size;
        } else if (data == nullptr && std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataBytes = size;
        }
        // Chunks of odd size are followed by a pad byte.
        at = body + size + (size & 1);
        // A last chunk of odd size may lack its pad byte, which puts `at` one past `end`; without
        // the clamp `end - at` would wrap and the loop would go on.
        if (at > end) at = end;
    }
    if (format == nullptr || formatBytes < 16 || data == nullptr) return false;

    constexpr std::uint16_t WAVE_FORMAT_PCM = 1;
    std::uint16_t tag = le16(format);
    std::uint16_t channels = le16(format + 2);
    std::uint32_t rate = le32(format + 4);
    std::uint16_t blockAlign = le16(format + 12);
    std::uint16_t bits = le16(format + 14);
    if (tag != WAVE_FORMAT_PCM || bits != 16 || (channels != 1 && channels != 2)) return false;
    // This also makes the divisor below 2 or 4, never zero. A partial frame at the end is dropped:
    // 10 data bytes in stereo give 2 frames.
    if (blockAlign != channels * 2) return false;
    if (rate != DEVICE_RATE && rate != DEVICE_RATE / 2 && rate != DEVICE_RATE / 4) return false;

    *info = {channels, rate, data, dataBytes, dataBytes / blockAlign};
    return true;
}

void mixVoice(Voice* v, std::int16_t* out, std::uint32_t frames)
{
    std::uint64_t length = std::uint64_t{v->frames} * v->step;
    std::uint32_t i = 0;
    if (v->sound != nullptr) {
        // Rates below the device's are stretched by straight lines between source frames.
        for (; i < frames && v->position < length; ++i, ++v->position) {
            auto frame = static_cast<std::uint32_t>(v->position / v->step);
            auto part = static_cast<std::int32_t>(v->position % v->step);
            // The last source frame has no successor, so it is held instead of reading past the
            // data.
            std::uint32_t nextFrame = frame + 1 < v->frames ? frame + 1 : frame;
            auto step = static_cast<std::int32_t>(v->step);
            for (std::uint16_t channel = 0; channel < 2; ++channel) {
                std::uint16_t source = v->channels == 1 ? 0 : channel;
                std::int32_t from = sampleAt(*v, frame, source);
                std::int32_t to = sampleAt(*v, nextFrame, source);
                // At step 4, position 6 is frame 1, part 2: between samples 100 and 200 it gives
                // 100 + 100 * 2 / 4 = 150. The widest difference, 65535, times a part of at most 3
                // fits in 32 bits.
                out[i * 2 + channel] = static_cast<std::int16_t>(from + (to - from) * part / step);
            }
        }
        // Cleared in the same call that plays the last frame; a sound with no frames is cleared on
        // its first call.
        if (v->position >= length) *v = {};
    }
    std::memset(out + std::size_t{i} * 2, 0, std::size_t{frames - i} * 4);
}

SoundPlayback soundPlaying()
{
    if (!deviceOpen.load()) return {};
    platformAudioLock();
    // Copied under the lock so that the three values belong to the same sound and moment.
    SoundPlayback now{voice.sound, voice.position, std::uint64_t{voice.frames} * voice.step};
    platformAudioUnlock();
    return now;
}

void audioStart()
{
    // A game started anew by a muted one starts muted.
    const char* carried = std::getenv(CARRIED_MUTE);
    if (carried != nullptr && std::strcmp(carried, "1") == 0) muted.store(true);
    if (deviceOpen.load()) return;
    if (platformAudioOpen()) {
        deviceOpen.store(true);
        return;
    }
    // The device plays on a thread of its own: where none could start, no timed action can
    // either, and the game ends as they would end it. Otherwise it plays on without sound.
    endUnlessThreadsCanStart();
}

}  // namespace w32

BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags)
{
    const bool device = deviceOpen.load();
    if (sound == nullptr) {
        if (device) {
            w32::platformAudioLock();
            voice = {};
            w32::platformAudioUnlock();
        }
        return TRUE;
    }
    assert(flags == (SND_ASYNC | SND_MEMORY) && module == nullptr);
    if (flags != (SND_ASYNC | SND_MEMORY) || module != nullptr) return FALSE;

    // The caller gives no size: the file's own RIFF size, within reason, bounds every read.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(sound);
    if (std::memcmp(bytes, "RIFF", 4) != 0) return FALSE;
    std::uint32_t riffBytes = le32(bytes + 4);
    if (riffBytes > w32::MAX_WAVE_BYTES) return FALSE;
    w32::WaveInfo info;
    // The limit equals the end parseWave works out from the same size field, so here its chunk
    // checks do the bounding.
    if (!w32::parseWave(bytes, std::size_t{riffBytes} + 8, &info)) return FALSE;
    if (!device) return FALSE;

    // Built before the lock is taken, so audioFill waits only for a struct copy. A 22050 Hz file
    // gets step 2; position 0 starts even the same sound over.
    w32::Voice next{sound, info.samples, info.frames, info.channels, w32::DEVICE_RATE / info.sampleRate, 0};
    w32::platformAudioLock();
    voice = next;
    w32::platformAudioUnlock();
    return TRUE;
}
