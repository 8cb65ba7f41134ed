// The game's pace is its own on a slow link to the X server: its presents never wait for the
// server, so through a relay adding a delay each way the sky still scrolls 20 times a second
// and Down held for a second moves the player as far as on the server's own socket. Each case
// measures the game both ways, one after the other; the start and the close are timed too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "delay_proxy.h"
#include "game_view.h"
// After the test framework: Xlib's macros (None, Bool) would change its words.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace e2e {
namespace {

constexpr double SCROLLS_A_SECOND = 20;
constexpr double SCROLL_TOLERANCE = 0.10;
constexpr double MOVE_TOLERANCE = 0.15;

double secondsSince(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

struct Pace {
    double startSeconds;  // from the start to the window shown
    double scrollsASecond;
    int heldMove;  // how far Down held 1 s moved the player
    double closeSeconds;
};

// The game on a private server, through a relay adding `oneWay` each way (none: straight).
struct Link {
    explicit Link(milliseconds oneWay)
        : x(dir),
          proxy(oneWay.count() > 0 ? std::make_unique<robust::DelayProxy>(x.display(), oneWay) : nullptr),
          started(Clock::now()),
          game(x, dir, options(proxy.get())),
          window(game.waitForWindow(seconds(60)))
    {
    }
    static Game::Options options(const robust::DelayProxy* proxy)
    {
        Game::Options options;
        if (proxy != nullptr) options.environment.set("DISPLAY", proxy->display());
        return options;
    }
    WorkDir dir;
    XServer x;
    std::unique_ptr<robust::DelayProxy> proxy;
    Clock::time_point started;
    Game game;
    unsigned long window;
};

// Down held for `length` through XTEST from a connection of our own. The server's first key from
// the XTEST keyboard tells every client of a new keyboard, and SDL reads its map anew (three round
// trips, a third of a second on the slowest link): a Shift pressed and let go a while before
// takes that, as the first key of a real keyboard would.
void holdDown(const XServer& x, milliseconds length)
{
    Display* display = XOpenDisplay(x.display().c_str());
    if (display == nullptr) throw std::runtime_error("cannot connect to " + x.display());
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XSync(display, False);
    pause(milliseconds(500));
    const KeyCode down = XKeysymToKeycode(display, XK_Down);
    XTestFakeKeyEvent(display, down, True, CurrentTime);
    XSync(display, False);
    pause(length);
    XTestFakeKeyEvent(display, down, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
}

// The sky's scroll and the time the shot was taken (its middle), from a shot that shows the sky
// (an enemy or a shot in front of much of it is shot again).
std::pair<int, Clock::time_point> skyNow(const Link& link)
{
    for (int attempt = 1;; ++attempt) {
        const auto before = Clock::now();
        const Image picture = link.x.screenshot(link.window);
        const auto after = Clock::now();
        const auto [shift, share] = findSkyShift(picture);
        if (share >= 0.9 || attempt == 5) return {shift, before + (after - before) / 2};
    }
}

// Down held 1 s from the top, then the sky's scroll over 6 s, then the close. On the way down the
// player crosses two enemies' rows, and one may be there at that moment: the game is then over,
// and it is measured anew in a new game.
std::optional<Pace> measureOnce(milliseconds oneWay)
{
    Link link(oneWay);
    Pace pace{secondsSince(link.started), 0, 0, 0};
    // Through a slow link the first frames come a while after the window.
    shootUntil(
        link.x, link.window, [](const Image& p) { return findPlayer(p).has_value(); }, seconds(10));
    const auto start = findPlayer(link.x.screenshot(link.window));
    holdDown(link.x, seconds(1));
    pause(seconds(1));
    const Image held = link.x.screenshot(link.window);
    if (showsGameOver(held)) return std::nullopt;
    const auto end = findPlayer(held);
    EXPECT_TRUE(start && end) << "no player seen";
    if (start && end) pace.heldMove = end->y - start->y;

    const auto [fromShift, from] = skyNow(link);
    pause(seconds(6));
    const auto [toShift, to] = skyNow(link);
    pace.scrollsASecond = ((toShift - fromShift + 800) % 800) / std::chrono::duration<double>(to - from).count();

    const auto closing = Clock::now();
    link.x.closeWindow(link.window);
    const auto ended = link.game.waitForEnd(link.game.pid(), seconds(30));
    pace.closeSeconds = secondsSince(closing);
    EXPECT_TRUE(ended && ended->exited && ended->code == 0) << link.game.log();
    return pace;
}

Pace measure(milliseconds oneWay)
{
    for (int attempt = 1;; ++attempt) {
        if (std::optional<Pace> pace = measureOnce(oneWay)) return *pace;
        if (attempt == 3) throw std::runtime_error("the player was hit on the way down in three games");
    }
}

void report(const char* how, const Pace& pace)
{
    std::printf("%s: window after %.1f s, %.1f scrolls a second, Down held 1 s moved %d px, closed in %.1f s\n", how,
                pace.startSeconds, pace.scrollsASecond, pace.heldMove, pace.closeSeconds);
}

class SlowLink : public ::testing::TestWithParam<int> {};

TEST_P(SlowLink, KeepsTheGamesPace)
{
    const Pace local = measure(milliseconds(0));
    const Pace slow = measure(milliseconds(GetParam()));
    report("local", local);
    std::string how = std::to_string(GetParam());
    how += " ms more each way";
    report(how.c_str(), slow);
    EXPECT_NEAR(slow.scrollsASecond, SCROLLS_A_SECOND, SCROLLS_A_SECOND * SCROLL_TOLERANCE);
    EXPECT_GT(local.heldMove, 0) << "the player did not move on the server's own socket";
    EXPECT_NEAR(slow.heldMove, local.heldMove, local.heldMove * MOVE_TOLERANCE);
}

INSTANTIATE_TEST_SUITE_P(Robust, SlowLink, ::testing::Values(10, 25, 50),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = std::to_string(info.param);
                             return name.insert(0, "Plus") + "MsEachWay";
                         });

}  // namespace
}  // namespace e2e
