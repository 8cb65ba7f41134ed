// The game on Wayland alone (no X server named): Debian's weston, headless and without a seat,
// and on an X11 backend that gives it a seat: played as on X, in a window and fullscreen scaled,
// standing still while weston does not ask for its frames, and ended when weston goes away.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "compositor_view.h"
#include "game_view.h"
#include "weston.h"

namespace e2e {
namespace {

// The kiosk shell gives the one window the whole 800 x 600 output: the frame is at its corner.
const std::vector<std::string> KIOSK = {"--backend=x11-backend.so", "--use-pixman", "--shell=kiosk-shell.so",
                                        "--width=800", "--height=600"};

// A termination request ends the game as the close button does: exit code 0.
void expectSigtermEndsWithZero(Game& game)
{
    ASSERT_EQ(kill(game.pid(), SIGTERM), 0);
    const auto ended = game.waitForEnd(game.pid(), seconds(10));
    ASSERT_TRUE(ended) << "still running after SIGTERM";
    EXPECT_TRUE(ended->exited);
    EXPECT_EQ(ended->code, 0);
}

struct Request {
    const char* name;
    const char* driver;  // SDL_VIDEODRIVER, or null for none
};

void PrintTo(const Request& value, std::ostream* out) { *out << value.name; }

class WaylandWithoutASeat : public ::testing::TestWithParam<Request> {};

TEST_P(WaylandWithoutASeat, TheGameSaysWhatIsMissingAndExitsWithOne)
{
    WorkDir dir;
    Weston weston(dir, {"--backend=headless-backend.so"}, {});
    ASSERT_FALSE(weston.hasSeat()) << "this weston has a seat: the case is not the one under test";
    Environment env = weston.clients();
    env.set("SDL_AUDIODRIVER", "dummy");
    if (GetParam().driver != nullptr) env.set("SDL_VIDEODRIVER", GetParam().driver);
    const Outcome outcome = run({gamePath()}, env);
    EXPECT_EQ(outcome.status, 1) << "139 is the crash inside SDL's start; stderr: " << outcome.err;
    EXPECT_EQ(checkFailureLine(outcome.err,
                               "the Wayland compositor has no seat (no keyboard), and SDL cannot open "
                               "a window without one"),
              "");
}

INSTANTIATE_TEST_SUITE_P(Wayland, WaylandWithoutASeat,
                         ::testing::Values(Request{"WaylandAlone", nullptr}, Request{"WaylandByName", "wayland"}),
                         [](const ::testing::TestParamInfo<Request>& info) { return std::string(info.param.name); });

// The windows on Wayland are the game's own, drawn from shared memory: no GL library is ever
// loaded, so a machine without EGL (here: SDL's EGL driver named as a file that is not there)
// plays as any other, and no EGL, Mesa or LLVM is mapped into the game.
TEST(Wayland, WithoutEglTheGamePlaysAndMapsNoGlLibrary)
{
    WorkDir dir;
    XServer x(dir);
    Weston weston(dir, KIOSK, x.environment());
    ASSERT_TRUE(weston.hasSeat());
    Game::Options options;
    options.environment = weston.clients();
    options.environment.set("SDL_VIDEO_EGL_DRIVER", dir.file("no-egl.so"));
    Game game(x, dir, options);
    const bool shown =
        waitFor([&] { return readScore(x.screenshot(Weston::output(x))) == 0; }, seconds(20), milliseconds(100));
    ASSERT_TRUE(shown) << "weston's output never showed the game; " << game.log();
    const std::string maps = readFile(procFile(game.pid(), "maps"));
    for (const char* library : {"libEGL", "libGL", "mesa", "dri.so", "libLLVM"})
        EXPECT_EQ(maps.find(library), std::string::npos) << library << " is mapped";
    expectSigtermEndsWithZero(game);
}

// Beside an X display that refuses it (it asks for a cookie the game lacks), the game plays on the
// compositor, and nothing of the refusal reaches stderr.
TEST(Wayland, BesideAnXDisplayThatRefusesTheGamePlaysOnWaylandAndWritesNothing)
{
    WorkDir dir;
    XServer x(dir);
    Weston weston(dir,
                  {"--backend=x11-backend.so", "--use-pixman", "--shell=kiosk-shell.so", "--width=800", "--height=600"},
                  x.environment());
    ASSERT_TRUE(weston.hasSeat());
    WorkDir guardedDir;
    writeCookie(guardedDir.file("cookie"), 'a');
    XServer guarded(guardedDir, {"-auth", guardedDir.file("cookie")});
    Environment env = weston.clients();
    env.set("DISPLAY", guarded.display())
        .set("XAUTHORITY", guardedDir.file("none"))
        .unset("SDL_VIDEODRIVER")
        .set("SDL_AUDIODRIVER", "dummy");
    Process game(Launch{{gamePath()}, env, dir.file("game.log")});
    const bool shown =
        waitFor([&] { return readScore(x.screenshot(Weston::output(x))) == 0; }, seconds(20), milliseconds(100));
    ASSERT_TRUE(shown) << "weston's output never showed the game; " << game.output();
    game.signal(SIGTERM);
    const auto ended = game.waitForEnd(seconds(10));
    ASSERT_TRUE(ended) << "still running after SIGTERM";
    EXPECT_TRUE(ended->exited) << describe(*ended);
    EXPECT_EQ(ended->code, 0);
    EXPECT_EQ(game.output(), "");
}

TEST(Wayland, WithASeatTheGameRunsAndEndsWithExitCodeZero)
{
    WorkDir dir;
    XServer x(dir);
    // The kiosk shell gives the one window the whole 800 x 600 output: the picture is at (0, 0).
    Weston weston(dir,
                  {"--backend=x11-backend.so", "--use-pixman", "--shell=kiosk-shell.so", "--width=800", "--height=600"},
                  x.environment());
    ASSERT_TRUE(weston.hasSeat());
    Game::Options options;
    options.environment = weston.clients();
    Game game(x, dir, options);

    const auto shows = [](const Image& p) {
        return p.width >= CLIENT_WIDTH && readScore(p) == 0 && findSkyShift(p).second >= 0.8;
    };
    Image picture;
    const bool shown = waitFor(
        [&] {
            picture = x.screenshot(Weston::output(x));
            return shows(picture);
        },
        seconds(20), milliseconds(100));
    keepPicture(picture, "wayland_game");
    ASSERT_TRUE(shown) << "weston's output never showed the game; " << game.log();
    EXPECT_TRUE(x.windows("Vorlapine", 0, false).empty()) << "the game opened an X window";

    expectSigtermEndsWithZero(game);
}

// F11 fills the output's height with the picture, its aspect kept, black bars beside it (the
// compositor scales it), and F11 again gives the window back.
TEST(Wayland, F11FillsTheOutputWithThePictureScaled)
{
    WorkDir dir;
    XServer x(dir);
    Weston weston(dir, {"--backend=x11-backend.so", "--use-pixman", "--width=1000", "--height=700"}, x.environment());
    ASSERT_TRUE(weston.hasSeat());
    Game::Options options;
    options.environment = weston.clients();
    Game game(x, dir, options);
    const auto windowShows = [&] {
        const Image p = x.screenshot(Weston::output(x));
        for (int y = 0; y < p.height; y += 4)
            for (int x = 0; x < p.width; x += 4)
                if (p.at(x, y) == HUD_RGB) return true;
        return false;
    };
    ASSERT_TRUE(waitFor(windowShows, seconds(20), milliseconds(100))) << "the game's window never showed";
    // The game's 784 x 561 client area fills the 700 rows of the 1000 x 700 output: 978 columns
    // wide in the middle, with bars of 11 black columns left and right.
    const auto fullscreen = [](const Image& p) {
        if (p.width != 1000 || p.height != 700) return false;
        for (const int y : {0, 350, 699}) {
            if (p.at(5, y) != 0 || p.at(994, y) != 0) return false;
            if (p.at(14, y) == 0 || p.at(985, y) == 0) return false;
        }
        for (int x = 14; x < 986; x += 8)
            if (p.at(x, 0) == 0 || p.at(x, 699) == 0) return false;
        return true;
    };
    x.tap("F11");
    Image shot;
    EXPECT_TRUE(waitFor(
        [&] {
            shot = x.screenshot(Weston::output(x));
            return fullscreen(shot);
        },
        seconds(10), milliseconds(100)))
        << "no fullscreen window with the picture scaled to the output's height";
    keepPicture(shot, "wayland_fullscreen");
    x.tap("F11");
    // A window again: weston's desktop shows around it.
    EXPECT_TRUE(waitFor(
        [&] {
            const Image p = x.screenshot(Weston::output(x));
            return !fullscreen(p) && p.width == 1000 && p.at(995, 695) != 0;
        },
        seconds(10), milliseconds(100)))
        << "still fullscreen after F11 again";
    expectSigtermEndsWithZero(game);
}

// What a window of the game's size on X shows: the corner of weston's output, where the kiosk
// shell puts the frame. weston draws its pointer where the X server's is, kept beyond that.
Image clientArea(const Image& output) { return cut(output, 0, 0, CLIENT_WIDTH, CLIENT_HEIGHT); }

Image shootClient(const XServer& x, unsigned long output) { return clientArea(x.screenshot(output)); }

std::pair<Image, bool> shootClientUntil(const XServer& x, unsigned long output,
                                        const std::function<bool(const Image&)>& done, milliseconds timeout)
{
    Image last;
    const bool held = waitFor(
        [&] {
            last = shootClient(x, output);
            return done(last);
        },
        timeout, milliseconds(10));
    return {last, held};
}

// weston's output is read from its X window, which weston may be repainting in parts at that
// moment: a picture of the frame as on X is waited for, one read halfway through a repaint
// is not taken for the game's.
std::pair<Image, bool> frameAsOnX(const XServer& x, unsigned long output, const std::function<bool(const Image&)>& also,
                                  milliseconds timeout)
{
    return shootClientUntil(
        x, output,
        [&](const Image& p) {
            pointerTo(x, 799, 599);
            return also(p) && asOnX(p);
        },
        timeout);
}

// The game's first frame on weston's output (score 0, the sky whole), the pointer kept off the
// window's decorations meanwhile; false when it never shows.
std::pair<Image, bool> firstFrameOnWeston(const XServer& x, unsigned long output)
{
    return frameAsOnX(
        x, output, [](const Image& p) { return readScore(p) == 0 && findSkyShift(p).second >= 0.9; }, seconds(20));
}

// A game instance other than `old` on this weston (a relaunched game), found in /proc.
std::optional<pid_t> otherInstance(pid_t old, const std::string& runtime)
{
    DIR* folder = opendir("/proc");
    if (folder == nullptr) return std::nullopt;
    std::optional<pid_t> found;
    while (const dirent* entry = readdir(folder)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0 || pid == old) continue;
        std::ifstream comm(procFile(pid, "comm"));
        std::string name;
        std::getline(comm, name);
        if (name != "vorlapine") continue;
        std::ifstream environ(procFile(pid, "environ"));
        const std::string all((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
        if (all.find("XDG_RUNTIME_DIR=" + runtime + '\0') != std::string::npos) found = pid;
    }
    closedir(folder);
    return found;
}

TEST(Wayland, PlaysAsOnXAndStandsStillWhileWestonAsksForNoFrames)
{
    WorkDir dir;
    XServer x(dir);
    Weston weston(dir, KIOSK, x.environment());
    Game::Options options;
    options.environment = weston.clients();
    Game game(x, dir, options);
    const unsigned long output = Weston::output(x);
    const auto [first, shown] = firstFrameOnWeston(x, output);
    keepPicture(first, "wayland_first");
    ASSERT_TRUE(shown) << "weston's output never showed the game; " << game.log();
    expectTheFrameAsOnX(first);

    expectKeysFlyAndFire(
        x, [&] { return shootClient(x, output); }, "wayland");
    ASSERT_FALSE(HasFatalFailure());

    // weston stopped for 2.5 s asks for no frames: the game draws none and stands still, where
    // 2.5 s of play would fly every enemy 650 pixels.
    pause(milliseconds(1500));  // the shot gone
    const Image before = shootClient(x, output);
    const std::vector<Found> enemiesBefore = findEnemies(before);
    ASSERT_EQ(kill(weston.pid(), SIGSTOP), 0);
    pause(milliseconds(2500));
    ASSERT_EQ(kill(weston.pid(), SIGCONT), 0);
    pause(milliseconds(100));
    const Image after = shootClient(x, output);
    keepPicture(before, "wayland_before_stop");
    keepPicture(after, "wayland_after_stop");
    // Enemies fly 5 pixels a frame, wrapping at -40: 2.5 s of play is 650 pixels. The sky
    // drifts on a timer, which goes on as it does in a minimised window on X.
    const auto distances = [](const std::vector<Found>& from, const std::vector<Found>& to) {
        std::vector<int> distances;
        for (const Found& enemy : to) {
            const auto same = std::find_if(from.begin(), from.end(), [&](const Found& e) { return e.y == enemy.y; });
            // One that went past -40 meanwhile came back at 800: its way round is 845 pixels.
            if (same != from.end()) distances.push_back(same->x - enemy.x + (same->x < enemy.x ? 845 : 0));
        }
        return distances;
    };
    const std::vector<int> stopped = distances(enemiesBefore, findEnemies(after));
    EXPECT_GE(stopped.size(), 2u) << "too few enemies in both pictures to compare";
    for (const int distance : stopped) {
        // A few hundred milliseconds of play: until the game takes its window for hidden, and after.
        EXPECT_GE(distance, 0);
        EXPECT_LE(distance, 200) << "the game played on while weston asked for no frames";
    }
    // And then it goes on where it was.
    pause(seconds(1));
    // (A picture read halfway through weston's repaint is not taken.)
    const Image goingOn = shootClientUntil(
                              x, output, [](const Image& p) { return showsGameOver(p) || asOnX(p); }, seconds(2))
                              .first;
    const std::vector<int> moving = distances(findEnemies(after), findEnemies(goingOn));
    // (An enemy may have run into the player by then: the game is over.)
    if (!showsGameOver(goingOn)) {
        EXPECT_TRUE(std::any_of(moving.begin(), moving.end(), [](int d) { return d != 0; }))
            << "the game did not go on";
        expectTheFrameAsOnX(goingOn);
    }

    // A game over, and Enter starts the new game, on Wayland too.
    // An enemy flying over the player hides it for a moment: steering then starts again.
    Image over = shootClient(x, output);
    for (int attempt = 0; !showsGameOver(over) && attempt < 5; ++attempt) {
        try {
            steerIntoFirstEnemyRow(x, output);
        } catch (const std::runtime_error&) {
            pause(milliseconds(200));
            over = shootClient(x, output);
            continue;
        }
        x.keyDown("Right");
        over = shootClientUntil(x, output, showsGameOver, seconds(20)).first;
        x.keyUp("Right");
    }
    const bool ended = showsGameOver(over);
    keepPicture(over, "wayland_game_over");
    ASSERT_TRUE(ended) << "flying right never touched the enemy";
    x.tap("Return");
    const auto firstEnd = game.waitForEnd(game.pid(), seconds(10));
    ASSERT_TRUE(firstEnd) << "the first game did not end after Enter";
    EXPECT_TRUE(firstEnd->exited);
    EXPECT_EQ(firstEnd->code, 0);
    const auto [fresh, again] = frameAsOnX(
        x, output,
        [](const Image& p) { return !showsGameOver(p) && readScore(p) == 0 && findSkyShift(p).second >= 0.9; },
        seconds(20));
    keepPicture(fresh, "wayland_new_game");
    ASSERT_TRUE(again) << "no new game on weston's output; " << game.log();
    expectTheFrameAsOnX(fresh);

    // SIGTERM ends the new one with 0 as well.
    const auto second = otherInstance(game.pid(), weston.runtime());
    ASSERT_TRUE(second) << "the new game's process was not found";
    ASSERT_EQ(kill(*second, SIGTERM), 0);
    const auto secondEnd = game.waitForEnd(*second, seconds(10));
    ASSERT_TRUE(secondEnd) << "the new game is still running after SIGTERM";
    EXPECT_TRUE(secondEnd->exited);
    EXPECT_EQ(secondEnd->code, 0);
}

TEST(Wayland, TheCloseButtonEndsTheGameWithZeroAndItsAppIdIsTheDesktopEntrysName)
{
    WorkDir dir;
    XServer x(dir);
    // weston's desktop shell: a window among others, with the title bar libdecor draws.
    Weston weston(dir, {"--backend=x11-backend.so", "--use-pixman", "--width=1000", "--height=700"}, x.environment());
    Game::Options options;
    options.environment = weston.clients();
    // What the game says to the compositor, in its log.
    options.environment.set("WAYLAND_DEBUG", "client");
    // Under another file name, which SDL would otherwise give as the app id.
    options.executable = dir.file("renamed-game");
    std::filesystem::copy_file(gamePath(), options.executable);
    std::filesystem::permissions(options.executable, std::filesystem::perms::owner_all);
    Game game(x, dir, options);
    const unsigned long output = Weston::output(x);
    std::optional<Place> place;
    ASSERT_TRUE(
        waitFor([&] { return (place = framePlace(x.screenshot(output))).has_value(); }, seconds(20), milliseconds(100)))
        << "the game's window never showed";
    const Place moved = belowWestonsPanel(x, output, *place, 1);
    // The close button: the title bar's last, right of its middle. The pointer rests on it before
    // the click, which libdecor takes once the button shows it is under the pointer; on a loaded
    // machine that may come late, and the click is given once more.
    pointerTo(x, moved.right - 16, moved.top - 12);
    pause(milliseconds(200));
    x.client({"xdotool", "click", "1"});
    auto ended = game.waitForEnd(game.pid(), seconds(3));
    if (!ended) {
        x.client({"xdotool", "click", "1"});
        ended = game.waitForEnd(game.pid(), seconds(10));
    }
    if (!ended) keepPicture(x.screenshot(output), "wayland_close_button");
    ASSERT_TRUE(ended) << "still running after the close button at " << moved.right - 16 << ", " << moved.top - 12;
    EXPECT_TRUE(ended->exited);
    EXPECT_EQ(ended->code, 0);
    EXPECT_NE(game.log().find(".set_app_id(\"vorlapine\")"), std::string::npos)
        << "the window's app id is not the desktop entry's name";
}

// Where memfd_create is refused, the frames are shared through a file of no name in the runtime
// folder instead: the same picture.
TEST(Wayland, WithoutMemfdsTheFramesGoThroughTheRuntimeFolderAndShowTheSame)
{
    WorkDir dir;
    XServer x(dir);
    Weston weston(dir, KIOSK, x.environment());
    Game::Options options;
    options.environment = weston.clients();
    options.environment.set("LD_PRELOAD", preloadable(dir, E2E_MEMFD_REFUSED));
    Game game(x, dir, options);
    const unsigned long output = Weston::output(x);
    const auto [first, shown] = firstFrameOnWeston(x, output);
    keepPicture(first, "wayland_without_shared_memory");
    ASSERT_TRUE(shown) << "weston's output never showed the game; " << game.log();
    expectTheFrameAsOnX(first);
    // The frames keep coming.
    const bool moved = shootClientUntil(
                           x, output, [&](const Image& p) { return p.pixels != first.pixels; }, seconds(5))
                           .second;
    EXPECT_TRUE(moved) << "the picture stood still";
    // No memfd of ours was made: the frames are in the runtime folder's unnamed files.
    const std::string maps = readFile(procFile(game.pid(), "maps"));
    EXPECT_EQ(maps.find("memfd:vorlapine-frame"), std::string::npos);
    EXPECT_NE(maps.find(weston.runtime() + "/#"), std::string::npos) << maps;
    expectSigtermEndsWithZero(game);
}

}  // namespace
}  // namespace e2e
