// The windows mapped on X within a bound. SDL's ShowWindow asks for the map and then waits for
// the server's MapNotify with no time limit; a window manager that loses the request (openbox
// does with one that comes while it starts) leaves the window unmapped and the game waiting for
// ever, with nothing on the screen.
#pragma once
#include <X11/Xlib.h>

namespace w32 {

// Before SDL shows a window on X: maps it and waits for its MapNotify, asking again while none
// comes. The MapNotify is taken, as SDL's own wait takes it, and every other event stays queued;
// SDL's ShowWindow then finds the window mapped and does not wait. Should the window still be
// unmapped after a few seconds, the process ends with code 1 after one line on stderr.
void mapWithinBound(Display* display, Window window);

}  // namespace w32
