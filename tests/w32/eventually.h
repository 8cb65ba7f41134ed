// For tests of what other threads or processes do in real time: waits, up to a generous bound,
// until `done` holds.
#pragma once
#include <chrono>
#include <thread>

template <typename Condition>
bool eventually(Condition done, int timeoutMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
