// The end: the close button, Alt+F4, SIGTERM and SIGHUP each end the game with exit code 0; with
// no display it says so in one line and exits 1 at once; arguments change nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "game_view.h"

namespace e2e {
namespace {

struct Ending {
    const char* name;
    void (*act)(const Scene&);
};

// Printed by name in test listings.
void PrintTo(const Ending& value, std::ostream* out) { *out << value.name; }

class End : public ::testing::TestWithParam<Ending> {};

TEST_P(End, EndsTheGameWithExitCodeZero)
{
    Scene s;
    pause(milliseconds(500));  // in play, timed actions asleep
    keepPicture(s.shot(), std::string("end_") + GetParam().name);
    GetParam().act(s);
    const auto ended = s.game.waitForEnd(s.game.pid(), seconds(5));
    ASSERT_TRUE(ended) << "still running; output: " << s.game.log();
    EXPECT_TRUE(ended->exited) << "killed by signal " << ended->code;
    EXPECT_EQ(ended->code, 0);
    EXPECT_TRUE(s.game.waitForAll(seconds(5))) << "processes were left";
    EXPECT_EQ(s.game.ended().size(), 1u);
    EXPECT_TRUE(s.x.visibleGameWindows().empty());
}

INSTANTIATE_TEST_SUITE_P(End, End,
                         ::testing::Values(Ending{"CloseButton", [](const Scene& s) { s.x.closeWindow(s.window); }},
                                           Ending{"AltF4", [](const Scene& s) { s.x.tap("alt+F4"); }},
                                           Ending{"Sigterm", [](const Scene& s) { kill(s.game.pid(), SIGTERM); }},
                                           // What a closed terminal sends.
                                           Ending{"Sighup", [](const Scene& s) { kill(s.game.pid(), SIGHUP); }}),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

struct NoDisplay {
    const char* name;
    bool unset;  // DISPLAY unset, else naming a display where no server listens
};

// What the game says of the display it was given.
std::string causeOf(const NoDisplay& kind, const std::string& display)
{
    if (kind.unset) return "no display available (DISPLAY is not set)";
    return "cannot connect to the X display " + display + ": " + std::strerror(ECONNREFUSED);
}

// Printed by name in test listings.
void PrintTo(const NoDisplay& value, std::ostream* out) { *out << value.name; }

class WithoutDisplay : public ::testing::TestWithParam<NoDisplay> {};

std::string unusedDisplay()
{
    for (int number = 900;; ++number) {
        const std::string digits = std::to_string(number);
        if (access(("/tmp/.X11-unix/X" + digits).c_str(), F_OK) != 0 &&
            access(("/tmp/.X" + digits + "-lock").c_str(), F_OK) != 0) {
            std::string display = ":";
            display += digits;
            return display;
        }
    }
}

TEST_P(WithoutDisplay, SaysSoInOneLineAndExitsOneAtOnce)
{
    // As in a login session: without XDG_RUNTIME_DIR, SDL's probe of Wayland makes
    // libwayland print a line of its own.
    WorkDir runtime;
    Environment env;
    env.unset("SDL_VIDEODRIVER").unset("WAYLAND_DISPLAY").set("XDG_RUNTIME_DIR", runtime.path());
    const std::string display = GetParam().unset ? "" : unusedDisplay();
    if (GetParam().unset) {
        env.unset("DISPLAY");
    } else {
        env.set("DISPLAY", display);
    }
    const Outcome outcome = run({gamePath()}, env, seconds(10));
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_LT(outcome.took.count(), 2.0);
    EXPECT_TRUE(outcome.out.empty()) << outcome.out;
    EXPECT_EQ(checkFailureLine(outcome.err, causeOf(GetParam(), display)), "");
}

INSTANTIATE_TEST_SUITE_P(End, WithoutDisplay,
                         ::testing::Values(NoDisplay{"DisplayUnset", true}, NoDisplay{"DisplayNowhere", false}),
                         [](const ::testing::TestParamInfo<NoDisplay>& info) { return std::string(info.param.name); });

struct Arguments {
    const char* name;
    std::vector<std::string> args;
};

// Printed by name in test listings.
void PrintTo(const Arguments& value, std::ostream* out) { *out << value.name; }

class CommandLine : public ::testing::TestWithParam<Arguments> {};

TEST_P(CommandLine, MakesNoDifference)
{
    Scene s({}, {GetParam().args, {}});
    const pid_t pid = s.game.pid();
    EXPECT_EQ(s.x.windows("Vorlapine", pid, true), std::vector<unsigned long>{s.window});
    EXPECT_EQ(s.x.windows("Quorvex", pid, false).size(), 1u);
    EXPECT_TRUE(s.x.windows("Quorvex", pid, true).empty());
    EXPECT_EQ(s.x.clientSize(s.window), (std::pair<int, int>{CLIENT_WIDTH, CLIENT_HEIGHT}));
    const Image picture = s.shot();
    keepPicture(picture, std::string("command_line_") + GetParam().name);
    EXPECT_TRUE(compareSprite(picture, asset("player.bmp"), 0, 0).exact());
    EXPECT_EQ(readScore(picture), 0);

    s.x.closeWindow(s.window);
    const auto ended = s.game.waitForEnd(pid, seconds(5));
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->exited);
    EXPECT_EQ(ended->code, 0);
}

INSTANTIATE_TEST_SUITE_P(End, CommandLine,
                         ::testing::Values(Arguments{"Help", {"--help"}},
                                           Arguments{"Several",
                                                     {"-x", "a file with blanks.txt", "--fullscreen", "42", ""}}),
                         [](const ::testing::TestParamInfo<Arguments>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
