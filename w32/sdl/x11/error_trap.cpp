// The trap's handler finds the trap that is open: Xlib's handler takes no data of ours.
#include "x11/error_trap.h"

namespace w32 {
namespace {

X11ErrorTrap* open = nullptr;

int noteError(Display* display, XErrorEvent* error)
{
    // The innermost trap its request was made in.
    X11ErrorTrap* trap = open;
    while (trap != nullptr && !(display == trap->display && error->serial >= trap->firstSerial)) trap = trap->outer;
    if (trap != nullptr) {
        if (trap->errorCode == 0) trap->errorCode = error->error_code;
        return 0;
    }
    // The handler set before the outermost trap.
    X11ErrorTrap* outermost = open;
    while (outermost != nullptr && outermost->outer != nullptr) outermost = outermost->outer;
    const XErrorHandler before = outermost != nullptr ? outermost->before : nullptr;
    return before != nullptr ? before(display, error) : 0;
}

}  // namespace

void openTrap(X11ErrorTrap* trap, Display* display)
{
    *trap = {display, NextRequest(display), 0, nullptr, open};
    trap->before = XSetErrorHandler(noteError);
    open = trap;
}

int closeTrap(X11ErrorTrap* trap)
{
    XSync(trap->display, False);
    XSetErrorHandler(trap->before);
    open = trap->outer;
    return trap->errorCode;
}

}  // namespace w32
