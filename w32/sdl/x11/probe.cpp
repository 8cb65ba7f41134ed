// The X display probe: xcb's connect, on a thread of its own so that the wait can end.
#include "x11/probe.h"

#include <fcntl.h>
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

#include "printable.h"
#include "x11/visual.h"

namespace w32 {
namespace {

struct Probe {
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    int error = 0;        // xcb's connection error; 0 when it connected
    int systemError = 0;  // errno right after a failed connect
    int screen = 0;       // the screen DISPLAY names
    xcb_connection_t* connection = nullptr;
};

// A connection that answered, kept until SDL has its own: an X server whose last client
// leaves resets itself, which would cost SDL's connect tens of milliseconds.
xcb_connection_t* answered = nullptr;

// The display's name as it may be shown.
std::string shown(const char* display) { return printableLine(display, 64, Unprintable::replaced); }

// The server's reason for a refusal as it may be shown: one short line of printable ASCII, or
// nothing. It comes padded, with line breaks and zeros at its end.
std::string shownReason(const std::string& words)
{
    const std::size_t end = words.find_last_not_of(std::string("\n\r \0", 4));
    if (end == std::string::npos || end >= 200) return {};
    return printableLine(std::string_view(words).substr(0, end + 1), 200, Unprintable::refused);
}

// libxcb writes the server's reason for a refusal to stderr itself. For the moment of the
// connect stderr goes into a pipe instead, which keeps the reason for the game's own line; the
// program runs nothing else yet that could write there.
class ServerWords {
public:
    ServerWords()
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // too few descriptors: xcb writes as it will
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (saved_ < 0 || dup2(ends[1], STDERR_FILENO) < 0) {
            if (saved_ >= 0) close(saved_);
            saved_ = -1;
            close(ends[0]);
        } else {
            reader_ = ends[0];
        }
        close(ends[1]);
    }
    ~ServerWords() { take(); }
    ServerWords(const ServerWords&) = delete;
    ServerWords& operator=(const ServerWords&) = delete;

    // Gives stderr back, and what was written to it meanwhile.
    std::string take()
    {
        if (saved_ < 0) return {};
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
        std::string words;
        char buffer[512];
        ssize_t got = 0;
        while (words.size() < 4096 && (got = read(reader_, buffer, sizeof buffer)) > 0)
            words.append(buffer, static_cast<std::size_t>(got));
        close(reader_);
        return words;
    }

private:
    int saved_ = -1;
    int reader_ = -1;
};

// xcb's connect on a thread of its own, which tells the probe when it is done. The thread has
// the termination signals blocked, so they stay with the waiting thread, which they end at
// once; a connect that never returns is left behind, blocked. False when no thread can start.
bool startConnect(const std::shared_ptr<Probe>& probe)
{
    sigset_t blocked;
    sigset_t previous;
    sigfillset(&blocked);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    bool started = true;
    try {
        std::thread([probe] {
            errno = 0;
            // Asking for the screen makes xcb check that the display has it.
            int screen = 0;
            xcb_connection_t* connection = xcb_connect(nullptr, &screen);
            const int error = xcb_connection_has_error(connection);
            const int systemError = errno;
            std::lock_guard<std::mutex> guard(probe->lock);
            probe->done = true;
            probe->error = error;
            probe->systemError = systemError;
            probe->connection = connection;
            probe->screen = screen;
            probe->answered.notify_one();
        }).detach();
    } catch (const std::system_error&) {
        started = false;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return started;
}

// The connect's outcome: empty when the game can draw on the display, else why not.
std::string judge(Probe& probe, const char* display, const std::string& refusal)
{
    if (probe.error != 0) {
        xcb_disconnect(probe.connection);
        return x11ConnectFailure(display, probe.error, probe.systemError, refusal);
    }
    if (std::string unusable = x11VisualRefusal(probe.connection, probe.screen); !unusable.empty()) {
        xcb_disconnect(probe.connection);
        return unusable;
    }
    // Under a descriptor limit this low, SDL needs the descriptor more than the server its client.
    rlimit limit{};
    const bool spare = getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur > 16;
    if (spare) {
        answered = probe.connection;
    } else {
        xcb_disconnect(probe.connection);
    }
    return {};
}

}  // namespace

std::string probeX11Display(int timeoutMs)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') return {};
    auto probe = std::make_shared<Probe>();
    ServerWords serverWords;
    if (!startConnect(probe)) return {};  // no thread to spare: SDL connects as it always has
    std::unique_lock<std::mutex> guard(probe->lock);
    const bool done =
        probe->answered.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return probe->done; });
    const std::string refusal = serverWords.take();
    if (!done) {
        return "the X display " + shown(display) + " does not answer (waited " + std::to_string(timeoutMs / 1000) +
               " s)";
    }
    return judge(*probe, display, refusal);
}

std::string x11ConnectFailure(const char* display, int xcbError, int systemError, const std::string& serverWords)
{
    const std::string name = shown(display);
    switch (xcbError) {
    case XCB_CONN_CLOSED_PARSE_ERR:
        return "the X display name \"" + name + "\" cannot be read";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return "the X display " + name + " has no such screen";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
        return "not enough memory to connect to the X display " + name;
    default:
        break;
    }
    // The server sends words back only when it refuses the client, mostly for want of an
    // authorization (a cookie, or a host the server lets in).
    if (!serverWords.empty()) {
        const std::string reason = shownReason(serverWords);
        return "the X display " + name + " refused the connection" + (reason.empty() ? "" : ": " + reason);
    }
    std::string reason = "cannot connect to the X display " + name;
    if (systemError != 0 && systemError != EAGAIN) reason += ": " + std::string(std::strerror(systemError));
    return reason;
}

void endX11Probe()
{
    if (answered != nullptr) xcb_disconnect(answered);
    answered = nullptr;
}

}  // namespace w32
