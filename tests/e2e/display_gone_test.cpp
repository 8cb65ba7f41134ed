// The display killed under the game (the Wayland compositor: weston or sway; the X server): the game ends
// within a second, with one line that names the display, in the same words on both, and 1.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <memory>
#include <sstream>

#include "game_view.h"
#include "sway.h"
#include "weston.h"

namespace e2e {
namespace {

enum class Display { x, weston, sway };

// One way to lose the display; the options are read only for weston and stay empty for the others.
struct Gone {
    const char* name;
    Display display;
    std::vector<std::string> weston;  // weston's options
};

// GoogleTest finds this by the argument's type and uses it wherever it prints the parameter.
void PrintTo(const Gone& value, std::ostream* out) { *out << value.name; }

class DisplayGone : public ::testing::TestWithParam<Gone> {};

TEST_P(DisplayGone, EndsTheGameWithOneLineNamingItAndOne)
{
    // The order of these locals matters: they are destroyed in reverse, so the game goes before
    // the display it ran on, and the host server after the compositors that have their windows on
    // it.
    WorkDir dir;
    XServer host(dir);
    WorkDir gameDir;
    std::unique_ptr<XServer> x;
    std::unique_ptr<Weston> weston;
    std::unique_ptr<Sway> sway;
    Game::Options options;
    std::string name;
    pid_t display = 0;
    unsigned long output = 0;  // the compositor's X window
    switch (GetParam().display) {
    case Display::x:
        // The game gets an X server of its own to lose; the host is not the one killed.
        x = std::make_unique<XServer>(gameDir);
        name = x->display();
        display = x->pid();
        break;
    case Display::weston:
        weston = std::make_unique<Weston>(dir, GetParam().weston, host.environment());
        options.environment = weston->clients();
        // Has to be the name the game knows the compositor's socket by, since the expected line at
        // the end is built from it.
        name = "vorlapine-test";
        display = weston->pid();
        output = Weston::output(host);
        break;
    case Display::sway:
        sway = std::make_unique<Sway>(dir, host, 1000, 700);
        options.environment = sway->clients();
        name = sway->socket();
        display = sway->pid();
        output = Sway::output(host);
        break;
    }
    Game game(x ? *x : host, gameDir, options);
    // Shown and playing: its first frame on the screen (anywhere on the compositor's output).
    const auto shown = [&] {
        // A score not yet readable compares unequal to 0, so the wait goes on until the line is
        // drawn. On a compositor any pixel of the sky's blue will do, looked for at every fourth
        // column and row.
        if (x) return readScore(x->screenshot(game.waitForWindow())) == 0;
        const Image p = host.screenshot(output);
        for (int y = 0; y < p.height; y += 4)
            for (int x = 0; x < p.width; x += 4)
                if (p.at(x, y) == HUD_RGB) return true;
        return false;
    };
    ASSERT_TRUE(waitFor(shown, seconds(20), milliseconds(100))) << "the game never showed; " << game.log();
    pause(milliseconds(300));
    // Taken before the signal is sent, so the time measured is never too short.
    const auto killed = std::chrono::steady_clock::now();
    // SIGKILL cannot be caught: the display gets no chance to close its connections in good order
    // or to tell its clients.
    ASSERT_EQ(kill(display, SIGKILL), 0);
    // Waits well past the one second allowed, so that a game that ends late is reported with its
    // time and not just as still running.
    const auto ended = game.waitForEnd(game.pid(), seconds(10));
    ASSERT_TRUE(ended) << "still running 10 s after its display went away";
    const auto took = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - killed);
    EXPECT_LE(took.count(), 1000) << "ended " << took.count() << " ms after its display went away";
    EXPECT_TRUE(ended->exited) << describe(*ended);
    EXPECT_EQ(ended->code, 1);
    // Beside the notices of the disk audio driver the harness gives it, the one line.
    std::istringstream lines(game.log());
    std::string said;
    // Only lines that begin with the prefix are dropped; every other line is kept, so a second
    // message or a repeated one fails the comparison.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("CRITICAL: ", 0) != 0) said += line + "\n";
    EXPECT_EQ(said, "vorlapine: the display " + name + " went away\n");
}

// The names become part of the test names, where GoogleTest takes only letters, digits and
// underscores, and must differ from each other.
INSTANTIATE_TEST_SUITE_P(Display, DisplayGone,
                         ::testing::Values(Gone{"WestonKiosk",
                                                Display::weston,
                                                {"--backend=x11-backend.so", "--use-pixman", "--shell=kiosk-shell.so",
                                                 "--width=800", "--height=600"}},
                                           Gone{"WestonDesktop",
                                                Display::weston,
                                                {"--backend=x11-backend.so", "--use-pixman", "--width=1000",
                                                 "--height=700"}},
                                           Gone{"Sway", Display::sway, {}}, Gone{"XServer", Display::x, {}}),
                         [](const ::testing::TestParamInfo<Gone>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
