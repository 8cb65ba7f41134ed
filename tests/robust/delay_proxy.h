// A slow link to an X server: a relay on a display of its own (an abstract Unix socket, which
// Xlib and xcb look for first) that hands every byte on to the server's socket, and every byte
// back, after a fixed delay each way, the bytes' order and the throughput kept. The server sees
// a local client (the relay's own credentials), so MIT-SHM still works through it.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace robust {

class DelayProxy {
public:
    // Relays to the X display `display` (":N"), adding `oneWay` each way.
    DelayProxy(const std::string& display, std::chrono::milliseconds oneWay);
    ~DelayProxy();
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;
    const std::string& display() const { return display_; }  // ":M", the relay's

private:
    void acceptClients();

    std::chrono::milliseconds delay_;
    std::string serverSocket_;
    std::string display_;
    int listener_ = -1;
    std::mutex lock_;
    std::vector<int> sockets_;  // every relayed connection's two ends
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

}  // namespace robust
