// Within the X11 room: what the events tell the straight present (x11/present.cpp), and the
// window's graphics context, which every present of a window uses.
#pragma once
#include <X11/Xlib.h>

#include "x11/display.h"

namespace w32 {

// The server read a block (MIT-SHM's completion event): the block is free of that put.
void noteX11Completion(X11Display& display, const XEvent& event);
// The window's graphics context, made at its first use; false when the server gives none.
bool haveGc(X11Window& window);

}  // namespace w32
