#include "frame_watcher.h"

#include <X11/Xutil.h>

#include <stdexcept>

namespace robust {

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
