// The termination handlers and the watchdog of a close that does not come. Everything the
// handlers touch is a lock-free atomic or an async-signal-safe call.
#include "termination.h"

#include <signal.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "stderr_lines.h"

namespace w32 {
namespace {

// How long a request may wait for the windows to close before the process is ended anyway.
constexpr unsigned STUCK_EXIT_S = 5;
// How long the watchdog's own line may take before the process ends without it.
constexpr long LINE_GRACE_NS = 500'000'000;

std::atomic<bool> armed{false};
std::atomic<int> requests{0};
std::atomic<bool> stopping{false};
std::atomic<bool> lineStarted{false};

// The watchdog is a timer of the process's own, on a real-time signal: SIGALRM and alarm() stay
// whoever's they are, and the same signal sent by anyone else is told apart by its code.
bool haveWatchdog = false;
timer_t watchdog;

// The words of the line a stuck process leaves, made while nothing is stuck: the handler only
// writes them.
std::string stuckWords;

void setWatchdog(time_t seconds, long nanoseconds)
{
    itimerspec when{};
    when.it_value.tv_sec = seconds;
    when.it_value.tv_nsec = nanoseconds;
    timer_settime(watchdog, 0, &when, nullptr);
}

void onWatchdog(int, siginfo_t* info, void*)
{
    if (info->si_code != SI_TIMER) return;
    // Its second expiry, once the line had its grace, ends the process whatever the write does.
    if (lineStarted.exchange(true)) _exit(0);
    setWatchdog(0, LINE_GRACE_NS);
    writeFailureLine(stuckWords.c_str());
    _exit(0);
}

void onTermination(int signal)
{
    if (!armed.load()) {
        // Ends the process as the default action does, once this handler returns.
        ::signal(signal, SIG_DFL);
        raise(signal);
        return;
    }
    const int savedErrno = errno;
    requests.fetch_add(1);
    if (!stopping.exchange(true) && haveWatchdog) setWatchdog(STUCK_EXIT_S, 0);
    errno = savedErrno;
}

void handle(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

// A signal ignored at the start stays ignored, as the one who started the program asked.
void take(int signal, void (*handler)(int))
{
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) handle(signal, handler);
}

void startWatchdog()
{
    const int signal = SIGRTMIN;
    sigevent expiry{};
    expiry.sigev_notify = SIGEV_SIGNAL;
    expiry.sigev_signo = signal;
    // Without a timer (none to be had) a display that stops answering holds the close, as it did.
    if (timer_create(CLOCK_MONOTONIC, &expiry, &watchdog) != 0) return;
    struct sigaction action {};
    action.sa_sigaction = onWatchdog;
    sigemptyset(&action.sa_mask);
    // The second expiry may interrupt the first one's write.
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NODEFER;
    sigaction(signal, &action, nullptr);
    haveWatchdog = true;
}

}  // namespace

void installTerminationHandlers()
{
    static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
    // A write to a pipe nobody reads fails; it does not end the game.
    ::signal(SIGPIPE, SIG_IGN);
    take(SIGTERM, onTermination);
    take(SIGINT, onTermination);
    // What a closed terminal sends.
    take(SIGHUP, onTermination);
}

void armTermination()
{
    stuckWords = "still running " + std::to_string(STUCK_EXIT_S) +
                 " s after the termination signal (the display does not answer); ending now";
    startWatchdog();
    armed.store(true);
}

bool takeTerminationRequest()
{
    int pending = requests.load();
    while (pending > 0) {
        if (requests.compare_exchange_weak(pending, 0)) return true;
    }
    return false;
}

}  // namespace w32
