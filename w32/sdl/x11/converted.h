// A window on X whose visual SDL gives no window surface for (a 30-bit screen's 10 bits a
// channel): the client area's pixels are ours, in 0x00RRGGBB words as the game draws them, and
// each present converts them into an image of the visual's layout and puts it on the window:
// from shared memory (MIT-SHM) where the server takes it, else through the connection.
#pragma once
#include <X11/Xlib.h>

#include <string>

#include "platform.h"

namespace w32 {

struct X11Converted;

// The converter for the window's visual; null, with the cause in words for the player, when
// its pixels are not 32-bit words of true colour whose channels can be converted to.
X11Converted* startConverting(Display* display, Window window, std::string* failure);
// Converts the pixels and puts them on the window at its corner, then waits for the server to
// have read them; false, with the cause, when the server takes them neither way.
bool presentConverted(X11Converted& converted, const Framebuffer& pixels, std::string* failure);
// Puts the part at (x, y) of the last converted frame back on the window; false when there is
// none, or the server refuses it.
bool reputConverted(X11Converted& converted, int x, int y, int width, int height);
void stopConverting(X11Converted* converted);

}  // namespace w32
