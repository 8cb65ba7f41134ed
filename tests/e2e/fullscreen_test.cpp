// Fullscreen on a 1920 x 1080 screen under a window manager: F11, Alt+Enter or the manager's own
// request give the game's picture scaled to fill the screen, its aspect kept, black bars beside
// it; F11 again gives the window back as it was; on a 30-bit screen too. Without XRender the
// picture stays at the corner.
#include <gtest/gtest.h>

#include "game_view.h"
#include "server_pixels.h"
#include "window_manager.h"

namespace e2e {
namespace {

constexpr int SCREEN_WIDTH = 1920;
constexpr int SCREEN_HEIGHT = 1080;
// 784 x 561 scaled by 1080 / 561 is 1509 x 1080, centred: bars of 205 and 206 pixels.
constexpr int PICTURE_LEFT = 205;
constexpr int PICTURE_RIGHT = 205 + 1509;  // one past its last column

struct FullscreenDesktop {
    explicit FullscreenDesktop(std::vector<std::string> extra = {}, Game::Options options = {})
        : x(dir, serverArgs(std::move(extra))), wm(x, dir), game(x, dir, std::move(options)), window(game.waitForWindow())
    {
        wm.waitUntilFramed(window);
    }
    static std::vector<std::string> serverArgs(std::vector<std::string> extra)
    {
        std::vector<std::string> args = {"-screen", "0", "1920x1080x24"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    bool sized(int width, int height) const
    {
        return waitFor([&] { return x.clientSize(window) == std::make_pair(width, height); }, seconds(5));
    }
    WorkDir dir;
    XServer x;
    WindowManager wm;
    Game game;
    unsigned long window;
};

bool black(std::uint32_t pixel) { return pixel == 0; }

// What is wrong with a screenshot of the fullscreen window; empty when it shows the scaled picture.
std::string scaledPictureFault(const Image& shot)
{
    if (shot.width != SCREEN_WIDTH || shot.height != SCREEN_HEIGHT)
        return "a screenshot of " + std::to_string(shot.width) + " x " + std::to_string(shot.height);
    for (int y = 0; y < SCREEN_HEIGHT; y += 7) {
        for (int x : {0, PICTURE_LEFT - 1, PICTURE_RIGHT, SCREEN_WIDTH - 1}) {
            if (!black(shot.at(x, y)))
                return "the bar is not black at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    // The night sky is nowhere black: every column of the picture shows it, top to bottom.
    for (int x = PICTURE_LEFT + 1; x < PICTURE_RIGHT - 1; x += 3) {
        for (int y : {0, SCREEN_HEIGHT / 2, SCREEN_HEIGHT - 1}) {
            if (black(shot.at(x, y)))
                return "the picture is black at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    // The sky's top rows are one colour from edge to edge, which the scale keeps.
    for (int x : {PICTURE_LEFT + 2, SCREEN_WIDTH / 2 - 200, PICTURE_RIGHT - 3}) {
        if (shot.at(x, 1) != HUD_RGB) return "the sky's top row is not its colour at x " + std::to_string(x);
    }
    return {};
}

// The game's own picture, in the window of its own size.
void expectTheWindowAsBefore(const FullscreenDesktop& d)
{
    ASSERT_TRUE(d.sized(CLIENT_WIDTH, CLIENT_HEIGHT)) << "the window did not come back to its size";
    const Image picture = d.wm.screenshotWhenViewable(d.window);
    EXPECT_TRUE(findPlayer(picture)) << "the player is not in the window";
    EXPECT_EQ(readScore(picture), 0);
}

TEST(Fullscreen, F11ScalesThePictureToTheScreenAndBack)
{
    FullscreenDesktop d;
    const std::string said = d.game.log();
    d.x.tap("F11");
    ASSERT_TRUE(d.sized(SCREEN_WIDTH, SCREEN_HEIGHT)) << "the window did not go fullscreen";
    std::string fault;
    EXPECT_TRUE(waitFor([&] { return (fault = scaledPictureFault(d.x.screenshot(d.window))).empty(); }, seconds(5)))
        << fault;
    keepPicture(d.x.screenshot(d.window), "fullscreen_scaled");
    d.x.tap("F11");
    expectTheWindowAsBefore(d);
    // Alt+Enter does the same; neither reaches the game, whose log stays empty.
    d.x.tap("alt+Return");
    ASSERT_TRUE(d.sized(SCREEN_WIDTH, SCREEN_HEIGHT));
    EXPECT_TRUE(waitFor([&] { return scaledPictureFault(d.x.screenshot(d.window)).empty(); }, seconds(5)));
    d.x.tap("alt+Return");
    expectTheWindowAsBefore(d);
    EXPECT_EQ(d.game.log(), said) << "the game said something";
}

TEST(Fullscreen, TheWindowManagersRequestScalesItToo)
{
    FullscreenDesktop d;
    const std::string id = std::to_string(d.window);
    ASSERT_EQ(d.x.client({"wmctrl", "-i", "-r", id, "-b", "add,fullscreen"}).status, 0);
    ASSERT_TRUE(d.sized(SCREEN_WIDTH, SCREEN_HEIGHT));
    std::string fault;
    EXPECT_TRUE(waitFor([&] { return (fault = scaledPictureFault(d.x.screenshot(d.window))).empty(); }, seconds(5)))
        << fault;
    // F11 then leaves it, as the manager's own request would.
    d.x.tap("F11");
    expectTheWindowAsBefore(d);
}

TEST(Fullscreen, OnAThirtyBitScreenThePictureIsScaledToo)
{
    // Our 24-bit words composited onto the 30-bit window: the server converts them.
    FullscreenDesktop d({"-screen", "0", "1920x1080x30"});
    d.x.tap("F11");
    ASSERT_TRUE(d.sized(SCREEN_WIDTH, SCREEN_HEIGHT)) << "the window did not go fullscreen";
    std::string fault;
    EXPECT_TRUE(
        waitFor([&] { return (fault = scaledPictureFault(serverPixels(d.x, d.window).picture)).empty(); }, seconds(5)))
        << fault;
    keepPicture(serverPixels(d.x, d.window).picture, "fullscreen_scaled_30");
    d.x.tap("F11");
    ASSERT_TRUE(d.sized(CLIENT_WIDTH, CLIENT_HEIGHT)) << "the window did not come back to its size";
    const auto shown = [&] {
        const ServerPixels pixels = serverPixels(d.x, d.window);
        return pixels.unwidened == 0 && findPlayer(pixels.picture) && readScore(pixels.picture) == 0;
    };
    EXPECT_TRUE(waitFor(shown, seconds(5))) << "the window's own picture did not come back";
}

TEST(Fullscreen, ANewGameAfterAFullscreenOneOpensFullscreen)
{
    // Over from its first frame: Enter starts the new game at once.
    Game::Options over;
    over.executable = OVER_GAME;
    FullscreenDesktop d({}, over);
    d.x.tap("F11");
    ASSERT_TRUE(d.sized(SCREEN_WIDTH, SCREEN_HEIGHT)) << "the window did not go fullscreen";
    d.x.tap("Return");
    const auto fresh = successor(d.x, d.game.pid(), seconds(15));
    ASSERT_TRUE(fresh) << "no new game: " << d.game.log();
    EXPECT_TRUE(waitFor([&] { return d.x.clientSize(fresh->id) == std::make_pair(SCREEN_WIDTH, SCREEN_HEIGHT); },
                        seconds(5)))
        << "the new game's window is not fullscreen";
    // Its own new game, started from a window, opens as a window again.
    d.x.tap("F11");
    EXPECT_TRUE(waitFor([&] { return d.x.clientSize(fresh->id) == std::make_pair(CLIENT_WIDTH, CLIENT_HEIGHT); },
                        seconds(5)));
    d.x.tap("Return");
    const auto third = successor(d.x, fresh->pid, seconds(15));
    ASSERT_TRUE(third);
    pause(milliseconds(500));
    EXPECT_EQ(d.x.clientSize(third->id), std::make_pair(CLIENT_WIDTH, CLIENT_HEIGHT));
}

TEST(Fullscreen, WithoutXRenderThePictureStaysAtTheCornerAndNothingIsSaid)
{
    FullscreenDesktop d({"-extension", "RENDER"});
    const std::string said = d.game.log();
    d.x.tap("F11");
    ASSERT_TRUE(d.sized(SCREEN_WIDTH, SCREEN_HEIGHT));
    const auto atCorner = [&] {
        const Image shot = d.x.screenshot(d.window);
        return shot.width == SCREEN_WIDTH && findPlayer(shot) && blackBeyondTheFrame(shot);
    };
    EXPECT_TRUE(waitFor(atCorner, seconds(5))) << "the picture is not the game's, at the corner, unscaled";
    keepPicture(d.x.screenshot(d.window), "fullscreen_without_xrender");
    d.x.tap("F11");
    expectTheWindowAsBefore(d);
    EXPECT_EQ(d.game.log(), said) << "the game said something";
}

}  // namespace
}  // namespace e2e
