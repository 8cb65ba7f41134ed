// vorlapine-flood keys|resizes [COUNT] [GAME]
// Floods the real game on a private X server from a second X client and watches it from outside:
//   keys      COUNT (default 100000) Space press/release pairs through XTEST, as fast as the
//             server takes them
//   resizes   XResizeWindow 10,000 times a second for COUNT seconds (default 10)
// A watcher grabs a strip of the sky every 5 ms: the sky scrolls every 50 ms, so each change is
// a frame seen. It reports the longest gap between frames during and after the flood, the time
// until the pace is back to normal after it, the peak resident memory and CPU, and how long a
// close request sent right after the flood takes to end the game. It fails unless the game
// kept drawing (no gap over 1 s), stayed under 40 MB, recovered within 1 s and closed within
// 1 s with code 0.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "frame_watcher.h"
#include "player_bot.h"
#include "x_close.h"

namespace {

using namespace robust;
using e2e::Clock;

constexpr double MAX_GAP_S = 1.0;
constexpr long MAX_RSS_KB = 40 * 1024;
constexpr double MAX_RECOVERY_S = 1.0;
constexpr double MAX_CLOSE_S = 1.0;
constexpr int RESIZES_PER_SECOND = 10000;

double since(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

Display* open(const std::string& display)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) throw std::runtime_error("cannot connect to " + display);
    return connection;
}

// The longest time without a frame within [from, to].
double longestGap(const std::vector<Clock::time_point>& frames, Clock::time_point from, Clock::time_point to)
{
    double gap = 0;
    Clock::time_point previous = from;
    for (const auto& frame : frames) {
        if (frame < from) continue;
        if (frame > to) break;
        gap = std::max(gap, since(previous, frame));
        previous = frame;
    }
    return std::max(gap, since(previous, to));
}

int countIn(const std::vector<Clock::time_point>& frames, Clock::time_point from, Clock::time_point to)
{
    return static_cast<int>(std::count_if(frames.begin(), frames.end(), [&](auto t) { return t >= from && t < to; }));
}

// Time after `end` until the first half second whose frame count is at least 80% of the normal pace.
double recovery(const std::vector<Clock::time_point>& frames, Clock::time_point end, double normalPerSecond)
{
    const auto step = milliseconds(50);
    for (auto at = end; at + milliseconds(500) <= frames.back(); at += step) {
        if (countIn(frames, at, at + milliseconds(500)) >= 0.8 * normalPerSecond / 2) return since(end, at);
    }
    return 1e9;
}

void floodKeys(Display* x, long pairs)
{
    const KeyCode space = XKeysymToKeycode(x, XK_space);
    for (long i = 0; i < pairs; ++i) {
        XTestFakeKeyEvent(x, space, True, CurrentTime);
        XTestFakeKeyEvent(x, space, False, CurrentTime);
        if (i % 500 == 0) XFlush(x);
    }
    XSync(x, False);
}

void floodResizes(Display* x, unsigned long window, long seconds)
{
    const auto start = Clock::now();
    long sent = 0;
    const long total = seconds * RESIZES_PER_SECOND;
    while (sent < total) {
        // Ten every millisecond, paced against the clock.
        const auto due = start + std::chrono::microseconds(sent * 1000000 / RESIZES_PER_SECOND);
        std::this_thread::sleep_until(due);
        for (int i = 0; i < 10; ++i, ++sent) {
            const bool small = sent % 2 == 0;
            XResizeWindow(x, window, small ? 600 : 784, small ? 400 : 561);
        }
        XFlush(x);
    }
    XResizeWindow(x, window, 784, 561);
    XSync(x, False);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || (std::strcmp(argv[1], "keys") != 0 && std::strcmp(argv[1], "resizes") != 0)) {
        std::fprintf(stderr, "usage: %s keys|resizes [COUNT] [GAME]\n", argv[0]);
        return 2;
    }
    const bool keys = std::strcmp(argv[1], "keys") == 0;
    const long count = argc > 2 ? std::stol(argv[2]) : keys ? 100000 : 10;
    // The watcher's grabs fail once the window is gone: that ends nothing.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    try {
        e2e::requireXTools();
        e2e::WorkDir dir;
        e2e::XServer x(dir);
        e2e::Game game(x, dir, {{}, argc > 3 ? argv[3] : ""});
        const unsigned long window = game.waitForWindow();
        FrameWatcher watcher(x.display(), window);
        const auto cpuSeconds = [&] { return e2e::procStat(game.pid()).value_or(e2e::ProcStat{}).cpuSeconds; };
        e2e::pause(seconds(2));
        const auto floodStart = Clock::now();
        const double cpuBefore = cpuSeconds();
        {
            Display* flooder = open(x.display());
            if (keys) {
                floodKeys(flooder, count);
            } else {
                floodResizes(flooder, window, count);
            }
            XCloseDisplay(flooder);
        }
        const auto floodEnd = Clock::now();
        const double cpuDuring = cpuSeconds() - cpuBefore;
        e2e::pause(seconds(3));
        const auto watchEnd = Clock::now();
        const std::optional<e2e::ProcStatus> status = e2e::procStatus(game.pid());
        const long peakKb = status ? status->peakRssKb : -1;
        const double cpuAfter = (cpuSeconds() - cpuBefore - cpuDuring) / since(floodEnd, watchEnd);

        // The close request, right behind a second, shorter flood still in flight.
        {
            Display* flooder = open(x.display());
            if (keys) {
                floodKeys(flooder, count / 10);
            } else {
                floodResizes(flooder, window, 1);
            }
            XCloseDisplay(flooder);
        }
        const auto closeSent = Clock::now();
        closeAsWindowManager(x.display(), window);
        const auto ended = game.waitForEnd(game.pid(), seconds(60));
        const double closeTook = since(closeSent, Clock::now());
        if (!ended) kill(game.pid(), SIGKILL);

        const auto frames = watcher.frames();
        if (frames.empty()) throw std::runtime_error("no frame seen at all");
        const double normal = countIn(frames, floodStart - seconds(2), floodStart) / 2.0;
        const double floodGap = longestGap(frames, floodStart, floodEnd);
        const double afterGap = longestGap(frames, floodEnd, watchEnd);
        const double recovered = recovery(frames, floodEnd, normal);
        const double floodSeconds = since(floodStart, floodEnd);
        std::printf("flood %s: %ld %s in %.2f s\n", argv[1], count, keys ? "press/release pairs" : "seconds of resizes",
                    floodSeconds);
        std::printf("  frames a second: %.1f before, %.1f during, %.1f in the second after\n", normal,
                    countIn(frames, floodStart, floodEnd) / std::max(floodSeconds, 1e-3),
                    static_cast<double>(countIn(frames, floodEnd, floodEnd + seconds(1))));
        std::printf("  longest gap between frames: %.2f s during, %.2f s after\n", floodGap, afterGap);
        if (recovered < 1e9) {
            std::printf("  pace back to normal %.2f s after the flood\n", recovered);
        } else {
            std::printf("  pace not back to normal within the %.0f s watched after the flood\n",
                        since(floodEnd, watchEnd));
        }
        std::printf("  CPU: %.0f%% during, %.0f%% after; peak resident memory %.1f MB\n",
                    100 * cpuDuring / std::max(floodSeconds, 1e-3), 100 * cpuAfter, peakKb / 1024.0);
        std::printf("  close request behind a second flood: %s after %.2f s\n",
                    !ended          ? "still running"
                    : ended->exited ? ("exit code " + std::to_string(ended->code)).c_str()
                                    : "killed",
                    closeTook);
        const bool ok = floodGap <= MAX_GAP_S && afterGap <= MAX_GAP_S && peakKb < MAX_RSS_KB &&
                        recovered <= MAX_RECOVERY_S && ended && ended->exited && ended->code == 0 &&
                        closeTook <= MAX_CLOSE_S;
        std::printf("flood %s: %s\n", argv[1], ok ? "ok" : "FAILED");
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "flood: %s\n", e.what());
        return 1;
    }
}
