// The end of the game when the X connection breaks: in place of Xlib's own line (which names
// neither the game nor, plainly, what happened), the game's line of a display that went away.
#include <X11/Xlib.h>

#include "display_gone.h"
#include "x11/x11.h"

namespace w32 {
namespace {

// Xlib calls it once the connection is lost, and ends the process itself if it returns.
int connectionLost(Display* display) { endGameDisplayGone(DisplayString(display)); }

}  // namespace

void endGameWhenX11Goes() { XSetIOErrorHandler(connectionLost); }

}  // namespace w32
