// The X11 room's records: one for the display, one for each window on it.
#pragma once
#include <X11/Xlib.h>

#include "block_pool.h"
#include "x11/scale.h"
#include "x11/shm_image.h"
#include "x11/wait.h"
#include "x11/x11.h"

namespace w32 {

// Two blocks a window (the one it shows stays untouched while the next frame is drawn into the
// other), for the game's window and the launcher's.
inline constexpr int X11_SHARED_BLOCKS = 4;

struct X11Display {
    Display* display;  // SDL's connection
    BlockPool* blocks;
    X11SharedImage images[MAX_SHARED_BLOCKS];  // each shared block's image, at its slot
    X11WaitState wait;
    double desktopScale;  // read when the record is made
};

struct X11Converted;

struct X11Window {
    X11Display* display;
    Window window;
    GC gc;             // for the straight present; made at the first
    X11Scaler scaler;  // while fullscreen: the picture scaled to the window (pixmap 0: not scaled)
    int width;         // the window's size, which the scaled picture fills
    int height;
    X11Converted* converted;  // where SDL gives the window no surface; null until needed
    // Where the window was before it went fullscreen (its client area, on the root), for the way
    // back where no window manager restores it.
    bool windowedKnown;
    int windowedX;
    int windowedY;
    int windowedWidth;
    int windowedHeight;
};

}  // namespace w32
