// Out of memory: when frames have gone undrawn for too long (on a virtual clock), the line the
// game then ends with, and a back buffer that a limited address space cannot hold.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "internal.h"
#include "out_of_memory.h"

namespace {

using w32::FRAME_GIVE_UP_MS;

// Checks three stages of running out of memory: deciding when undrawn frames have lasted too long,
// wording the final line, and noticing that a paint lacked its back buffer. The first two are
// tables of cases fed to plain functions, with times and limits passed in as numbers, so they need
// no waiting and no real shortage. The last stage uses a real address space limit, set in a child
// process that ends with an exit code. Each paint here is one step of a timeline, with the answer
// expected at that step.
struct Paint {
    std::uint32_t atMs;
    bool drawn;
    bool givesUp;
};

// The paints run in order against one record. The name becomes part of the test's name, so it may
// hold only letters, digits and underscores.
struct Timeline {
    const char* name;
    std::vector<Paint> paints;
};

// Found by googletest through the argument's namespace, so it must stay in the same namespace as
// the type; failures then show the name instead of raw bytes.
void PrintTo(const Timeline& timeline, std::ostream* out) { *out << timeline.name; }

class FrameFailures : public ::testing::TestWithParam<Timeline> {};

TEST_P(FrameFailures, GiveUpOnlyOnceNoFrameWasDrawnForTheWholeTime)
{
    // Starts zeroed for each timeline and is carried from paint to paint, since the answer depends
    // on when the failures began.
    w32::FrameFailures record = {};
    for (const Paint& paint : GetParam().paints) {
        EXPECT_EQ(w32::frameFailedTooLong(&record, paint.atMs, paint.drawn), paint.givesUp)
            << "the paint at " << paint.atMs << " ms";
    }
}

constexpr std::uint32_t LAST = FRAME_GIVE_UP_MS;
// Unsigned sums wrap at 2^32, so WRAP + 501 is 0. Only an unsigned difference between ticks gives
// the true time: (WRAP + LAST) - WRAP is still LAST.
constexpr std::uint32_t WRAP = 0xFFFFFFFFu - 500;  // the tick counter wraps 500 ms later

// The time runs from the first failed paint after a drawn one, not from the drawn one. In
// AFrameDrawnStartsAgain the last frame is drawn at LAST - 1 and the next failure comes at LAST +
// 10. At 2 * LAST only LAST - 10 ms of failing have passed, so it goes on; 10 ms later the full
// time is reached.
INSTANTIATE_TEST_SUITE_P(
    OutOfMemory, FrameFailures,
    ::testing::Values(
        Timeline{"DrawnFramesNeverGiveUp", {{0, true, false}, {LAST, true, false}, {10 * LAST, true, false}}},
        Timeline{"FailingForTheWholeTimeGivesUp",
                 {{100, true, false}, {150, false, false}, {150 + LAST - 1, false, false}, {150 + LAST, false, true}}},
        // A squeeze that passes: a frame drawn just before the bound starts the count again.
        Timeline{"AFrameDrawnStartsAgain",
                 {{0, false, false},
                  {LAST - 50, false, false},
                  {LAST - 1, true, false},
                  {LAST + 10, false, false},
                  {2 * LAST, false, false},
                  {2 * LAST + 10, false, true}}},
        // Few paints (a window minimised meanwhile): the time counts, not the number of paints.
        Timeline{"TwoPaintsFarApartGiveUp", {{0, false, false}, {5 * LAST, false, true}}},
        Timeline{"AcrossTheWrapOfTheTicks",
                 {{WRAP, false, false}, {WRAP + LAST - 1, false, false}, {WRAP + LAST, false, true}}}),
    [](const ::testing::TestParamInfo<Timeline>& info) { return std::string(info.param.name); });

// A limit of 0 stands for no limit, and a shortage of 0 bytes leaves the size out of the line.
// With frames false the shortage is empty and the line names no frame.
struct LineCase {
    const char* name;
    bool frames;
    w32::Shortage shortage;
    std::uint64_t addressLimit;
    const char* line;
};

void PrintTo(const LineCase& value, std::ostream* out) { *out << value.name; }

class OutOfMemoryLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(OutOfMemoryLine, SaysWhatWasLackingAndTheLimit)
{
    const LineCase& c = GetParam();
    char line[256];
    const std::size_t length =
        w32::outOfMemoryLine(line, sizeof line, "vorlapine", c.frames, c.shortage, c.addressLimit);
    // The returned length leaves out the closing zero but counts the newline.
    EXPECT_EQ(std::string(line, length), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    OutOfMemory, OutOfMemoryLine,
    ::testing::Values(
        LineCase{"BackBuffer",
                 true,
                 {"back buffer", 800 * 600 * 4},
                 0,
                 "vorlapine: out of memory: no frame could be drawn for 2 s (a 1.9 MB back buffer could not be had)\n"},
        LineCase{"BackBufferUnderALimit",
                 true,
                 {"back buffer", 800 * 600 * 4},
                 40000 * 1024,
                 "vorlapine: out of memory: no frame could be drawn for 2 s (a 1.9 MB back buffer could not be had; "
                 "the address space is limited to 41.0 MB)\n"},
        LineCase{"ASmallRecord",
                 true,
                 {"device context", 0},
                 0,
                 "vorlapine: out of memory: no frame could be drawn for 2 s (a device context could not be had)\n"},
        LineCase{"ElsewhereUnderALimit",
                 false,
                 {nullptr, 0},
                 36000 * 1024,
                 "vorlapine: out of memory (the address space is limited to 36.9 MB)\n"},
        LineCase{"ElsewhereWithoutALimit", false, {nullptr, 0}, 0, "vorlapine: out of memory\n"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(OutOfMemoryLine, CutShortItIsStillOneLine)
{
    // Room for 23 characters and the zero: 22 of the text, then the newline, which must survive
    // the cut.
    char line[24];
    const std::size_t length = w32::outOfMemoryLine(line, sizeof line, "vorlapine", true, {"back buffer", 1920000}, 0);
    EXPECT_EQ(std::string(line, length), "vorlapine: out of memo\n");
}

TEST(OutOfMemory, TheEndIsOneLineAndCodeOne)
{
    // The program's name is left open, and so is the text after "had", where a limit on the
    // address space may be told. Excluding newlines everywhere else holds the output to one line.
    EXPECT_EXIT(w32::endOutOfMemory(true, {"back buffer", 1920000}), ::testing::ExitedWithCode(1),
                "^[^\n]*: out of memory: no frame could be drawn for 2 s \\(a 1\\.9 MB back buffer could not be "
                "had[^\n]*\\)\n$");
}

// The address space in use now, from /proc/self/statm.
std::uint64_t addressSpaceInUse()
{
    // The first number in statm is the whole virtual size in pages, turned into bytes at 4096
    // each. If it cannot be read, the abort makes the death test fail rather than run with a wrong
    // limit.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long long pages = 0;
    if (statm == nullptr || std::fscanf(statm, "%llu", &pages) != 1) std::abort();
    std::fclose(statm);
    return pages * 4096;
}

// With 4 MB of address space to spare, a 64 MB back buffer for a window's DC cannot be had: the
// bitmap is null and the paint is to be skipped. Ends the process: 0 when both hold.
[[noreturn]] void takeABackBufferUnderALimit()
{
    std::vector<std::uint32_t> surface(64 * 64);
    // The surface and the DC are made before the limit is set, so that the bitmap is what runs
    // short.
    const HDC windowDc = w32::createWindowDc({surface.data(), 64, 64, 64});
    w32::startPaintRecord();
    const rlimit limit = {addressSpaceInUse() + 4 * 1024 * 1024, RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
    // 4096 * 4096 pixels of 4 bytes are 67,108,864 bytes, far over the 4 MB to spare.
    const HBITMAP back = CreateCompatibleBitmap(windowDc, 4096, 4096);
    // Leaves at once, without destructors or exit handlers. Code 2 means the limit could not be
    // set, 3 that the bitmap or the skip was not as expected.
    std::_Exit(back == nullptr && w32::paintSkipped() ? 0 : 3);
}

TEST(OutOfMemory, ABackBufferThatCannotBeHadSkipsThePaint)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve terabytes of address space";
#endif
    // The limit applies to the whole process, so it is set in the death test's child and the other
    // tests keep their memory.
    EXPECT_EXIT(takeABackBufferUnderALimit(), ::testing::ExitedWithCode(0), "");
}

TEST(OutOfMemory, AFrameWithAllItNeedsIsNotSkipped)
{
    std::vector<std::uint32_t> surface(64 * 64);
    const HDC windowDc = w32::createWindowDc({surface.data(), 64, 64, 64});
    // Starts a new record, so a shortage noted earlier does not count against this paint.
    w32::startPaintRecord();
    const HBITMAP back = CreateCompatibleBitmap(windowDc, 64, 64);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(w32::paintSkipped());
    DeleteObject(back);
    w32::deleteWindowDc(windowDc);
}

}  // namespace
