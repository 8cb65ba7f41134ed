// The one X error trap. Xlib hands every error to one process-wide handler, so one trap is
// the truth: the errors of the requests made inside it are caught and told, as are those of
// the requests whose errors are checked later (by serial, once they come), and those of any
// other request go on to whichever handler was set before. A trap opened inside another (a
// shared image made during a present) catches its own requests' errors; the outer one the rest.
#pragma once
#include <X11/Xlib.h>

#include <utility>

namespace w32 {

struct X11ErrorTrap {
    Display* display;
    unsigned long firstSerial;  // the first request made inside the trap
    int errorCode;              // of the first caught error; 0: none
    X11ErrorTrap* outer;        // the trap open when this one opened, or null
};

void openTrap(X11ErrorTrap* trap, Display* display);
// Waits for the server to have done every request (XSync) and ends the trap: the error code of
// the first request that failed, or 0.
int closeTrap(X11ErrorTrap* trap);

// Makes the requests that `send` makes inside a trap; the error code of the first that failed, or 0.
template <typename Send>
int trapX11Errors(Display* display, Send&& send)
{
    X11ErrorTrap trap;
    openTrap(&trap, display);
    std::forward<Send>(send)();
    return closeTrap(&trap);
}

// Requests made without waiting for the server, whose errors are checked when they come: the
// serials of those the server may not have done yet, and the first error caught among them.
inline constexpr int X11_LATE_REQUESTS = 32;
struct X11LateRequests {
    unsigned long first;  // [first, end)
    unsigned long end;
};
struct X11LateErrors {
    Display* display;
    X11LateRequests pending[X11_LATE_REQUESTS];
    int count;
    int errorCode;  // 0: none caught since the last take
    unsigned long errorSerial;
};

// From now on the errors of the requests noted in `late` are caught; it lives as long as the
// display. False when there is no room for more: those requests are then not to be made.
void watchLateErrors(X11LateErrors* late, Display* display);
bool roomForLateRequests(X11LateErrors& late);
// The requests made since `first`, up to the next one.
void noteLateRequests(X11LateErrors& late, unsigned long first);
// The first error caught since the last take (its code, the request's serial), or 0.
int takeLateError(X11LateErrors& late, unsigned long* serial);

}  // namespace w32
