// The termination handlers. Everything they touch is a lock-free atomic or an async-signal-safe call.
#include "termination.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

namespace w32 {
namespace {

// How long a request may wait for the windows to close before the process is ended anyway.
constexpr unsigned STUCK_EXIT_S = 5;

std::atomic<bool> armed{false};
std::atomic<int> requests{0};
std::atomic<bool> stopping{false};

// The line a stuck process leaves, made while nothing is stuck: a handler may only write it.
char stuckLine[160];
std::size_t stuckLineLength = 0;

void onAlarm(int)
{
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, stuckLine, stuckLineLength);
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
    requests.fetch_add(1);
    if (!stopping.exchange(true)) alarm(STUCK_EXIT_S);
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

}  // namespace

void installTerminationHandlers()
{
    static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
    take(SIGTERM, onTermination);
    take(SIGINT, onTermination);
}

void armTermination()
{
    const std::string line = std::string(program_invocation_short_name) + ": still running " +
                             std::to_string(STUCK_EXIT_S) +
                             " s after the termination signal (the display does not answer); ending now\n";
    stuckLineLength = std::min(line.size(), sizeof stuckLine);
    std::memcpy(stuckLine, line.data(), stuckLineLength);
    handle(SIGALRM, onAlarm);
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
