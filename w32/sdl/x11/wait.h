// Waiting for events on the X display without SDL's pump. Every pump of SDL 2.26 reads its X
// connection, looks at the pads' hot-plug monitor and at the session bus, and its wait pumps
// twice before it polls: at the game's pace that was about 23 failing reads and 10 polls a
// frame. Here the pump runs only when the connection has something, when SDL's own queue holds
// events (made by SDL's calls, or by another thread), and every X11_LOOK_MS for what does not
// come over the connection (a pad plugged in, a focus change SDL holds back).
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

namespace w32 {

// As often as the message loop wakes at the least; well below what anyone notices of a pad
// plugged in.
inline constexpr std::uint64_t X11_LOOK_MS = 100;

// When SDL's pump is due however quiet the connection is (0: at once), and the number the next
// request had at the last flush made here.
struct X11WaitState {
    std::uint64_t lookDueMs;
    unsigned long flushedBefore;
};

// At nowMs (SDL's ticks), waits up to timeoutMs (0: not at all) for something for SDL's pump on
// the display's connection, first sending what is buffered; true when the pump should run now
// (the next look is then due X11_LOOK_MS later). A signal ends the wait early.
bool x11WaitForInput(Display* display, int timeoutMs, std::uint64_t nowMs, X11WaitState* state);

}  // namespace w32
