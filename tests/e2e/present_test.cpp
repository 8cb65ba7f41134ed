// How a frame reaches the screen on X. Where the server offers shared memory (MIT-SHM, as Xvfb
// does), the back buffer lives in a shared segment that the server reads itself, and EndPaint
// presents the frame straight from it; without, the frame is copied into the window surface.
// The screen shows the same either way. Which way ran shows in the segments the game maps: a
// frame presented straight stays in its segment, what the window shows, until the next one is
// presented, so the next frame is drawn into a second segment; a frame copied to the surface
// gives its segment back at once, and one would do for every frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "game_view.h"

namespace e2e {
namespace {

constexpr std::size_t BACK_BUFFER_BYTES = 800 * 600 * 4;  // the whole frame, 32 bits a pixel

std::size_t wholePages(std::size_t bytes)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// The shared segments of the process that are the size of a back buffer.
std::vector<SharedSegment> backBuffers(pid_t pid)
{
    std::vector<SharedSegment> found = sharedSegments(pid);
    std::erase_if(found, [](const SharedSegment& s) { return s.bytes != wholePages(BACK_BUFFER_BYTES); });
    return found;
}

struct Presentation {
    const char* name;
    bool sharedMemory;        // the X server offers MIT-SHM
    std::size_t backBuffers;  // shared back buffers the game maps after a second of play
};

void PrintTo(const Presentation& value, std::ostream* out) { *out << value.name; }

class Presenting : public ::testing::TestWithParam<Presentation> {};

TEST_P(Presenting, ShowsEveryFrameExactlyAndTakesTheWayTheServerAllows)
{
    std::vector<std::string> serverArgs;
    if (!GetParam().sharedMemory) serverArgs = {"-extension", "MIT-SHM"};
    Scene s(serverArgs);

    const Image first = s.shot();
    keepPicture(first, std::string("present_") + GetParam().name);
    EXPECT_TRUE(compareSprite(first, asset("player.bmp"), 0, 0).exact()) << "the first frame is not shown as drawn";
    EXPECT_EQ(readScore(first), 0);
    const auto [before, share] = findSkyShift(first);
    EXPECT_GT(share, 0.9);

    // A second of frames: the sky drifts a pixel every 50 ms, and the picture keeps up.
    pause(seconds(1));
    const Image later = s.shot();
    const auto [after, laterShare] = findSkyShift(later);
    EXPECT_GT(laterShare, 0.9);
    EXPECT_GE((after - before + 800) % 800, 5) << "the frames stopped coming";
    EXPECT_TRUE(compareText(later, hudText(scoreLine(0), 400, 10)).exact());

    const std::vector<SharedSegment> game = backBuffers(s.game.pid());
    EXPECT_EQ(game.size(), GetParam().backBuffers)
        << (game.size() == 1 ? "one back buffer in shared memory: the frames were copied to the surface after all"
                             : "shared back buffers");
    // The server reads them itself: it has every one of them mapped too.
    const std::vector<SharedSegment> server = sharedSegments(s.x.pid());
    for (const SharedSegment& segment : game) {
        const auto same = [&](const SharedSegment& mapped) { return mapped.id == segment.id; };
        EXPECT_TRUE(std::any_of(server.begin(), server.end(), same))
            << "segment " << segment.id << " is not the server's";
    }
    EXPECT_TRUE(s.game.ended().empty()) << s.game.log();
}

INSTANTIATE_TEST_SUITE_P(Present, Presenting,
                         ::testing::Values(Presentation{"StraightFromSharedMemory", true, 2},
                                           Presentation{"ThroughTheSurfaceWithoutMitShm", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
