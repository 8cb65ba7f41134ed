// The X11 room's records: one for the display, one for each window on it.
#pragma once
#include <X11/Xlib.h>

#include <vector>

#include "block_pool.h"
#include "x11/error_trap.h"
#include "x11/scale.h"
#include "x11/shm_image.h"
#include "x11/wait.h"
#include "x11/x11.h"

namespace w32 {

// Every slot: a window shows one block and draws into another, and while the server has not
// yet told that it read a block (a slow link), the next frames take the others.
inline constexpr int X11_SHARED_BLOCKS = MAX_SHARED_BLOCKS;

// A put of a shared block the server has not yet told done (its completion event).
struct X11Put {
    unsigned long serial;
    int block;
};
inline constexpr int X11_PUTS_IN_FLIGHT = 16;

struct X11Display {
    Display* display;  // SDL's connection
    BlockPool* blocks;
    X11SharedImage images[MAX_SHARED_BLOCKS];  // each shared block's image, at its slot
    X11WaitState wait;
    std::vector<X11Window*> windows;
    int completionType;               // the event type of MIT-SHM's completion; 0 until a block is made
    X11Put puts[X11_PUTS_IN_FLIGHT];  // oldest first
    int putCount;
    X11LateErrors late;   // the puts' errors, which come after them
    double desktopScale;  // read when the record is made
};

struct X11Converted;

struct X11Window {
    X11Display* display;
    Window window;
    GC gc;             // for the straight present; made at the first
    X11Scaler scaler;  // while scaled: fullscreen, or at the desktop's scale
    int width;         // the window's size, which the scaled picture fills
    int height;
    X11Converted* converted;  // where SDL gives the window no surface; null until needed
    X11Area exposed;          // uncovered since the last look, to be put back from the last frame
    Visual* visual;           // the window's visual and depth, read at the first block made
    int depth;
    bool lackedBlock;  // a back buffer was asked for while every block was still read by the server
    // Where the window was before it went fullscreen (its client area, on the root), for the way
    // back where no window manager restores it.
    bool windowedKnown;
    int windowedX;
    int windowedY;
    int windowedWidth;
    int windowedHeight;
};

}  // namespace w32
