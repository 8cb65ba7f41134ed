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
    int sleepers = 0;
};

// Made once and never destroyed: timed-action threads may sleep on it while the process ends.
Clock& clock()
{
    static Clock* const made = new Clock;
    return *made;
}

std::atomic<const std::atomic<std::int64_t>*> testTime{nullptr};

std::int64_t realUs()
{
    if (const std::atomic<std::int64_t>* now = testTime.load()) return now->load();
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
    ++c.sleepers;
    for (;;) {
        c.resumed.wait(guard, [&] { return !c.paused; });
        const std::int64_t left = until - gameUs(c);
        if (left <= 0) break;
        // Woken early only by a resume (or a test's time); a pause that begins meanwhile is seen
        // when this ends.
        c.resumed.wait_for(guard, std::chrono::microseconds(left));
    }
    --c.sleepers;
}

int gameSleepers()
{
    Clock& c = clock();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.sleepers;
}

void useTestTime(const std::atomic<std::int64_t>* nowUs)
{
    testTime.store(nowUs);
    testTimeMoved();
}

void testTimeMoved()
{
    Clock& c = clock();
    // Taken and let go, so that a sleeper between its look and its wait does not miss the wake.
    {
        std::lock_guard<std::mutex> guard(c.lock);
    }
    c.resumed.notify_all();
}

}  // namespace w32
