// The SDL back end's record of a window, made with the window: every call about it reads this,
// and nothing asks again which display it is on.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "x11_present.h"

namespace w32 {

struct HostWindow {
    std::uint32_t id;  // SDL's window id: the number the API knows the window by
    SDL_Window* window;
    X11Output x11;        // on the X11 driver, the window as a frame presented straight needs it
    SDL_Surface* shadow;  // a 32-bit XRGB stand-in for a window surface of another format,
                          // converted at present; null until one is needed
};

}  // namespace w32
