// A fullscreen window on X shows the game's picture scaled to fill the screen, its aspect kept,
// centred between black bars. The display does the scaling (XRender: the frame in a pixmap, a
// Picture over it with a scaling transform and a smooth filter, composited onto the window), so
// the game's client area, its input and its frame stay what they are in a window.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

namespace w32 {

// Where the picture of width x height goes in a window of windowWidth x windowHeight.
struct ScaledPlace {
    int x;
    int y;
    int width;
    int height;
};
ScaledPlace scaledPlace(int width, int height, int windowWidth, int windowHeight);

// The server's side of a scaled picture of a window: null members while the window is not scaled.
struct X11Scaler {
    Pixmap pixmap;   // width x height, 24 bits deep: the frame as it arrives
    Picture source;  // over the pixmap, with the transform of the last place
    Picture target;  // over the window
    Picture black;   // a solid fill for the bars
    GC gc;           // for puts into the pixmap
    Visual* visual;  // the window's
    int depth;       // the pixmap's: 0x00RRGGBB words, as our pixels are
    int width;       // the picture's size: the client area the game sees
    int height;
    ScaledPlace place;  // where the last frame went
};

// Whether the window manager shows the window fullscreen (_NET_WM_STATE_FULLSCREEN).
bool windowManagerShowsFullscreen(Display* display, Window window);
// Asks the window manager to show the window fullscreen, or no longer; nothing happens without one.
void askWindowManagerForFullscreen(Display* display, Window window, bool fullscreen);

// Makes the server's side for a picture of width x height; false (nothing made) where the
// display has no XRender, or the window's pixels are neither 0x00RRGGBB words nor deeper than
// 24 bits: the picture then stays unscaled, at the window's corner.
bool startScaling(Display* display, Window window, int width, int height, X11Scaler* scaler);
void stopScaling(Display* display, X11Scaler* scaler);

// Composites the pixmap onto the window, scaled to fill it: the bars black. Whoever put the frame
// into the pixmap waits for the server after this (XSync), as for every present.
void compositeScaled(Display* display, X11Scaler& scaler, int windowWidth, int windowHeight);

}  // namespace w32
