// Sound for the end-to-end tests: the game's own WAVE assets and what SDL's disk-audio driver
// wrote of the game's mix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

inline constexpr int DEVICE_RATE = 44100;  // the disk file: S16 stereo at this rate, as mixed

struct Wave {
    int channels = 0;
    int rate = 0;
    std::vector<std::int16_t> samples;  // interleaved
    std::size_t frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};
const Wave& sound(const std::string& name);  // one of the game's sounds, from the assets folder

class AudioCapture {
public:
    explicit AudioCapture(const std::string& path);  // reads what the game has written so far
    std::size_t frames() const { return samples_.size() / 2; }
    // Every frame at which the sound starts, checked over its first `checkFrames` frames (all
    // of it when 0). A rate below the device's shows every source frame at every step-th frame.
    std::vector<std::size_t> starts(const Wave& wave, std::size_t checkFrames = 512) const;
    // Whether the whole sound was played from `start` on, uncut.
    bool playedWhole(const Wave& wave, std::size_t start) const;
    std::size_t loudFrames(std::size_t from, std::size_t to) const;  // frames that are not silent
    static double seconds(std::size_t frames) { return static_cast<double>(frames) / DEVICE_RATE; }

private:
    bool matches(const Wave& wave, std::size_t start, std::size_t count) const;
    std::vector<std::int16_t> samples_;
};

}  // namespace e2e
