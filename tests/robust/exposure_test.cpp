// Exposures cost the game no frames: a part of its window that is uncovered is put back from the
// last frame it showed, and no paint is asked of the game, so its pace (the frames, and with them
// the enemies' speed) stays what its timers make it. Two ways of uncovering it, each beside the
// pace just before: Expose events sent by another client, 200 a second, and a window of another
// client dragged to and fro over it (the server's own Expose events). The frames are counted
// from outside by the damage each does to the whole client area.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "damage_counter.h"
#include "game_view.h"

namespace e2e {
namespace {

using robust::DamageCounter;

constexpr int CLIENT_WIDTH = 784;
constexpr int CLIENT_HEIGHT = 561;
constexpr double MOST_FRAMES_A_SECOND = 60;  // the game's pace is 53; 255 before, under the flood
constexpr double MOST_CPU_SHARE = 0.05;      // of one core, during the flood

Display* connect(const XServer& x)
{
    Display* display = XOpenDisplay(x.display().c_str());
    if (display == nullptr) throw std::runtime_error("cannot connect to " + x.display());
    return display;
}

// Every 5 ms, for `length`, one step of the disturbance (step counts from 0).
void every5Ms(milliseconds length, const std::function<void(long)>& step)
{
    const auto start = Clock::now();
    for (long i = 0; Clock::now() - start < length; ++i) {
        step(i);
        std::this_thread::sleep_until(start + milliseconds(5 * (i + 1)));
    }
}

// Synthetic Expose events of a small part at the corner, 200 a second.
void sendExposures(const XServer& x, unsigned long window, milliseconds length)
{
    Display* display = connect(x);
    every5Ms(length, [&](long) {
        XEvent event{};
        event.xexpose = {Expose, 0, True, display, window, 0, 0, 16, 16, 0};
        XSendEvent(display, window, False, ExposureMask, &event);
        XFlush(display);
    });
    XCloseDisplay(display);
}

// A 200 x 150 window of another client moved across the game's and back, 4 px every 5 ms.
void dragWindowOver(const XServer& x, unsigned long, milliseconds length)
{
    Display* display = connect(x);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    const Window over = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 200, 150, 0, CopyFromParent,
                                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, over);
    every5Ms(length, [&](long i) {
        const long travel = 4 * i % 1600;
        XMoveWindow(display, over, static_cast<int>(travel < 800 ? travel : 1600 - travel), 300);
        XFlush(display);
    });
    XDestroyWindow(display, over);
    XCloseDisplay(display);
}

struct Uncovering {
    const char* name;
    void (*disturb)(const XServer&, unsigned long, milliseconds);
    bool checkCpu;
};

void PrintTo(const Uncovering& value, std::ostream* out) { *out << value.name; }

class Exposures : public ::testing::TestWithParam<Uncovering> {};

TEST_P(Exposures, CostTheGameNoFramesAndLittleCpu)
{
    Scene s;
    DamageCounter counter(s.x.display(), s.window, CLIENT_WIDTH, CLIENT_HEIGHT);
    pause(seconds(1));
    const auto before = Clock::now();
    pause(seconds(2));
    const auto start = Clock::now();
    const double cpuBefore = procStat(s.game.pid()).value_or(ProcStat{}).cpuSeconds;
    GetParam().disturb(s.x, s.window, seconds(5));
    const auto end = Clock::now();
    const double cpu = procStat(s.game.pid()).value_or(ProcStat{}).cpuSeconds - cpuBefore;
    const double took = std::chrono::duration<double>(end - start).count();

    const double pace = counter.framesIn(before, start) / 2.0;
    const double during = counter.framesIn(start, end) / took;
    std::printf("frames a second: %.1f before, %.1f during; CPU %.1f%% of a core during\n", pace, during,
                100 * cpu / took);
    EXPECT_LE(during, MOST_FRAMES_A_SECOND) << "the uncovered window was painted anew";
    EXPECT_GE(during, 0.8 * pace) << "the frames slowed down";
    if (GetParam().checkCpu) {
        EXPECT_LT(cpu / took, MOST_CPU_SHARE);
    }
    EXPECT_TRUE(s.game.ended().empty()) << s.game.log();
}

INSTANTIATE_TEST_SUITE_P(Robust, Exposures,
                         ::testing::Values(Uncovering{"ExposeFlood", sendExposures, true},
                                           Uncovering{"WindowDraggedOver", dragWindowOver, false}),
                         [](const ::testing::TestParamInfo<Uncovering>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
