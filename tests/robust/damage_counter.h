// The game's frames counted from outside by the X server's DAMAGE extension: every put of a
// frame damages the whole client area (what of it is not covered), so each damage of more than
// half of it is one frame, while a part put back where the window was uncovered damages only
// that part.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace robust {

class DamageCounter {
public:
    // Counts the frames of `window`, whose client area is width x height.
    DamageCounter(const std::string& display, unsigned long window, int width, int height);
    ~DamageCounter();
    DamageCounter(const DamageCounter&) = delete;
    DamageCounter& operator=(const DamageCounter&) = delete;
    // Frames seen in [from, to).
    int framesIn(e2e::Clock::time_point from, e2e::Clock::time_point to) const;

private:
    void run();

    Display* connection_;
    unsigned long damage_ = 0;
    int eventBase_ = 0;
    long wholeArea_;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    std::vector<e2e::Clock::time_point> frames_;
    std::thread thread_;
};

}  // namespace robust
