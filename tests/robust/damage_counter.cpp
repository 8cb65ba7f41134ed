/*
 * Watches one window over an X connection of its own and records the time of each burst of damage
 * that covers at least half the client area. The constructor subscribes first and starts the
 * thread last; from then on run() alone uses the connection, until the destructor has joined it
 * and closes it. The recorded times are shared with framesIn() under lock_.
 */
#include "damage_counter.h"

#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <stdexcept>

namespace robust {

DamageCounter::DamageCounter(const std::string& display, unsigned long window, int width, int height)
    : connection_(XOpenDisplay(display.c_str())), wholeArea_(static_cast<long>(width) * height)
{
    if (connection_ == nullptr) throw std::runtime_error("cannot connect to " + display);
    int errorBase = 0;
    if (XDamageQueryExtension(connection_, &eventBase_, &errorBase) == False) {
        XCloseDisplay(connection_);
        throw std::runtime_error("the X server has no DAMAGE extension");
    }
    damage_ = XDamageCreate(connection_, window, XDamageReportRawRectangles);
    // The round trip has the server handle the subscription before the thread starts.
    XSync(connection_, False);
    thread_ = std::thread([this] { run(); });
}

DamageCounter::~DamageCounter()
{
    stop_ = true;
    thread_.join();
    XCloseDisplay(connection_);
}

int DamageCounter::framesIn(e2e::Clock::time_point from, e2e::Clock::time_point to) const
{
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(std::count_if(frames_.begin(), frames_.end(), [&](auto t) { return t >= from && t < to; }));
}

void DamageCounter::run()
{
    long damaged = 0;
    while (!stop_) {
        if (XPending(connection_) == 0) {
            pollfd wait = {ConnectionNumber(connection_), POLLIN, 0};
            // The 20 ms limit bounds how long a set stop_ goes unnoticed while no events come.
            poll(&wait, 1, 20);
            continue;
        }
        XEvent event;
        XNextEvent(connection_, &event);
        if (event.type != eventBase_ + XDamageNotify) continue;
        // One request's damage comes as the rectangles of what is visible of it, the last
        // with `more` false.
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        damaged += static_cast<long>(damage.area.width) * damage.area.height;
        if (damage.more == True) continue;
        // For 784 x 561 the whole is 439824, so 219912 damaged pixels make a frame.
        if (damaged * 2 >= wholeArea_) {
            std::lock_guard<std::mutex> guard(lock_);
            frames_.push_back(e2e::Clock::now());
        }
        damaged = 0;
    }
}

}  // namespace robust
