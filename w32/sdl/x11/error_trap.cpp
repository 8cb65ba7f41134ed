// The trap's handler finds the trap that is open and the requests checked later: Xlib's handler
// takes no data of ours. It is set once and stays.
#include "x11/error_trap.h"

namespace w32 {
namespace {

struct Handling {
    X11ErrorTrap* open;
    X11LateErrors* late;
    XErrorHandler before;  // the handler that was set when ours first was
    bool set;
};
Handling handling = {nullptr, nullptr, nullptr, false};

bool isLate(const X11LateErrors* late, Display* display, unsigned long serial)
{
    if (late == nullptr || late->display != display) return false;
    for (int i = 0; i < late->count; ++i) {
        if (serial >= late->pending[i].first && serial < late->pending[i].end) return true;
    }
    return false;
}

int noteError(Display* display, XErrorEvent* error)
{
    // The innermost open trap its request was made in.
    X11ErrorTrap* trap = handling.open;
    while (trap != nullptr && !(display == trap->display && error->serial >= trap->firstSerial)) trap = trap->outer;
    if (trap != nullptr) {
        if (trap->errorCode == 0) trap->errorCode = error->error_code;
        return 0;
    }
    if (X11LateErrors* late = handling.late; isLate(late, display, error->serial)) {
        if (late->errorCode == 0) {
            late->errorCode = error->error_code;
            late->errorSerial = error->serial;
        }
        return 0;
    }
    return handling.before != nullptr ? handling.before(display, error) : 0;
}

void setHandler()
{
    // Another handler set meanwhile (SDL sets its own around some of its calls, and puts ours back
    // after) would be passed over: ours is set again, and that one becomes the one before.
    const XErrorHandler was = XSetErrorHandler(noteError);
    if (!handling.set || was != noteError) handling.before = was;
    handling.set = true;
}

}  // namespace

void openTrap(X11ErrorTrap* trap, Display* display)
{
    *trap = {display, NextRequest(display), 0, handling.open};
    setHandler();
    handling.open = trap;
}

int closeTrap(X11ErrorTrap* trap)
{
    XSync(trap->display, False);
    handling.open = trap->outer;
    return trap->errorCode;
}

void watchLateErrors(X11LateErrors* late, Display* display)
{
    *late = {display, {}, 0, 0, 0};
    setHandler();
    handling.late = late;
}

bool roomForLateRequests(X11LateErrors& late)
{
    // Those the server has done are told already, when they failed.
    const unsigned long done = LastKnownRequestProcessed(late.display);
    int kept = 0;
    for (int i = 0; i < late.count; ++i) {
        if (late.pending[i].end - 1 > done) late.pending[kept++] = late.pending[i];
    }
    late.count = kept;
    return late.count < X11_LATE_REQUESTS;
}

void noteLateRequests(X11LateErrors& late, unsigned long first)
{
    if (late.count < X11_LATE_REQUESTS) late.pending[late.count++] = {first, NextRequest(late.display)};
}

int takeLateError(X11LateErrors& late, unsigned long* serial)
{
    const int code = late.errorCode;
    *serial = late.errorSerial;
    late.errorCode = 0;
    return code;
}

}  // namespace w32
