// The SDL back end's record of a window, made with the window: every call about it reads this,
// and nothing asks again which display it is on.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "wayland_present.h"
#include "x11_converted.h"
#include "x11_present.h"

namespace w32 {

struct HostWindow {
    std::uint32_t id;  // SDL's window id: the number the API knows the window by
    SDL_Window* window;
    X11Output x11;          // on the X11 driver, the window as a frame presented straight needs it
    WaylandOutput wayland;  // on the Wayland driver, the window as its frames need it, when they are ours
    SDL_Surface* shadow;    // a 32-bit XRGB stand-in for a window surface of another format,
                            // converted at present; null until one is needed
    // While the window is fullscreen and its picture scaled (x11.scaler): the client area the
    // game sees, the size it had as a window, in a surface of its own.
    SDL_Surface* scaledSurface;
    int windowedWidth;
    int windowedHeight;
    // Where SDL gives the window no surface (a 30-bit X visual): the shadow is the window's
    // client area, converted by us at present; null until then.
    X11Converted* converted;
};

// The window's size or state changed (SDL_WINDOWEVENT_SIZE_CHANGED): a window the window
// manager now shows fullscreen gets its picture scaled, and one it no longer does, not.
void noteWindowChange(std::uint32_t id);
// F11 or Alt+Enter: fullscreen, or back to a window.
void toggleFullscreen(std::uint32_t id);
// After the events: what the compositor's frame callbacks said of each window on Wayland (one
// it stopped asking frames of is minimised, and restored when it asks again).
void settleWaylandWindows();
// The descriptor of the X connection the windows are on, or -1 (no window on X11).
int displayConnection();
// The X display the windows are on, or null (no window on X11).
Display* x11Display();

}  // namespace w32
