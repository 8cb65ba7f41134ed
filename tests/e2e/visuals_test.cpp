// The X server's screens of other depths. At 30 bits (10 a channel), where SDL has no window
// surface, the game converts its frames itself: the pixels the server holds, decoded through
// the visual's masks, are the first frame exactly, each 8-bit channel widened by repeating its
// top bits. At 15 and 16 bits they are the frame with each channel cut to the visual's bits. A
// screen without true colour of 15 bits or more is refused in one line.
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

    // The frames keep coming: the sky drifts a pixel every 50 ms. A read that is not one whole
    // frame (seen once on a loaded machine: 88% of it one sky) is not taken for one; the next is.
    pause(seconds(1));
    ServerPixels later;
    waitFor(
        [&] {
            later = serverPixels(s.x, s.window);
            return findSkyShift(later.picture).second > 0.9;
        },
        seconds(3));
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

// 15 and 16 bits: SDL's own surface of 16-bit pixels, into which it converts each frame.
struct Shallow {
    const char* name;
    const char* screen;
    int red, green, blue;  // the visual's bits a channel
};

void PrintTo(const Shallow& value, std::ostream* out) { *out << value.name; }

class FewerBits : public ::testing::TestWithParam<Shallow> {};

// The colour with each channel cut to the visual's top bits, as the server's pixels give it back.
std::uint32_t narrowedTo(std::uint32_t rgb, const Shallow& bits)
{
    const auto keep = [](std::uint32_t channel, int kept) { return channel & (0xFFu << (8 - kept)) & 0xFF; };
    return keep(rgb >> 16 & 0xFF, bits.red) << 16 | keep(rgb >> 8 & 0xFF, bits.green) << 8 |
           keep(rgb & 0xFF, bits.blue);
}

TEST_P(FewerBits, ShowTheFirstFrameCutToTheVisualsBits)
{
    const Shallow& bits = GetParam();
    Scene s({"-screen", "0", bits.screen});
    Image picture;
    const auto painted = [&] {
        picture = serverPixels(s.x, s.window).picture;
        return std::any_of(picture.pixels.begin(), picture.pixels.end(), [](auto p) { return p != 0; });
    };
    ASSERT_TRUE(waitFor(painted, seconds(5))) << "the window stays black";
    keepPicture(picture, std::string("fewer_bits_") + bits.name);
    ASSERT_EQ(picture.width, CLIENT_WIDTH);
    ASSERT_EQ(picture.height, CLIENT_HEIGHT);

    const Image& player = asset("player.bmp");
    int wrongPlayer = 0;
    for (int y = 0; y < player.height; ++y) {
        for (int x = 0; x < player.width; ++x) {
            if (player.at(x, y) != KEY_RGB) wrongPlayer += picture.at(x, y) != narrowedTo(player.at(x, y), bits);
        }
    }
    EXPECT_EQ(wrongPlayer, 0) << "the player at (0, 0)";
    const TextPixels line = hudText(scoreLine(0), 400, 10);
    int wrongText = 0;
    for (std::size_t i = 0; i < line.points.size(); ++i) {
        const auto [x, y] = line.points[i];
        wrongText += picture.at(x, y) != narrowedTo(line.colours[i], bits);
    }
    EXPECT_EQ(wrongText, 0) << "the score line";

    // The sky everywhere else, at the scroll that fits three of its rows best; the enemies' rows aside.
    const auto agreeing = [&](int shift) {
        int equal = 0;
        for (int y : {80, 180, 400}) {
            for (int x = 0; x < CLIENT_WIDTH; ++x) equal += picture.at(x, y) == narrowedTo(skyPixel(shift, x, y), bits);
        }
        return equal;
    };
    int shift = 0;
    for (int candidate = 1; candidate < 800; ++candidate) {
        if (agreeing(candidate) > agreeing(shift)) shift = candidate;
    }
    std::vector<Box> drawn = {{0, 0, player.width - 1, player.height - 1},
                              {line.left, line.top, line.right, line.bottom}};
    for (int row : ENEMY_ROWS) drawn.push_back({0, row, CLIENT_WIDTH - 1, row + 46});
    int offSky = 0;
    for (int y = 0; y < CLIENT_HEIGHT; ++y) {
        for (int x = 0; x < CLIENT_WIDTH; ++x) {
            const bool inside =
                std::any_of(drawn.begin(), drawn.end(), [&](const Box& box) { return box.contains(x, y); });
            if (!inside) offSky += picture.at(x, y) != narrowedTo(skyPixel(shift, x, y), bits);
        }
    }
    EXPECT_EQ(offSky, 0) << "the sky at a scroll of " << shift;
    EXPECT_TRUE(s.game.ended().empty()) << s.game.log();
}

INSTANTIATE_TEST_SUITE_P(Visuals, FewerBits,
                         ::testing::Values(Shallow{"Fifteen", "1024x768x15", 5, 5, 5},
                                           Shallow{"Sixteen", "1024x768x16", 5, 6, 5}),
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
}

INSTANTIATE_TEST_SUITE_P(
    Visuals, ShallowScreen,
    ::testing::Values(Refused{"PseudoColor8", {"-screen", "0", "1024x768x8"}, "an 8-bit PseudoColor"},
                      Refused{"TrueColor8", {"-screen", "0", "1024x768x8", "-cc", "4"}, "an 8-bit TrueColor"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
