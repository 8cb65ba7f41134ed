// The bounded map: the request, the wait for the MapNotify on the connection, the requests again.
#include "x11/map.h"

#include <errno.h>
#include <poll.h>

#include <chrono>
#include <string>

#include "game_end.h"

namespace w32 {
namespace {

// Long enough for a window manager on a loaded machine. openbox, starting beside the game, maps
// the window at once on the second request when it lost the first.
constexpr int MAP_WAIT_MS = 5000;
constexpr int MAP_ASK_AGAIN_MS = 250;
// Events may reach Xlib's queue without the socket waking a poll (read with a reply): looked at
// this often.
constexpr int LOOK_MS = 10;

Bool isMapNotifyOf(Display*, XEvent* event, XPointer window)
{
    return event->type == MapNotify && event->xmap.window == *reinterpret_cast<const Window*>(window) ? True : False;
}

bool mapped(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state != IsUnmapped;
}

// True once the window's MapNotify came, within MAP_WAIT_MS.
bool mapInTime(Display* display, Window window)
{
    // Mapped already, it gets no MapNotify for a request.
    if (mapped(display, window)) return true;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point asked = start;
    XMapRaised(display, window);
    for (;;) {
        XEvent event;
        // Flushes the requests and reads whatever the connection has, without blocking.
        if (XCheckIfEvent(display, &event, isMapNotifyOf, reinterpret_cast<XPointer>(&window)) == True) return true;
        const Clock::time_point now = Clock::now();
        if (now - start >= std::chrono::milliseconds(MAP_WAIT_MS)) return false;
        if (now - asked >= std::chrono::milliseconds(MAP_ASK_AGAIN_MS)) {
            XMapRaised(display, window);
            asked = now;
        }
        pollfd connection = {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, LOOK_MS);
    }
}

}  // namespace

void mapWithinBound(Display* display, Window window)
{
    if (mapInTime(display, window)) return;
    endGameWith("cannot open a window: the window manager does not map it (waited " +
                std::to_string(MAP_WAIT_MS / 1000) + " s)");
}

}  // namespace w32
