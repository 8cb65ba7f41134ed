// What reaches the device: SDL's disk audio driver writes the mixed stream (44100 Hz stereo
// S16) to a file, where a 22050 Hz mono sound must show up at twice the rate on both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "internal.h"
#include "wave.h"
#include "wave_bytes.h"

namespace {

std::vector<std::int16_t> readSamples(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> out(raw.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::int16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                           (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
    }
    return out;
}

TEST(SoundOutput, Mono22050ReachesTheDeviceAsStereo44100)
{
    char dir[] = "/tmp/vorlapine-sound-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string file = std::string(dir) + "/out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    w32::audioStart();

    // A ramp with even steps, so the frames between source frames are exact midpoints.
    std::vector<std::int16_t> source(2000);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<std::int16_t>(-20000 + 20 * static_cast<int>(i));
    static wavebytes::Bytes wave;
    wave = wavebytes::pcmWave(1, 22050, source);
    ASSERT_EQ(PlaySoundA(reinterpret_cast<LPCSTR>(wave.data()), nullptr, SND_ASYNC | SND_MEMORY), TRUE);

    std::vector<std::int16_t> expected;
    for (std::size_t i = 0; i < source.size(); ++i) {
        std::int16_t next = i + 1 < source.size() ? source[i + 1] : source[i];
        std::int16_t middle = static_cast<std::int16_t>((source[i] + next) / 2);
        expected.insert(expected.end(), {source[i], source[i], middle, middle});
    }

    // The device runs in real time: allow it a generous while to get the whole sound out.
    bool found = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!found && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (w32::soundPlaying().sound != nullptr) continue;
        std::vector<std::int16_t> written = readSamples(file);
        found = std::search(written.begin(), written.end(), expected.begin(), expected.end()) != written.end();
    }
    EXPECT_TRUE(found) << "the converted sound never appeared in " << file;
    std::filesystem::remove_all(dir);
}

}  // namespace
