// Whether the X display's screen lets the game draw: SDL makes its windows at the screen's
// depth, in a TrueColor or DirectColor visual of it where there is one, and our pixels need
// one of 15 bits or more; and whether the server's pixmaps of a depth hold 32-bit words.
#pragma once
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <string>

namespace w32 {

struct ScreenVisual {
    int depth;          // the screen's (its root window's)
    int defaultClass;   // its default visual's class: XCB_VISUAL_CLASS_STATIC_GRAY ... DIRECT_COLOR
    bool colourVisual;  // a TrueColor or DirectColor visual at that depth
};

// Empty when the game can draw on such a screen; else why not, in words for the player.
std::string visualRefusal(const ScreenVisual& screen);
// The same for screen `screenNumber` of a connected display; empty when it cannot be told.
std::string x11VisualRefusal(xcb_connection_t* connection, int screenNumber);

// Whether a ZPixmap of the depth holds 32-bit words, asked of Xlib's list of the server's formats.
bool x11PixmapsHoldWords(Display* display, int depth);

}  // namespace w32
