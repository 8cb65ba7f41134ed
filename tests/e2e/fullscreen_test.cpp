// Fullscreen on a 1920 x 1080 screen under a window manager: F11, Alt+Enter or the manager's own
// request give the game's picture scaled to fill the screen, its aspect kept, black bars beside
// it, whatever the window was before (maximised, resized, at the desktop's scale 2); F11 again
// gives the window back as it was; on a 30-bit screen too. Without XRender the picture stays at
// the corner. Without a window manager (none ever, or one killed while the game was fullscreen)
// F11 and Alt+Enter size the window to the screen and back themselves. At the desktop's scale 2
// (Xft.dpi 192) the game's window is twice its size, its picture in 2 x 2 blocks, and it plays.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "game_view.h"
#include "server_pixels.h"
#include "window_manager.h"

namespace e2e {
namespace {

constexpr int SCREEN_WIDTH = 1920;
constexpr int SCREEN_HEIGHT = 1080;
// 784 x 561 scaled by 1080 / 561 is 1509 x 1080, centred: bars of 205 and 206 pixels.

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

// What is wrong with a screenshot of the fullscreen window on a screen of that size; empty when it
// shows the scaled picture.
std::string scaledPictureFault(const Image& shot, int screenWidth = SCREEN_WIDTH, int screenHeight = SCREEN_HEIGHT)
{
    if (shot.width != screenWidth || shot.height != screenHeight)
        return "a screenshot of " + std::to_string(shot.width) + " x " + std::to_string(shot.height);
    // The picture as high as the screen, its aspect kept, centred.
    const int pictureWidth = (CLIENT_WIDTH * screenHeight + CLIENT_HEIGHT / 2) / CLIENT_HEIGHT;
    const int left = (screenWidth - pictureWidth) / 2;
    const int right = left + pictureWidth;  // one past its last column
    for (int y = 0; y < screenHeight; y += 7) {
        for (int x : {0, left - 1, right, screenWidth - 1}) {
            if (!black(shot.at(x, y)))
                return "the bar is not black at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    // The night sky is nowhere black: every column of the picture shows it, top to bottom.
    for (int x = left + 1; x < right - 1; x += 3) {
        for (int y : {0, screenHeight / 2, screenHeight - 1}) {
            if (black(shot.at(x, y)))
                return "the picture is black at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    // The sky's top rows are one colour from edge to edge, which the scale keeps.
    for (int x : {left + 2, screenWidth / 2 - 200, right - 3}) {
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

// The picture fills the screen's height with bars whatever the window was: maximised, or resized.
void expectFullscreenAndBackTo(const FullscreenDesktop& d, int width, int height)
{
    d.x.tap("F11");
    ASSERT_TRUE(d.sized(SCREEN_WIDTH, SCREEN_HEIGHT)) << "the window did not go fullscreen";
    std::string fault;
    EXPECT_TRUE(waitFor([&] { return (fault = scaledPictureFault(d.x.screenshot(d.window))).empty(); }, seconds(5)))
        << fault;
    d.x.tap("F11");
    EXPECT_TRUE(d.sized(width, height)) << "the window did not come back to " << width << " x " << height;
    EXPECT_TRUE(waitFor([&] { return findPlayer(d.x.screenshot(d.window)).has_value(); }, seconds(5)))
        << "the picture is not the game's, at its corner";
}

TEST(Fullscreen, FromAMaximisedWindowItFillsTheScreenAndGivesThatWindowBack)
{
    FullscreenDesktop d;
    const std::string id = std::to_string(d.window);
    ASSERT_EQ(d.x.client({"wmctrl", "-i", "-r", id, "-b", "add,maximized_vert,maximized_horz"}).status, 0);
    std::pair<int, int> maximised;
    ASSERT_TRUE(waitFor(
        [&] {
            maximised = d.x.clientSize(d.window);
            return maximised.first > 1500 && maximised.second > 900;
        },
        seconds(5)))
        << "the window was not maximised";
    pause(milliseconds(300));
    maximised = d.x.clientSize(d.window);
    expectFullscreenAndBackTo(d, maximised.first, maximised.second);
}

TEST(Fullscreen, FromAResizedWindowItFillsTheScreenAndGivesThatWindowBack)
{
    FullscreenDesktop d;
    ASSERT_EQ(d.x.client({"xdotool", "windowsize", std::to_string(d.window), "1000", "700"}).status, 0);
    ASSERT_TRUE(d.sized(1000, 700)) << "the window was not resized";
    expectFullscreenAndBackTo(d, 1000, 700);
}

// A server with no window manager at all: the game sizes its window itself.
struct BareDesktop {
    BareDesktop() : x(dir, {"-screen", "0", "1920x1080x24"}), game(x, dir), window(game.waitForWindow()) {}
    bool sized(int width, int height) const
    {
        return waitFor([&] { return x.clientSize(window) == std::make_pair(width, height); }, seconds(5));
    }
    WorkDir dir;
    XServer x;
    Game game;
    unsigned long window;
};

TEST(Fullscreen, WithoutAWindowManagerF11FillsTheScreenAndGivesTheWindowBack)
{
    BareDesktop d;
    const std::string said = d.game.log();
    for (const char* key : {"F11", "alt+Return"}) {
        SCOPED_TRACE(key);
        d.x.tap(key);
        ASSERT_TRUE(d.sized(SCREEN_WIDTH, SCREEN_HEIGHT)) << "the window did not fill the screen";
        std::string fault;
        EXPECT_TRUE(waitFor([&] { return (fault = scaledPictureFault(d.x.screenshot(d.window))).empty(); }, seconds(5)))
            << fault;
        d.x.tap(key);
        ASSERT_TRUE(d.sized(CLIENT_WIDTH, CLIENT_HEIGHT)) << "the window did not come back";
        EXPECT_TRUE(waitFor(
            [&] {
                const Image shot = d.x.screenshot(d.window);
                return findPlayer(shot).has_value() && readScore(shot) == 0;
            },
            seconds(5)));
    }
    EXPECT_EQ(d.game.log(), said) << "the game said something";
}

TEST(Fullscreen, AWindowManagerKilledWhileFullscreenLeavesF11Working)
{
    FullscreenDesktop d;
    d.x.tap("F11");
    ASSERT_TRUE(d.sized(SCREEN_WIDTH, SCREEN_HEIGHT)) << "the window did not go fullscreen";
    ASSERT_EQ(::kill(d.wm.pid(), SIGKILL), 0);
    const auto gone = [&] {
        const auto stat = procStat(d.wm.pid());
        return !stat || stat->state == 'Z';
    };
    ASSERT_TRUE(waitFor(gone, seconds(5))) << "openbox did not end";
    pause(milliseconds(300));
    d.x.tap("F11");
    ASSERT_TRUE(d.sized(CLIENT_WIDTH, CLIENT_HEIGHT)) << "F11 did not give the window back";
    EXPECT_TRUE(waitFor([&] { return findPlayer(d.x.screenshot(d.window)).has_value(); }, seconds(5)));
    // And fullscreen again, now by the game itself.
    d.x.tap("F11");
    ASSERT_TRUE(d.sized(SCREEN_WIDTH, SCREEN_HEIGHT));
    std::string fault;
    EXPECT_TRUE(waitFor([&] { return (fault = scaledPictureFault(d.x.screenshot(d.window))).empty(); }, seconds(5)))
        << fault;
    d.x.tap("F11");
    EXPECT_TRUE(d.sized(CLIENT_WIDTH, CLIENT_HEIGHT));
}

// The desktop's scale said in the server's resources before the game starts, as a desktop's
// session does at login.
struct Resources {
    Resources(const XServer& x, const WorkDir& dir, const std::string& text)
    {
        requireTools({"xrdb"});
        const std::string file = dir.file("resources");
        std::ofstream(file) << text;
        if (x.client({"xrdb", "-nocpp", "-merge", file}).status != 0) throw std::runtime_error("xrdb failed");
    }
};

// 1920 x 1200: the window of 1568 x 1122 fits with its frame.
constexpr int TALL_SCREEN_HEIGHT = 1200;

struct ScaledDesktop {
    ScaledDesktop()
        : x(dir, {"-screen", "0", "1920x1200x24"}),
          resources(x, dir, "Xft.dpi:\t192\n"),
          wm(x, dir),
          game(x, dir),
          window(game.waitForWindow())
    {
        wm.waitUntilFramed(window);
    }
    WorkDir dir;
    XServer x;
    Resources resources;
    WindowManager wm;
    Game game;
    unsigned long window;
};

// The picture at scale 2 taken back to scale 1: each 2 x 2 block must be one colour.
std::optional<Image> halved(const Image& shot)
{
    if (shot.width != 2 * CLIENT_WIDTH || shot.height != 2 * CLIENT_HEIGHT) return std::nullopt;
    Image half;
    half.width = CLIENT_WIDTH;
    half.height = CLIENT_HEIGHT;
    half.pixels.resize(static_cast<std::size_t>(CLIENT_WIDTH) * CLIENT_HEIGHT);
    for (int y = 0; y < CLIENT_HEIGHT; ++y)
        for (int x = 0; x < CLIENT_WIDTH; ++x) {
            const std::uint32_t pixel = shot.at(2 * x, 2 * y);
            if (shot.at(2 * x + 1, 2 * y) != pixel || shot.at(2 * x, 2 * y + 1) != pixel ||
                shot.at(2 * x + 1, 2 * y + 1) != pixel)
                return std::nullopt;
            half.pixels[static_cast<std::size_t>(y) * CLIENT_WIDTH + x] = pixel;
        }
    return half;
}

TEST(DesktopScale, AtXftDpi192TheGameIsTwiceAsLargeInBlocksAndPlays)
{
    ScaledDesktop d;
    ASSERT_EQ(d.x.clientSize(d.window), std::make_pair(2 * CLIENT_WIDTH, 2 * CLIENT_HEIGHT));
    std::optional<Image> half;
    std::optional<PlayerView> player;
    ASSERT_TRUE(waitFor(
        [&] {
            half = halved(d.x.screenshot(d.window));
            return half && (player = findPlayer(*half)) && readScore(*half) == 0;
        },
        seconds(5)))
        << "not the game's picture in 2 x 2 blocks";
    keepPicture(d.x.screenshot(d.window), "scale_2");
    // Down moves the player as it does at scale 1 (it starts at the top).
    d.wm.activate(d.window);
    ASSERT_TRUE(waitFor([&] { return d.wm.activeWindow() == d.window; }, seconds(5)));
    pause(milliseconds(200));
    const int before = player->y;
    d.x.keyDown("Down");
    pause(milliseconds(400));
    d.x.keyUp("Down");
    pause(milliseconds(100));
    half = halved(d.x.screenshot(d.window));
    ASSERT_TRUE(half);
    player = findPlayer(*half);
    ASSERT_TRUE(player);
    EXPECT_GE(player->y - before, 40) << "Down did not move the player";
    // Fullscreen from the scaled window, and back to it.
    d.x.tap("F11");
    ASSERT_TRUE(waitFor([&] { return d.x.clientSize(d.window) == std::make_pair(SCREEN_WIDTH, TALL_SCREEN_HEIGHT); },
                        seconds(5)));
    std::string fault;
    EXPECT_TRUE(waitFor(
        [&] {
            return (fault = scaledPictureFault(d.x.screenshot(d.window), SCREEN_WIDTH, TALL_SCREEN_HEIGHT)).empty();
        },
        seconds(5)))
        << fault;
    d.x.tap("F11");
    ASSERT_TRUE(waitFor([&] { return d.x.clientSize(d.window) == std::make_pair(2 * CLIENT_WIDTH, 2 * CLIENT_HEIGHT); },
                        seconds(5)));
    EXPECT_TRUE(waitFor([&] { return halved(d.x.screenshot(d.window)).has_value(); }, seconds(5)));
    // The close request ends it as at scale 1.
    d.wm.close(d.window);
    const auto ended = d.game.waitForEnd(d.game.pid(), seconds(10));
    ASSERT_TRUE(ended) << "still running after the close request; " << d.game.log();
    EXPECT_TRUE(ended->exited);
    EXPECT_EQ(ended->code, 0);
}

}  // namespace
}  // namespace e2e
