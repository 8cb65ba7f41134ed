// The SDL back end's one record of its display, made when the display starts: the windows, the
// shared blocks every present draws from, the records of the platform beneath SDL (X11's made
// with the first window there, since SDL shows its connection only through a window; Wayland's,
// our own connection, at the start), the keyboard's and the pads' state.
#pragma once
#include <memory>
#include <vector>

#include "block_pool.h"
#include "input/gamepad.h"
#include "input/keyboard.h"

namespace w32 {

struct SdlWindow;
struct X11Display;
struct WaylandDisplay;

struct SdlDisplay {
    std::vector<std::unique_ptr<SdlWindow>> windows;
    BlockPool blocks;
    X11Display* x11;          // null: no window on X11 yet
    WaylandDisplay* wayland;  // null: not on Wayland (SDL's video then has the windows)
    Keyboard keyboard;
    Gamepads gamepads;
};

// Made by the start that finds a display; null before, and for good when none was found.
SdlDisplay* sdlDisplay();
SdlDisplay& startSdlDisplay();

// The desktop's keyboard auto-repeat, which the keys a pad holds follow; false, the timing
// unchanged, where the desktop does not tell it.
bool readDesktopRepeat(RepeatTiming* timing);

}  // namespace w32
