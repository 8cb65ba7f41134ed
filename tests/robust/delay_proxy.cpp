/*
 * Accepts X clients on an abstract socket, pairs each with a new connection to the real server and
 * copies bytes both ways with a fixed delay. In each direction a reader stamps chunks with a due
 * time and queues them, while a writer sleeps until each is due, so waiting never holds up
 * reading. The end of a stream passes through the same queue, behind the data before it.
 */
#include "delay_proxy.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <stdexcept>

namespace robust {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int FIRST_DISPLAY = 600;  // well above what Xvfb picks for itself

// The length must count only the bytes of the name, because in an abstract address trailing zeros
// would be part of it: "/tmp/.X11-unix/X600" gives 19 bytes, plus the leading zero and the family
// field.
sockaddr_un unixAddress(const std::string& path, bool abstract, socklen_t* length)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t at = abstract ? 1 : 0;  // an abstract name starts with a zero byte
    std::memcpy(address.sun_path + at, path.data(), std::min(path.size(), sizeof address.sun_path - 1 - at));
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + at + path.size());
    return address;
}

// The bytes read from one end, each chunk written to the other `delay` after it came.
struct Chunk {
    Clock::time_point due;
    std::string bytes;  // empty: the reading end closed
};

struct Direction {
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<Chunk> chunks;
};

void readInto(int from, Direction& way, std::chrono::milliseconds delay)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        std::lock_guard<std::mutex> guard(way.lock);
        // A read error is queued like an end of stream, as an empty chunk.
        way.chunks.push_back({Clock::now() + delay, got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : ""});
        way.arrived.notify_one();
        if (got <= 0) return;
    }
}

void writeFrom(Direction& way, int to)
{
    for (;;) {
        Chunk chunk;
        {
            std::unique_lock<std::mutex> guard(way.lock);
            way.arrived.wait(guard, [&] { return !way.chunks.empty(); });
            chunk = std::move(way.chunks.front());
            way.chunks.pop_front();
        }
        // Slept without the lock, so the reader can go on queueing. With a delay of 50 ms, chunks
        // read at 0 and 10 ms leave at 50 and 60 ms.
        std::this_thread::sleep_until(chunk.due);
        if (chunk.bytes.empty()) {
            // Closes the sending half only; the opposite direction can still deliver what it has
            // queued.
            shutdown(to, SHUT_WR);
            return;
        }
        for (std::size_t sent = 0; sent < chunk.bytes.size();) {
            const ssize_t put = send(to, chunk.bytes.data() + sent, chunk.bytes.size() - sent, MSG_NOSIGNAL);
            if (put <= 0) return;
            sent += static_cast<std::size_t>(put);
        }
    }
}

// One way of one connection: a reader and a writer, which owns the queue between them.
std::thread relay(int from, int to, std::chrono::milliseconds delay)
{
    return std::thread([from, to, delay] {
        // The queue lives on this thread's stack, so the writer must be joined before the lambda
        // returns.
        Direction way;
        std::thread writer([&] { writeFrom(way, to); });
        readInto(from, way, delay);
        writer.join();
    });
}

}  // namespace

DelayProxy::DelayProxy(const std::string& display, std::chrono::milliseconds oneWay)
    : delay_(oneWay), serverSocket_("/tmp/.X11-unix/X" + display.substr(display.find(':') + 1))
{
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error("socket: " + std::string(std::strerror(errno)));
    // Tries 600 to 799 and stops at the first name that binds, which sets display_.
    for (int number = FIRST_DISPLAY; number < FIRST_DISPLAY + 200 && display_.empty(); ++number) {
        std::string name = "/tmp/.X11-unix/X";
        name += std::to_string(number);
        if (access(name.c_str(), F_OK) == 0) continue;  // a server of its own there
        socklen_t length = 0;
        const sockaddr_un address = unixAddress(name, true, &length);
        if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), length) == 0)
            display_.append(":").append(std::to_string(number));
    }
    if (display_.empty() || listen(listener_, 16) != 0) {
        close(listener_);
        throw std::runtime_error("the delay proxy found no free display");
    }
    acceptor_ = std::thread([this] { acceptClients(); });
}

DelayProxy::~DelayProxy()
{
    // Wakes the blocked accept4. Once the acceptor is joined, no more sockets or threads can be
    // added, so the lists below are final.
    shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    close(listener_);
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (int fd : sockets_) shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& thread : threads_) thread.join();
    // Closed only after the joins, so no relay thread can touch a descriptor number that has been
    // reused.
    for (int fd : sockets_) close(fd);
}

void DelayProxy::acceptClients()
{
    for (;;) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;  // shut down
        const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = 0;
        const sockaddr_un address = unixAddress(serverSocket_, false, &length);
        // A failed connection drops this client alone; the loop goes on accepting.
        if (server < 0 || connect(server, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
            close(client);
            if (server >= 0) close(server);
            continue;
        }
        std::lock_guard<std::mutex> guard(lock_);
        sockets_.insert(sockets_.end(), {client, server});
        threads_.push_back(relay(client, server, delay_));
        threads_.push_back(relay(server, client, delay_));
    }
}

}  // namespace robust
