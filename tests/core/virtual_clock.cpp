// The virtual clock: real threads, virtual time. A sleeping thread waits on the clock until
// advance() reaches its deadline; advance() wakes one sleeper at a time and waits until it
// sleeps again or ends, so every run sees the same interleaving.
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "doubles.h"
#include "host.h"

namespace {

// Each sleeper waits on its own condition, so waking one disturbs no other thread, and an
// abandoned sleeper is never notified again: thousands of them cost nothing.
struct Sleeper {
    std::uint64_t deadline;
    std::uint64_t order;
    bool woken;
    std::condition_variable wake;
};

struct Clock {
    std::mutex mutex;
    std::condition_variable settled;  // running fell to 0; only the test's thread waits on it
    std::uint64_t now = 0;
    std::uint32_t base = 0;
    std::uint64_t epoch = 0;  // bumped by reset: older threads are abandoned
    int running = 0;          // started threads of this epoch that are not asleep
    std::uint64_t nextOrder = 0;
    std::vector<Sleeper*> sleepers;
};

// Never destroyed: abandoned threads may still wait on it while the process exits.
Clock& theClock()
{
    static Clock* instance = new Clock;
    return *instance;
}

thread_local bool startedThread = false;
thread_local std::uint64_t threadEpoch = 0;

[[noreturn]] void abandon(std::unique_lock<std::mutex>& lock)
{
    std::condition_variable never;
    for (;;) never.wait(lock);
}

void waitUntilAllAsleep(std::unique_lock<std::mutex>& lock)
{
    theClock().settled.wait(lock, [] { return theClock().running == 0; });
}

void leaveRunning(Clock& c)
{
    if (--c.running == 0) c.settled.notify_all();
}

}  // namespace

std::uint32_t tickCount()
{
    std::lock_guard lock(theClock().mutex);
    return theClock().base + static_cast<std::uint32_t>(theClock().now);
}

void sleepMs(std::uint32_t ms)
{
    // The test's own thread would wait for itself for ever; say so, in Release builds too.
    if (!startedThread) {
        std::fputs("sleepMs called outside a thread from startThread: nothing could wake it\n", stderr);
        std::abort();
    }
    Clock& c = theClock();
    std::unique_lock lock(c.mutex);
    if (threadEpoch != c.epoch) abandon(lock);
    Sleeper self{c.now + ms, c.nextOrder++, false, {}};
    c.sleepers.push_back(&self);
    leaveRunning(c);
    // A reset drops the sleeper without waking it: an abandoned thread stays here for good.
    self.wake.wait(lock, [&] { return self.woken; });
}

void startThread(ThreadAction action, std::int32_t parameter)
{
    Clock& c = theClock();
    std::uint64_t epoch;
    {
        std::lock_guard lock(c.mutex);
        ++c.running;
        epoch = c.epoch;
    }
    std::thread([action, parameter, epoch] {
        startedThread = true;
        threadEpoch = epoch;
        action(parameter);
        std::lock_guard lock(theClock().mutex);
        if (theClock().epoch == epoch) leaveRunning(theClock());
    }).detach();
}

namespace vclock {

std::uint32_t now() { return tickCount(); }

void setBase(std::uint32_t base)
{
    std::lock_guard lock(theClock().mutex);
    theClock().base = base;
}

void advance(std::uint32_t ms)
{
    Clock& c = theClock();
    std::unique_lock lock(c.mutex);
    const std::uint64_t target = c.now + ms;
    waitUntilAllAsleep(lock);
    for (;;) {
        auto first = std::min_element(c.sleepers.begin(), c.sleepers.end(), [](const Sleeper* a, const Sleeper* b) {
            return a->deadline != b->deadline ? a->deadline < b->deadline : a->order < b->order;
        });
        if (first == c.sleepers.end() || (*first)->deadline > target) break;
        Sleeper* due = *first;
        c.sleepers.erase(first);
        c.now = std::max(c.now, due->deadline);
        due->woken = true;
        ++c.running;
        due->wake.notify_one();
        waitUntilAllAsleep(lock);
    }
    c.now = target;
}

void settle()
{
    std::unique_lock lock(theClock().mutex);
    waitUntilAllAsleep(lock);
}

int sleepers()
{
    std::unique_lock lock(theClock().mutex);
    waitUntilAllAsleep(lock);
    return static_cast<int>(theClock().sleepers.size());
}

void reset()
{
    Clock& c = theClock();
    std::unique_lock lock(c.mutex);
    waitUntilAllAsleep(lock);
    ++c.epoch;
    c.sleepers.clear();
    c.running = 0;
    c.now = 0;
    c.base = 0;
}

}  // namespace vclock
