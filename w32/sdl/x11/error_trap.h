// The one X error trap. Xlib hands every error to one process-wide handler, so one trap is
// the truth: the errors of the requests made inside it are caught and told, those of earlier
// requests go on to whichever handler was set before. A trap opened inside another (a shared
// image made during a present) catches its own requests' errors; the outer one the rest.
#pragma once
#include <X11/Xlib.h>

#include <utility>

namespace w32 {

struct X11ErrorTrap {
    Display* display;
    unsigned long firstSerial;  // the first request made inside the trap
    int errorCode;              // of the first caught error; 0: none
    XErrorHandler before;
    X11ErrorTrap* outer;  // the trap open when this one opened, or null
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

}  // namespace w32
