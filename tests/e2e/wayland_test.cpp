// The game on Wayland alone (no X server named): Debian's weston, headless and without a seat,
// and on an X11 backend that gives it a seat, in a window and fullscreen.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "game_view.h"

namespace e2e {
namespace {

constexpr const char* SOCKET = "vorlapine-test";

// weston on a runtime folder of the test's own.
class Weston {
public:
    // `env` is weston's own: DISPLAY for an X11 backend.
    Weston(const WorkDir& dir, const std::vector<std::string>& backend, Environment env)
        : runtime_(dir.file("runtime")),
          shots_(dir.file("screens")),
          process_(command(dir, backend), env.set("XDG_RUNTIME_DIR", runtime_).unset("WAYLAND_DISPLAY"),
                   dir.file("weston.log"))
    {
        std::filesystem::create_directory(shots_);
        const bool up = waitFor([&] { return run({"weston-info"}, clients(), seconds(5)).status == 0; }, seconds(15),
                                milliseconds(50));
        if (!up) throw std::runtime_error("weston did not start; see weston.log");
    }

    // What a Wayland client of it gets: no X server.
    Environment clients() const
    {
        Environment env;
        env.unset("DISPLAY").set("XDG_RUNTIME_DIR", runtime_).set("WAYLAND_DISPLAY", SOCKET);
        return env;
    }

    bool hasSeat() const
    {
        return run({"weston-info"}, clients()).out.find("interface: 'wl_seat'") != std::string::npos;
    }

    // The whole output, through weston's screenshooter (allowed with --debug).
    Image screenshot() const
    {
        for (const auto& old : std::filesystem::directory_iterator(shots_)) std::filesystem::remove(old.path());
        // The screenshooter writes into the folder it runs in.
        const Outcome shot = run({"sh", "-c", "cd \"$1\" && exec weston-screenshooter", "sh", shots_}, clients());
        for (const auto& file : std::filesystem::directory_iterator(shots_)) {
            const Outcome converted = run({"convert", file.path().string(), "-depth", "8", "ppm:-"});
            if (converted.status == 0) return parsePpm(converted.out);
        }
        throw std::runtime_error("weston-screenshooter made no picture: " + shot.err);
    }

private:
    static std::vector<std::string> command(const WorkDir& dir, const std::vector<std::string>& backend)
    {
        requireTools({{"weston", "weston"}, {"weston-info", "weston"}, {"convert", "imagemagick"}});
        mkdir(dir.file("runtime").c_str(), 0700);
        std::vector<std::string> argv = {"weston", "--socket", SOCKET, "--idle-time=0", "--no-config"};
        argv.insert(argv.end(), backend.begin(), backend.end());
        return argv;
    }

    std::string runtime_;
    std::string shots_;
    Background process_;
};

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

// Beside an X display that refuses it (it asks for a cookie the game lacks), the game plays on the
// compositor, and nothing of the refusal reaches stderr.
TEST(Wayland, BesideAnXDisplayThatRefusesTheGamePlaysOnWaylandAndWritesNothing)
{
    WorkDir dir;
    XServer x(dir);
    Weston weston(dir,
                  {"--backend=x11-backend.so", "--use-pixman", "--shell=kiosk-shell.so", "--debug", "--width=800",
                   "--height=600"},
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
    const bool shown = waitFor([&] { return readScore(weston.screenshot()) == 0; }, seconds(20), milliseconds(100));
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
                  {"--backend=x11-backend.so", "--use-pixman", "--shell=kiosk-shell.so", "--debug", "--width=800",
                   "--height=600"},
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
            picture = weston.screenshot();
            return shows(picture);
        },
        seconds(20), milliseconds(100));
    keepPicture(picture, "wayland_game");
    ASSERT_TRUE(shown) << "weston's output never showed the game; " << game.log();
    EXPECT_TRUE(x.windows("Vorlapine", 0, false).empty()) << "the game opened an X window";

    // A termination request closes the window as the close button does.
    ASSERT_EQ(kill(game.pid(), SIGTERM), 0);
    const auto ended = game.waitForEnd(game.pid(), seconds(10));
    ASSERT_TRUE(ended) << "still running after SIGTERM";
    EXPECT_TRUE(ended->exited);
    EXPECT_EQ(ended->code, 0);
}

}  // namespace
// There is no scaling on Wayland yet: fullscreen shows the frame at the output's corner, and F11
// again gives the window back.
TEST(Wayland, F11GivesAFullscreenWindowWithThePictureAtItsCorner)
{
    WorkDir dir;
    XServer x(dir);
    Weston weston(dir, {"--backend=x11-backend.so", "--use-pixman", "--debug", "--width=1000", "--height=700"},
                  x.environment());
    ASSERT_TRUE(weston.hasSeat());
    Game::Options options;
    options.environment = weston.clients();
    Game game(x, dir, options);
    const auto windowShows = [&] {
        const Image p = weston.screenshot();
        for (int y = 0; y < p.height; y += 4)
            for (int x = 0; x < p.width; x += 4)
                if (p.at(x, y) == HUD_RGB) return true;
        return false;
    };
    ASSERT_TRUE(waitFor(windowShows, seconds(20), milliseconds(100))) << "the game's window never showed";
    // Fullscreen: the frame at the corner of the 1000 x 700 output, black beyond its 800 x 600.
    const auto fullscreen = [](const Image& p) {
        return p.width == 1000 && p.height == 700 && readScore(p) == 0 && blackBeyondTheFrame(p);
    };
    x.tap("F11");
    Image shot;
    EXPECT_TRUE(waitFor(
        [&] {
            shot = weston.screenshot();
            return fullscreen(shot);
        },
        seconds(10), milliseconds(100)))
        << "no fullscreen window with the picture at its corner";
    keepPicture(shot, "wayland_fullscreen");
    x.tap("F11");
    // A window again: weston's desktop shows around it.
    EXPECT_TRUE(waitFor(
        [&] {
            const Image p = weston.screenshot();
            return !fullscreen(p) && p.width == 1000 && p.at(995, 695) != 0;
        },
        seconds(10), milliseconds(100)))
        << "still fullscreen after F11 again";
    ASSERT_EQ(kill(game.pid(), SIGTERM), 0);
    const auto ended = game.waitForEnd(game.pid(), seconds(10));
    ASSERT_TRUE(ended) << "still running after SIGTERM";
    EXPECT_TRUE(ended->exited);
    EXPECT_EQ(ended->code, 0);
}

}  // namespace e2e
