// The RIFF WAVE check of PlaySoundA, and the mixing of whatever it lets through: the samples it
// finds must lie inside the file, and playing them to the end must read nothing else and give
// back exactly the file's samples, spread to the device's rate.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "check.h"
#include "internal.h"
#include "little_endian.h"
#include "wave.h"

namespace {

constexpr std::uint32_t CHUNK_FRAMES = 1024;  // what the device asks for at a time

std::int32_t sampleAt(const w32::WaveInfo& info, std::uint32_t frame, std::uint16_t channel)
{
    const std::uint8_t* p = info.samples + (std::size_t{frame} * info.channels + channel) * 2;
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // PlaySoundA is given no size: it goes by the RIFF header, so only files that are as long
    // as they claim keep its contract. There is no audio device here, so it only checks them.
    if (size >= 8 && w32::le32(data + 4) <= size - 8 && data[0] == 'R' && data[1] == 'I' && data[2] == 'F' &&
        data[3] == 'F')
        FUZZ_CHECK(PlaySoundA(reinterpret_cast<const char*>(data), nullptr, SND_ASYNC | SND_MEMORY) == FALSE);

    w32::WaveInfo info{};
    if (!w32::parseWave(data, size, &info)) return 0;

    FUZZ_CHECK(info.channels == 1 || info.channels == 2);
    FUZZ_CHECK(info.sampleRate == w32::DEVICE_RATE || info.sampleRate == w32::DEVICE_RATE / 2 ||
               info.sampleRate == w32::DEVICE_RATE / 4);
    FUZZ_CHECK(info.samples >= data + 12 && info.samples <= data + size);
    FUZZ_CHECK(info.dataBytes <= static_cast<std::size_t>(data + size - info.samples));
    FUZZ_CHECK(info.frames == info.dataBytes / (2u * info.channels));

    const std::uint32_t step = w32::DEVICE_RATE / info.sampleRate;
    w32::Voice voice{data, info.samples, info.frames, info.channels, step, 0};
    const std::uint64_t length = std::uint64_t{info.frames} * step;
    std::vector<std::int16_t> out(CHUNK_FRAMES * 2);
    std::uint64_t played = 0;
    // One chunk more than the sound needs: the last one must be silent.
    while (played <= length) {
        w32::mixVoice(&voice, out.data(), CHUNK_FRAMES);
        for (std::uint32_t i = 0; i < CHUNK_FRAMES; ++i) {
            const std::uint64_t position = played + i;
            for (std::uint16_t channel = 0; channel < 2; ++channel) {
                const std::int16_t got = out[std::size_t{i} * 2 + channel];
                if (position >= length) {
                    FUZZ_CHECK(got == 0);
                } else if (position % step == 0) {
                    // Every source frame is heard as it is, mono on both sides.
                    const auto frame = static_cast<std::uint32_t>(position / step);
                    FUZZ_CHECK(got == sampleAt(info, frame, info.channels == 1 ? 0 : channel));
                }
            }
        }
        played += CHUNK_FRAMES;
    }
    FUZZ_CHECK(voice.sound == nullptr);
    return 0;
}
