// PlaySoundA: the WAVE layout check, the conversion to the device format, and one channel
// that every new sound takes over. Runs on SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "internal.h"
#include "wave.h"
#include "wave_bytes.h"

using namespace wavebytes;

namespace {

// Follows a sound from its file bytes to the device. The waveCases table serves both the parser
// tests and the PlaySoundA tests, so both must refuse the same files. For the mixer, voiceFor
// parses a file into a voice and mixAll pulls frames from it, with no device involved. The
// PlaySound fixture opens the device, and its tests watch progress through soundPlaying. A voice
// reads straight from the file's bytes, so these must outlive it.
constexpr DWORD PLAY = SND_ASYNC | SND_MEMORY;

// With SND_MEMORY the first argument is the address of the file's bytes, not a name. No size goes
// with it, so the length can come only from the RIFF header.
LPCSTR asSound(const Bytes& bytes) { return reinterpret_cast<LPCSTR>(bytes.data()); }

// --- The layout check ---

struct WaveCase {
    const char* name;
    Bytes bytes;
    bool playable;
};

std::vector<WaveCase> waveCases()
{
    Bytes stereo = samples({1, 2, 3, 4});
    Bytes format44 = format(1, 2, 44100, 16);
    Bytes notWave = riff({});
    // Byte 8 is the W of "WAVE", after "RIFF" and the four-byte size.
    notWave[8] = 'X';
    // The "no channels" and "block align not a frame" rows set the block align to 2 themselves. A
    // 16-bit stereo frame takes 4 bytes.
    std::vector<WaveCase> cases = {
        {"stereo 44100 Hz", pcmWave(2, 44100, {1, 2, 3, 4}), true},
        {"mono 22050 Hz", pcmWave(1, 22050, {1, 2, 3}), true},
        {"mono 11025 Hz", pcmWave(1, 11025, {1, 2, 3}), true},
        {"data before fmt", riff({chunk("data", stereo), chunk("fmt ", format44)}), true},
        {"odd chunk with pad byte before fmt",
         riff({chunk("LIST", {'a', 'b', 'c'}), chunk("fmt ", format44), chunk("data", stereo)}), true},
        {"empty data", riff({chunk("fmt ", format44), chunk("data", {})}), true},
        {"RIFF size below WAVE", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}, false},
        {"RIFF size 3", Bytes{'R', 'I', 'F', 'F', 3, 0, 0, 0, 'W', 'A', 'V'}, false},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, false},
        {"not WAVE", notWave, false},
        {"header only", riff({}), false},
        {"missing fmt", riff({chunk("data", stereo)}), false},
        {"missing data", riff({chunk("fmt ", format44)}), false},
        {"fmt of 14 bytes",
         riff({chunk("fmt ", Bytes(format44.begin(), format44.begin() + 14)), chunk("data", stereo)}), false},
        {"IEEE float", riff({chunk("fmt ", format(3, 2, 44100, 16)), chunk("data", stereo)}), false},
        {"extensible", riff({chunk("fmt ", format(0xFFFE, 2, 44100, 16)), chunk("data", stereo)}), false},
        {"8-bit", riff({chunk("fmt ", format(1, 2, 44100, 8)), chunk("data", stereo)}), false},
        {"24-bit", riff({chunk("fmt ", format(1, 2, 44100, 24)), chunk("data", stereo)}), false},
        {"no channels", riff({chunk("fmt ", format(1, 0, 44100, 16, 2)), chunk("data", stereo)}), false},
        {"3 channels", riff({chunk("fmt ", format(1, 3, 44100, 16)), chunk("data", stereo)}), false},
        {"48000 Hz", riff({chunk("fmt ", format(1, 2, 48000, 16)), chunk("data", stereo)}), false},
        {"0 Hz", riff({chunk("fmt ", format(1, 2, 0, 16)), chunk("data", stereo)}), false},
        {"block align not a frame", riff({chunk("fmt ", format(1, 2, 44100, 16, 2)), chunk("data", stereo)}), false},
    };
    // A data chunk that claims more than the RIFF size holds.
    Bytes dataPastEnd = pcmWave(2, 44100, {1, 2, 3, 4});
    // The data chunk comes last and holds 8 bytes, so its size field lies 12 bytes before the end.
    // The claim of 9 is one byte too many, the smallest overrun.
    poke32(dataPastEnd, dataPastEnd.size() - 8 - 4, 9);
    cases.push_back({"data chunk past the end", dataPastEnd, false});
    Bytes hugeData = pcmWave(2, 44100, {1, 2, 3, 4});
    // Catches a bounds check that adds in 32 bits. The data starts at byte 44, and 44 + 0xFFFFFFF0
    // wraps to 28, which would seem to lie inside the 52-byte file.
    poke32(hugeData, hugeData.size() - 8 - 4, 0xFFFFFFF0u);
    cases.push_back({"data chunk of 4 GiB", hugeData, false});
    Bytes fmtPastEnd = riff({chunk("fmt ", format44)});
    // Offset 16 is the size field of the first chunk, after the 12-byte RIFF header and the "fmt "
    // tag. It claims 40 bytes where 16 are left.
    poke32(fmtPastEnd, 16, 40);
    cases.push_back({"fmt chunk past the end", fmtPastEnd, false});
    return cases;
}

TEST(ParseWave, AcceptsOnlyPlayableLayouts)
{
    for (const WaveCase& c : waveCases()) {
        SCOPED_TRACE(c.name);
        Bytes exact = c.bytes;  // exactly sized, so a read past the end is caught by ASan
        w32::WaveInfo info{};
        EXPECT_EQ(w32::parseWave(exact.data(), exact.size(), &info), c.playable);
    }
}

TEST(ParseWave, DescribesTheSamples)
{
    Bytes mono =
        riff({chunk("LIST", {'x'}), chunk("fmt ", format(1, 1, 22050, 16)), chunk("data", samples({7, 8, 9}))});
    w32::WaveInfo info{};
    ASSERT_TRUE(w32::parseWave(mono.data(), mono.size(), &info));
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.sampleRate, 22050u);
    EXPECT_EQ(info.dataBytes, 6u);
    EXPECT_EQ(info.frames, 3u);
    // Inside the file, no copy: after "RIFF" size "WAVE", LIST+pad (10), fmt (24), "data" size.
    EXPECT_EQ(info.samples, mono.data() + 12 + 10 + 24 + 8);

    // A trailing half frame is no frame.
    Bytes stereo = pcmWave(2, 44100, {1, 2, 3, 4, 5});
    // Five samples make 10 bytes, and a stereo frame takes 4. That gives 2 whole frames, while
    // dataBytes still counts the 2 bytes left over.
    ASSERT_TRUE(w32::parseWave(stereo.data(), stereo.size(), &info));
    EXPECT_EQ(info.dataBytes, 10u);
    EXPECT_EQ(info.frames, 2u);
}

TEST(ParseWave, RefusesEveryCutOfAFile)
{
    Bytes whole = pcmWave(2, 44100, {1, 2, 3, 4, 5, 6});
    // Stops one short of the whole file, which would be accepted. Length 0 hands over an empty
    // vector, whose data() may be null.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        w32::WaveInfo info{};
        EXPECT_FALSE(w32::parseWave(cut.data(), cut.size(), &info));
    }
}

TEST(ParseWave, ReadsNothingPastTheRiffSize)
{
    // Bytes after the RIFF size are not part of the file, even if they look like a chunk.
    Bytes file = riff({chunk("fmt ", format(1, 2, 44100, 16))});
    Bytes data = chunk("data", samples({1, 2}));
    // The RIFF size is left as it was, so by that size the file has a fmt chunk and no data chunk.
    file.insert(file.end(), data.begin(), data.end());
    w32::WaveInfo info{};
    EXPECT_FALSE(w32::parseWave(file.data(), file.size(), &info));
}

// --- The conversion to 44100 Hz stereo ---

std::vector<std::int16_t> mixAll(w32::Voice voice, std::uint32_t frames, std::uint32_t piece)
{
    // A frame is two samples, left and right. The voice is taken by value, so the caller's copy
    // does not advance.
    std::vector<std::int16_t> out(std::size_t{frames} * 2);
    for (std::uint32_t at = 0; at < frames; at += piece) {
        // The last piece may be shorter: 7 frames in pieces of 3 are mixed as 3, 3 and 1. A piece
        // of 0 would never end the loop.
        w32::mixVoice(&voice, out.data() + std::size_t{at} * 2, std::min(piece, frames - at));
    }
    return out;
}

w32::Voice voiceFor(const Bytes& file)
{
    w32::WaveInfo info{};
    EXPECT_TRUE(w32::parseWave(file.data(), file.size(), &info));
    // The rate becomes a whole number of device frames for each source frame: 1 at 44100 Hz, 2 at
    // 22050 and 4 at 11025. The voice points into the file, so the file must be a variable that
    // lives on, not a temporary.
    return {file.data(), info.samples, info.frames, info.channels, w32::DEVICE_RATE / info.sampleRate, 0};
}

TEST(MixVoice, StereoAtTheDeviceRateIsCopied)
{
    // Three frames of sound for five asked: the two left over must come out as silence. The
    // extreme values show that nothing is scaled or clipped on the way.
    Bytes file = pcmWave(2, 44100, {100, -100, 200, -200, 32767, -32768});
    EXPECT_EQ(mixAll(voiceFor(file), 5, 5),
              (std::vector<std::int16_t>{100, -100, 200, -200, 32767, -32768, 0, 0, 0, 0}));
}

TEST(MixVoice, MonoAt22050GoesToBothSidesAtTwiceTheRate)
{
    Bytes file = pcmWave(1, 22050, {0, 1000, -1000});
    // Between two source frames comes their midpoint: 500 between 0 and 1000, then 0 between 1000
    // and -1000. The last frame has no next one and is repeated. Three source frames fill six, so
    // the seventh is silent.
    std::vector<std::int16_t> expected = {0, 0, 500, 500, 1000, 1000, 0, 0, -1000, -1000, -1000, -1000, 0, 0};
    EXPECT_EQ(mixAll(voiceFor(file), 7, 7), expected);
    // Whatever the device's buffer size, the sound comes out the same.
    EXPECT_EQ(mixAll(voiceFor(file), 7, 1), expected);
    EXPECT_EQ(mixAll(voiceFor(file), 7, 3), expected);
}

TEST(MixVoice, MonoAt11025TakesFourFramesEach)
{
    // Each source frame fills four, so the steps from 0 to 400 are 100 apart. The last value is
    // held for its four frames, and the ninth is silence.
    Bytes file = pcmWave(1, 11025, {0, 400});
    EXPECT_EQ(mixAll(voiceFor(file), 9, 4), (std::vector<std::int16_t>{0, 0, 100, 100, 200, 200, 300, 300, 400, 400,
                                                                       400, 400, 400, 400, 400, 400, 0, 0}));
}

TEST(MixVoice, AVoiceFallsSilentAtItsEnd)
{
    Bytes file = pcmWave(2, 44100, {5, 6, 7, 8});
    w32::Voice voice = voiceFor(file);
    std::int16_t out[4];
    w32::mixVoice(&voice, out, 1);
    EXPECT_EQ(voice.sound, file.data());
    EXPECT_EQ(voice.position, 1u);
    w32::mixVoice(&voice, out, 1);
    // The sound is cleared by the very call that takes its last frame, not by the next one.
    EXPECT_EQ(voice.sound, nullptr);

    // Filled with ones to show that an ended voice writes zeros over the buffer rather than
    // leaving it alone.
    std::int16_t after[4] = {1, 1, 1, 1};
    w32::mixVoice(&voice, after, 2);
    EXPECT_EQ(std::vector<std::int16_t>(after, after + 4), (std::vector<std::int16_t>{0, 0, 0, 0}));
}

// --- PlaySoundA on the device ---

// Long enough to keep playing for the whole of a test.
const Bytes& longSoundA()
{
    // Thirty seconds of two samples a frame, well beyond the 5 seconds waitFor allows. It is
    // static because the device reads these bytes after PlaySoundA has returned.
    static const Bytes bytes = pcmWave(2, 44100, std::vector<std::int16_t>(44100 * 2 * 30, 1000));
    return bytes;
}
const Bytes& longSoundB()
{
    // Mono at half the rate, so taking over from the other sound also changes the channel count
    // and the rate.
    static const Bytes bytes = pcmWave(1, 22050, std::vector<std::int16_t>(22050 * 30, -1000));
    return bytes;
}

// Polls, because the device streams on its own time. The condition is tried before the deadline is
// looked at, so it is tested at least once, and a timeout returns false for the caller to report.
template <typename Done>
bool waitFor(Done done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class PlaySound : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before each test, so audioStart is called again when several tests share a process.
        w32::audioStart();
        // Static because the device may still be reading it after the call returns.
        static const Bytes probe = pcmWave(2, 44100, {0, 0});
        ASSERT_EQ(PlaySoundA(asSound(probe), nullptr, PLAY), TRUE) << "no audio device";
        // Stops the probe so that a test begins in silence. The absurd size test relies on this
        // when it expects no sound after a refusal.
        PlaySoundA(nullptr, nullptr, 0);
    }
    // Test files die with the test; nothing may stream from them after it.
    void TearDown() override { PlaySoundA(nullptr, nullptr, 0); }
};

TEST_F(PlaySound, PlaysFromTheCallersMemory)
{
    ASSERT_EQ(PlaySoundA(asSound(longSoundA()), nullptr, PLAY), TRUE);
    w32::SoundPlayback now = w32::soundPlaying();
    EXPECT_EQ(now.sound, longSoundA().data());
    // The length is in frames at the device rate, not in bytes or samples.
    EXPECT_EQ(now.length, 44100u * 30);
    EXPECT_TRUE(waitFor([] { return w32::soundPlaying().position > 0; })) << "the device never streamed";
}

TEST_F(PlaySound, ANewSoundCutsOffTheOneAndANullSoundStops)
{
    ASSERT_EQ(PlaySoundA(asSound(longSoundA()), nullptr, PLAY), TRUE);
    // Waits until the first sound is really streaming, so that the second cuts it off midway.
    ASSERT_TRUE(waitFor([] { return w32::soundPlaying().position > 0; }));
    ASSERT_EQ(PlaySoundA(asSound(longSoundB()), nullptr, PLAY), TRUE);
    w32::SoundPlayback now = w32::soundPlaying();
    EXPECT_EQ(now.sound, longSoundB().data());
    EXPECT_EQ(now.length, 22050u * 30 * 2);  // 22050 Hz mono at twice the rate

    // The same sound again starts over.
    ASSERT_TRUE(waitFor([] { return w32::soundPlaying().position > 0; }));
    ASSERT_EQ(PlaySoundA(asSound(longSoundB()), nullptr, PLAY), TRUE);
    // The device may take frames between the call and this check, so the position need not be 0.
    // Less than one second's worth of frames is accepted as a fresh start.
    EXPECT_LT(w32::soundPlaying().position, 44100u);

    EXPECT_EQ(PlaySoundA(nullptr, nullptr, 0), TRUE);
    EXPECT_EQ(w32::soundPlaying().sound, nullptr);
}

TEST_F(PlaySound, ASoundEndsOnItsOwn)
{
    static const Bytes shortSound = pcmWave(2, 44100, std::vector<std::int16_t>(441 * 2, 500));  // 10 ms
    ASSERT_EQ(PlaySoundA(asSound(shortSound), nullptr, PLAY), TRUE);
    // Does not check first that the sound is playing, since its 10 ms may already be over.
    EXPECT_TRUE(waitFor([] { return w32::soundPlaying().sound == nullptr; }));
}

TEST_F(PlaySound, RefusesMalformedFilesAndLeavesTheSoundPlaying)
{
    ASSERT_EQ(PlaySoundA(asSound(longSoundA()), nullptr, PLAY), TRUE);
    for (const WaveCase& c : waveCases()) {
        if (c.playable) continue;
        SCOPED_TRACE(c.name);
        // This copy dies at the end of each round. That is allowed only because a refused file is
        // never streamed from.
        Bytes exact = c.bytes;
        EXPECT_EQ(PlaySoundA(asSound(exact), nullptr, PLAY), FALSE);
        EXPECT_EQ(w32::soundPlaying().sound, longSoundA().data());
    }
}

TEST_F(PlaySound, RefusesAnAbsurdRiffSizeWithoutReadingOn)
{
    // Only the first 8 bytes exist; a RIFF size past 64 MiB is refused before anything else.
    Bytes header = {'R', 'I', 'F', 'F'};
    // The vector ends with the size field, so reading on for "WAVE" would leave its memory.
    put32(header, w32::MAX_WAVE_BYTES + 1);
    EXPECT_EQ(PlaySoundA(asSound(header), nullptr, PLAY), FALSE);
    EXPECT_EQ(w32::soundPlaying().sound, nullptr);
}

TEST_F(PlaySound, TwoThreadsAtOnce)
{
    // Takes a pointer because std::thread copies its arguments, and a copy of the bytes would have
    // another address and die with its thread.
    auto hammer = [](const Bytes* sound) {
        for (int i = 0; i < 2000; ++i) {
            PlaySoundA(asSound(*sound), nullptr, PLAY);
            // Mixes stops in among the plays, the first of them right after the first play.
            if (i % 100 == 0) PlaySoundA(nullptr, nullptr, 0);
        }
        // Each thread ends with a play, so whichever call comes last of all is a play and not a
        // stop. That is why one of the two sounds must be current after the joins, and at thirty
        // seconds it has not run out.
        PlaySoundA(asSound(*sound), nullptr, PLAY);
    };
    std::thread a(hammer, &longSoundA());
    std::thread b(hammer, &longSoundB());
    a.join();
    b.join();
    const void* last = w32::soundPlaying().sound;
    EXPECT_TRUE(last == longSoundA().data() || last == longSoundB().data());
}

TEST_F(PlaySound, OnlyAsyncFromMemoryIsSupported)
{
#ifdef NDEBUG
    // With NDEBUG an unsupported flag is answered with FALSE: first looping, then a call without
    // SND_ASYNC.
    EXPECT_EQ(PlaySoundA(asSound(longSoundA()), nullptr, PLAY | SND_LOOP), FALSE);
    EXPECT_EQ(PlaySoundA(asSound(longSoundA()), nullptr, SND_MEMORY), FALSE);
    EXPECT_EQ(w32::soundPlaying().sound, nullptr);
#else
    // Without NDEBUG the same call ends the process, so EXPECT_DEATH makes it in a child process
    // and the test itself lives on.
    EXPECT_DEATH(PlaySoundA(asSound(longSoundA()), nullptr, PLAY | SND_LOOP), "");
#endif
}

}  // namespace
