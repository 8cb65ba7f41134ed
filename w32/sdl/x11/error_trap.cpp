// The trap's handler finds the trap that is open: Xlib's handler takes no data of ours.
#include "x11/error_trap.h"

namespace w32 {
namespace {

X11ErrorTrap* open = nullptr;

int noteError(Display* display, XErrorEvent* error)
{
    if (open != nullptr && display == open->display && error->serial >= open->firstSerial) {
        if (open->errorCode == 0) open->errorCode = error->error_code;
        return 0;
    }
    const XErrorHandler before = open != nullptr ? open->before : nullptr;
    return before != nullptr ? before(display, error) : 0;
}

}  // namespace

void openTrap(X11ErrorTrap* trap, Display* display)
{
    *trap = {display, NextRequest(display), 0, nullptr};
    trap->before = XSetErrorHandler(noteError);
    open = trap;
}

int closeTrap(X11ErrorTrap* trap)
{
    XSync(trap->display, False);
    XSetErrorHandler(trap->before);
    open = nullptr;
    return trap->errorCode;
}

}  // namespace w32
