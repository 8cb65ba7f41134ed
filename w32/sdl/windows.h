// The SDL back end's record of a window, made with it: every call about it reads this. Its X11
// or Wayland side, where it has one, is that room's own record.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "block_pool.h"

namespace w32 {

struct X11Window;
struct WaylandWindow;

struct SdlWindow {
    std::uint32_t id;  // SDL's window id: the number the API knows the window by
    SDL_Window* window;
    X11Window* x11;          // on X11: the window as the presents of ours need it
    WaylandWindow* wayland;  // on Wayland, when its frames are ours
    ShownFrame shown;        // what it shows straight from a shared block, its surface behind
    SDL_Surface* shadow;     // a 32-bit XRGB stand-in for a window surface of another format,
                             // converted at present; where SDL gives no surface (a 30-bit X
                             // visual), the client area itself. Null until needed.
    // The client area the game asked for, which it keeps seeing fullscreen and at every scale.
    int designWidth;
    int designHeight;
    // The desktop's scale the window is shown at (1: unscaled); above 1 only where the display
    // can scale its picture.
    double scale;
    // While the picture is scaled (fullscreen, or at a scale above 1): the client area the game
    // sees, in a surface of its own.
    SDL_Surface* scaledSurface;
    bool scaledToFill;  // the scaled picture fills the window (fullscreen), rather than at its corner
    bool presented;     // a frame reached it: what is uncovered can be put back from the last one
};

// The window's size or state changed (SDL_WINDOWEVENT_SIZE_CHANGED): a window now shown
// fullscreen gets its picture scaled to fill it, one no longer fullscreen is scaled at the
// desktop's scale again (or not at all at scale 1), and a resized one at a scale above 1 shows a
// client area of its new size over the scale.
void noteWindowChange(std::uint32_t id);
// F11 or Alt+Enter: fullscreen, or back to a window.
void toggleFullscreen(std::uint32_t id);
// Whether SDL's exposures of the window are the back end's to put back from the last frame
// (settleExposures); the others ask for a paint.
bool putsBackExposures(std::uint32_t id);
// After the events: what was uncovered of each window put back from the last frame it was
// presented, with no paint asked; a window that has none to put back is painted anew.
void settleExposures();
// After the events: what the compositor's frame callbacks said of each window on Wayland (one
// it stopped asking frames of is minimised, and restored when it asks again).
void settleWaylandWindows();

}  // namespace w32
