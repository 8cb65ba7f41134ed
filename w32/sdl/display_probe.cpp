// The X display probe: xcb's connect, on a thread of its own so that the wait can end.
#include "display_probe.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace w32 {
namespace {

struct Probe {
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    int error = 0;        // xcb's connection error; 0 when it connected
    int systemError = 0;  // errno right after a failed connect
    xcb_connection_t* connection = nullptr;
};

// A connection that answered, kept until SDL has its own: an X server whose last client
// leaves resets itself, which would cost SDL's connect tens of milliseconds.
xcb_connection_t* answered = nullptr;

// The display's name as it may be shown: printable ASCII only.
std::string shown(const char* display)
{
    std::string name;
    for (const char* c = display; *c != '\0' && name.size() < 64; ++c) name += *c >= 0x20 && *c < 0x7F ? *c : '?';
    return name;
}

}  // namespace

std::string probeX11Display(int timeoutMs)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') return {};
    auto probe = std::make_shared<Probe>();
    // The thread has the termination signals blocked, so they stay with the waiting thread,
    // which they end at once; a probe that never returns is left behind, blocked.
    sigset_t blocked;
    sigset_t previous;
    sigfillset(&blocked);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    try {
        std::thread([probe] {
            errno = 0;
            xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
            const int error = xcb_connection_has_error(connection);
            const int systemError = errno;
            std::lock_guard<std::mutex> guard(probe->lock);
            probe->done = true;
            probe->error = error;
            probe->systemError = systemError;
            probe->connection = connection;
            probe->answered.notify_one();
        }).detach();
    } catch (const std::system_error&) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return {};  // no thread to spare: SDL connects as it always has
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    std::unique_lock<std::mutex> guard(probe->lock);
    const std::string name = shown(display);
    if (!probe->answered.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return probe->done; })) {
        return "the X display " + name + " does not answer (waited " + std::to_string(timeoutMs / 1000) + " s)";
    }
    if (probe->error == 0) {
        // Under a descriptor limit this low, SDL needs the descriptor more than the server its client.
        rlimit limit{};
        const bool spare = getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur > 16;
        if (spare) {
            answered = probe->connection;
        } else {
            xcb_disconnect(probe->connection);
        }
        return {};
    }
    xcb_disconnect(probe->connection);
    switch (probe->error) {
    case XCB_CONN_CLOSED_PARSE_ERR:
        return "the X display name \"" + name + "\" cannot be read";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return "the X display " + name + " has no such screen";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
        return "not enough memory to connect to the X display " + name;
    default:
        break;
    }
    std::string reason = "cannot connect to the X display " + name;
    if (probe->systemError != 0 && probe->systemError != EAGAIN)
        reason += ": " + std::string(std::strerror(probe->systemError));
    return reason;
}

void endX11Probe()
{
    if (answered != nullptr) xcb_disconnect(answered);
    answered = nullptr;
}

std::string descriptorShortage()
{
    // The X connections take a descriptor each; two free ones are the least a display needs.
    const int first = dup(STDERR_FILENO);
    const int second = first < 0 ? -1 : dup(STDERR_FILENO);
    const int error = errno;
    if (second >= 0) close(second);
    if (first >= 0) close(first);
    if (second >= 0 || error != EMFILE) return {};
    std::string reason = std::strerror(EMFILE);
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        reason += " (at most " + std::to_string(limit.rlim_cur) + " descriptors)";
    }
    return reason;
}

}  // namespace w32
