// Watching the game from outside for the robustness tools: the frames it shows, seen as changes
// of a strip of sky (which scrolls every 50 ms).
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace robust {

// Every moment at which the sky strip of the window changed, from an X connection of its own.
class FrameWatcher {
public:
    FrameWatcher(const std::string& display, unsigned long window);
    ~FrameWatcher();
    FrameWatcher(const FrameWatcher&) = delete;
    FrameWatcher& operator=(const FrameWatcher&) = delete;
    std::vector<e2e::Clock::time_point> frames() const;

private:
    void run();

    Display* connection_;
    unsigned long window_;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    std::vector<e2e::Clock::time_point> frames_;
    std::thread thread_;
};

}  // namespace robust
