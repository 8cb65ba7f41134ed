// The X server's screens of other depths. At 30 bits (10 a channel), where SDL has no window
// surface, the game converts its frames itself: the pixels the server holds, decoded through
// the visual's masks, are the first frame exactly, each 8-bit channel widened by repeating its
// top bits. A screen without true colour of 15 bits or more is refused in one line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "game_view.h"
#include "server_pixels.h"

namespace e2e {
namespace {

struct Deep {
    const char* name;
    bool sharedMemory;            // the X server offers MIT-SHM
    std::size_t convertedImages;  // shared segments of the client area's size the game maps
};

void PrintTo(const Deep& value, std::ostream* out) { *out << value.name; }

class DeepColour : public ::testing::TestWithParam<Deep> {};

TEST_P(DeepColour, ThirtyBitsShowTheFirstFrameExactlyThroughTheVisualsMasks)
{
    std::vector<std::string> serverArgs = {"-screen", "0", "1024x768x30"};
    if (!GetParam().sharedMemory) serverArgs.insert(serverArgs.end(), {"-extension", "MIT-SHM"});
    Scene s(serverArgs);
    // From the first frame on: the window is black for the moment between its map and its first paint.
    ServerPixels first;
    const auto painted = [&] {
        first = serverPixels(s.x, s.window);
        return std::any_of(first.picture.pixels.begin(), first.picture.pixels.end(), [](auto p) { return p != 0; });
    };
    ASSERT_TRUE(waitFor(painted, seconds(5))) << "the window stays black";
    const Image& picture = first.picture;
    keepPicture(picture, "deep_colour");
    ASSERT_EQ(picture.width, CLIENT_WIDTH);
    ASSERT_EQ(picture.height, CLIENT_HEIGHT);
    EXPECT_EQ(first.unwidened, 0) << "8-bit channels not widened by their top bits";

    const Overlap player = compareSprite(picture, asset("player.bmp"), 0, 0);
    EXPECT_TRUE(player.exact()) << "level pose at (0, 0): " << player.equal << " of " << player.compared;
    const TextPixels line = hudText(scoreLine(0), 400, 10);
    EXPECT_TRUE(compareText(picture, line).exact()) << "the score line";
    const auto [shift, share] = findSkyShift(picture);
    EXPECT_GT(share, 0.9);
    std::vector<Box> drawn = {{0, 0, 117, 24}, {line.left, line.top, line.right, line.bottom}};
    for (const Found& enemy : findEnemies(picture)) drawn.push_back({enemy.x, enemy.y, enemy.x + 39, enemy.y + 46});
    EXPECT_EQ(pixelsOffSky(picture, drawn), 0) << "everywhere else the sky";

    // The frames keep coming: the sky drifts a pixel every 50 ms.
    pause(seconds(1));
    const ServerPixels later = serverPixels(s.x, s.window);
    const auto [after, laterShare] = findSkyShift(later.picture);
    EXPECT_GT(laterShare, 0.9);
    EXPECT_GE((after - shift + 800) % 800, 5) << "the frames stopped coming";
    EXPECT_EQ(later.unwidened, 0);

    // Which way the frames went: from a shared image that the server maps too, or through the connection.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t imageBytes = (std::size_t{CLIENT_WIDTH} * CLIENT_HEIGHT * 4 + page - 1) / page * page;
    std::vector<SharedSegment> images = sharedSegments(s.game.pid());
    std::erase_if(images, [&](const SharedSegment& segment) { return segment.bytes != imageBytes; });
    EXPECT_EQ(images.size(), GetParam().convertedImages);
    const std::vector<SharedSegment> server = sharedSegments(s.x.pid());
    for (const SharedSegment& image : images) {
        const auto same = [&](const SharedSegment& mapped) { return mapped.id == image.id; };
        EXPECT_TRUE(std::any_of(server.begin(), server.end(), same))
            << "segment " << image.id << " is not the server's";
    }
    EXPECT_TRUE(s.game.ended().empty()) << s.game.log();
}

INSTANTIATE_TEST_SUITE_P(Visuals, DeepColour,
                         ::testing::Values(Deep{"FromSharedMemory", true, 1}, Deep{"WithoutMitShm", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Refused {
    const char* name;
    std::vector<std::string> serverArgs;
    std::string visual;  // as the line names it
};

void PrintTo(const Refused& value, std::ostream* out) { *out << value.name; }

class ShallowScreen : public ::testing::TestWithParam<Refused> {};

TEST_P(ShallowScreen, IsRefusedInOneLineWithExitCodeOne)
{
    WorkDir dir;
    XServer x(dir, GetParam().serverArgs);
    Environment env = x.environment();
    env.set("SDL_AUDIODRIVER", "dummy");
    const Outcome outcome = run({gamePath()}, env, seconds(10));
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_TRUE(outcome.out.empty()) << outcome.out;
    EXPECT_EQ(checkFailureLine(outcome.err, "the X display's screen has " + GetParam().visual +
                                                " visual; the game needs a TrueColor or DirectColor visual of 15 "
                                                "bits or more"),
              "");
    EXPECT_TRUE(x.visibleGameWindows().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Visuals, ShallowScreen,
    ::testing::Values(Refused{"PseudoColor8", {"-screen", "0", "1024x768x8"}, "an 8-bit PseudoColor"},
                      Refused{"TrueColor8", {"-screen", "0", "1024x768x8", "-cc", "4"}, "an 8-bit TrueColor"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
