// The X events SDL 2.26 drops or reads too little of, seen as SDL reads them (SDL's system
// events, taken by an event filter and never queued): the Expose events with their areas, kept
// for the windows to put back from their last frames; MIT-SHM's completions, which free the
// blocks; and a focus lost to another client's keyboard grab (FocusOut with NotifyGrab, which
// SDL ignores), which lets go of the keys held as a plain focus loss does.
#pragma once
#include "x11/display.h"

namespace w32 {

// From now on, for every window of the display. Called once, for SDL's connection.
void watchX11Events(X11Display& display);

}  // namespace w32
