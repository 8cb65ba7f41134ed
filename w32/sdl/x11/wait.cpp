// The wait on the X connection, in place of SDL's.
#include "x11/wait.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>

namespace w32 {
namespace {

bool pumpNow(std::uint64_t nowMs, X11WaitState* state)
{
    state->lookDueMs = nowMs + X11_LOOK_MS;
    return true;
}

// Xlib's flush also reads the connection, twice: it is left out when no request was made since
// the last one here, or when the server has answered the last request made (waiting for that
// reply sent everything before it).
void flush(Display* display, X11WaitState* state)
{
    const unsigned long next = NextRequest(display);
    if (next == state->flushedBefore || LastKnownRequestProcessed(display) + 1 == next) return;
    XFlush(display);
    state->flushedBefore = next;
}

}  // namespace

bool x11WaitForInput(Display* display, int timeoutMs, std::uint64_t nowMs, X11WaitState* state)
{
    if (nowMs >= state->lookDueMs || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE)
        return pumpNow(nowMs, state);
    // Every reply Xlib waits for moves the events that came before it into its queue, where the
    // connection no longer shows them.
    if (XEventsQueued(display, QueuedAlready) > 0) return pumpNow(nowMs, state);
    // A request still buffered (a present not waited for) must reach the server before the wait.
    flush(display, state);
    const std::uint64_t untilLook = state->lookDueMs - nowMs;
    const int waitMs = timeoutMs > 0 ? static_cast<int>(std::min<std::uint64_t>(timeoutMs, untilLook)) : 0;
    pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    const int ready = poll(&connection, 1, waitMs);
    // Answered early, the look counts from the wait's start: a little sooner, never later.
    if (ready > 0) return pumpNow(nowMs, state);
    // Cut short by the look, the whole wait ran out: the look is due.
    if (ready == 0 && waitMs > 0 && static_cast<std::uint64_t>(waitMs) == untilLook)
        return pumpNow(nowMs + untilLook, state);
    return false;
}

}  // namespace w32
