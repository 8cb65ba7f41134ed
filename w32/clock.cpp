// The pausable clock: real monotonic time less the time spent paused.
#include "clock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace w32 {
namespace {

struct Clock {
    std::mutex lock;
    std::condition_variable resumed;
    bool paused = false;
    std::int64_t pausedForUs = 0;  // all the pauses so far, less the one under way
    std::int64_t pausedAtUs = 0;   // real time when the pause under way began
};

// Made once and never destroyed: timed-action threads may sleep on it while the process ends.
Clock& clock()
{
    static Clock* const made = new Clock;
    return *made;
}

std::int64_t realUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t gameUs(const Clock& c) { return (c.paused ? c.pausedAtUs : realUs()) - c.pausedForUs; }

}  // namespace

std::int64_t gameClockUs()
{
    Clock& c = clock();
    std::lock_guard<std::mutex> guard(c.lock);
    return gameUs(c);
}

bool gamePaused()
{
    Clock& c = clock();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.paused;
}

void pauseGameClock()
{
    Clock& c = clock();
    std::lock_guard<std::mutex> guard(c.lock);
    if (c.paused) return;
    c.paused = true;
    c.pausedAtUs = realUs();
}

void resumeGameClock()
{
    Clock& c = clock();
    {
        std::lock_guard<std::mutex> guard(c.lock);
        if (!c.paused) return;
        c.paused = false;
        c.pausedForUs += realUs() - c.pausedAtUs;
    }
    c.resumed.notify_all();
}

void sleepGameMs(std::uint32_t ms)
{
    Clock& c = clock();
    std::unique_lock<std::mutex> guard(c.lock);
    const std::int64_t until = gameUs(c) + std::int64_t{ms} * 1000;
    for (;;) {
        c.resumed.wait(guard, [&] { return !c.paused; });
        const std::int64_t left = until - gameUs(c);
        if (left <= 0) return;
        // Woken early only by a resume; a pause that begins meanwhile is seen when this ends.
        c.resumed.wait_for(guard, std::chrono::microseconds(left));
    }
}

}  // namespace w32
