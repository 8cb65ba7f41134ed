// Within the X11 room: what the events tell the straight present (x11/present.cpp).
#pragma once
#include <X11/Xlib.h>

#include "x11/display.h"

namespace w32 {

// The server read a block (MIT-SHM's completion event): the block is free of that put.
void noteX11Completion(X11Display& display, const XEvent& event);

}  // namespace w32
