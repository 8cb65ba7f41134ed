#include "frame_watcher.h"

#include <X11/Xutil.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace robust {

double cpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stoull(field);
        if (i == 15) system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

FrameWatcher::FrameWatcher(const std::string& display, unsigned long window)
    : connection_(XOpenDisplay(display.c_str())), window_(window)
{
    if (connection_ == nullptr) throw std::runtime_error("cannot connect to " + display);
    thread_ = std::thread([this] { run(); });
}

FrameWatcher::~FrameWatcher()
{
    stop_ = true;
    thread_.join();
    XCloseDisplay(connection_);
}

std::vector<e2e::Clock::time_point> FrameWatcher::frames() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return frames_;
}

void FrameWatcher::run()
{
    std::vector<char> last;
    while (!stop_) {
        // A strip of sky under the HUD, across the whole width; a grab of a window that is
        // gone fails (the tools set an error handler that lets it).
        XImage* strip = XGetImage(connection_, window_, 0, 120, 784, 4, AllPlanes, ZPixmap);
        if (strip != nullptr) {
            const std::size_t size = static_cast<std::size_t>(strip->bytes_per_line) * strip->height;
            std::vector<char> now(strip->data, strip->data + size);
            XDestroyImage(strip);
            if (now != last) {
                std::lock_guard<std::mutex> guard(lock_);
                frames_.push_back(e2e::Clock::now());
                last.swap(now);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace robust
