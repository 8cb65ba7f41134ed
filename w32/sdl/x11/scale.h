// The game's picture shown scaled on X: at the desktop's scale in a window (as logical pixels, at
// the window's top-left), and fullscreen (filling the screen, its aspect kept, centred between
// black bars). The game's client area, its input and its frame stay what they are unscaled.
//
// How: we scale the picture, crisp at any ratio (x11/sharp_scale.h: nearest at a whole ratio,
// each pixel an N x N block; at others mixes only at the pixels' edges), into a shared-memory
// image of the scaled size, which the server only copies. Where that image cannot be had (no
// MIT-SHM, a screen deeper than 24 bits) the server scales with XRender, from a pixmap the frame
// is put into: nearest at a whole ratio, else the same kind of picture in two passes (nearest to
// the next whole multiple, then bilinear down). The bars are the window's background, black while
// the picture is scaled: cleared once when the picture's place changes, and by the server itself
// where the window is exposed. docs/benchmark.md has the figures of each way.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>

#include "platform.h"

#include <cstdint>

#include "x11/sharp_scale.h"
#include "x11/shm_image.h"

namespace w32 {

// Where the picture of width x height goes in a window of windowWidth x windowHeight.
struct ScaledPlace {
    int x;
    int y;
    int width;
    int height;
};
// Fullscreen: as large as it fits, its aspect kept, centred.
ScaledPlace scaledPlace(int width, int height, int windowWidth, int windowHeight);
// In a window at the desktop's scale: at the top-left, `scale` times its size.
ScaledPlace placeAtScale(int width, int height, double scale);
// Whether the place is the picture made whole times larger, the same on both sides.
bool isWholeRatio(int width, int height, const ScaledPlace& place);

// How the picture is scaled.
enum class ScaleWay {
    nearest,   // the server, XRender's nearest filter
    bilinear,  // the server, XRender's bilinear filter (soft: only for comparison)
    twoPass,   // the server: nearest to the next whole multiple, then bilinear down
    ours,      // we, sharp (x11/sharp_scale.h), into a shared image the server copies
};
// Which ways are taken: the default (ours; where it cannot be had, nearest at whole ratios and
// the two passes at others), or one way for every ratio (for the benchmark's comparison).
enum class ScaleChoice { best, nearest, bilinear, twoPass, ours };
// VORLAPINE_SCALER's value: "nearest", "bilinear", "two-pass" or "ours"; anything else: best.
ScaleChoice scaleChoiceOf(const char* value);

// The server's side of a scaled picture of a window: null members while the window is not scaled.
struct X11Scaler {
    Pixmap pixmap;   // width x height, 24 bits deep: the frame as it arrives (the server's ways)
    Picture source;  // over the pixmap, with the transform of the last place
    Picture target;  // over the window
    GC gc;           // for puts into the pixmap
    Visual* visual;  // the window's
    int depth;       // the pixmap's: 0x00RRGGBB words, as our pixels are
    bool ourRows;    // the window's pixels are 0x00RRGGBB words: our own scale can be put on it
    int width;       // the picture's size: the client area the game sees
    int height;
    bool fill;     // fullscreen: filling the window, centred; else at the top-left at `scale`
    double scale;  // in a window
    ScaleChoice choice;
    ScaledPlace place;  // where the last frame went; width 0 before the first
    int windowWidth;    // the window's size then
    int windowHeight;
    ScaleWay way;  // how the last frame was scaled
    // The two passes: the picture `factor` times larger, by nearest.
    Pixmap larger;
    Picture largerPicture;
    int factor;
    // Our own: the scaled picture in shared memory.
    X11SharedImage image;
    bool imageRefused;  // it could not be had once: not asked again
    SharpScaler* sharp;
};

// Whether the window manager shows the window fullscreen (_NET_WM_STATE_FULLSCREEN).
bool windowManagerShowsFullscreen(Display* display, Window window);
// Asks the window manager to show the window fullscreen, or no longer; nothing happens without one.
void askWindowManagerForFullscreen(Display* display, Window window, bool fullscreen);
// Whether a window manager runs on the screen: one owns WM_Sn (ICCCM), or the window that
// _NET_SUPPORTING_WM_CHECK names is there and names itself (EWMH).
bool windowManagerRuns(Display* display, int screen);
// Without a window manager: the window's own _NET_WM_STATE says fullscreen, or no longer.
void markFullscreen(Display* display, Window window, bool fullscreen);

// Makes the server's side for a picture of width x height, filling the window (fullscreen) or
// at `scale` at its top-left; false (nothing made) where the display has no XRender, or the
// window's pixels are neither 0x00RRGGBB words nor deeper than 24 bits: the picture then stays
// unscaled, at the window's corner. The window's background is black while scaled.
bool startScaling(Display* display, Window window, int width, int height, bool fill, double scale, X11Scaler* scaler);
void stopScaling(Display* display, Window window, X11Scaler* scaler);
bool isScaling(const X11Scaler& scaler);

// Puts the frame (of the picture's size; another is not put) on the window, scaled to its place
// in a window of windowWidth x windowHeight (the bars cleared when the place changed); `shared`,
// when not null, is the shared image the frame's pixels live in. Whoever calls it waits for the
// server after it (XSync), as for every present.
void presentScaled(Display* display, Window window, GC windowGc, X11Scaler& scaler, const SharedFrame& frame,
                   XImage* shared, int windowWidth, int windowHeight);

}  // namespace w32
