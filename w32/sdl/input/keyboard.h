// The keyboard's part of the pump: SDL's key events as the windows' key events, but for the
// keys of the platform's own (F11 and Alt+Enter toggle fullscreen), which the game never sees.
#pragma once
#include <SDL.h>

#include "input/gamepad.h"
#include "input/keys.h"

namespace w32 {

struct Keyboard {
    KeypadHeld keypad;
    // The keys whose press toggled fullscreen, until they are let go.
    bool toggleHeld[SDL_NUM_SCANCODES];
};

// A key of SDL's: the fullscreen toggle, or a key for the windows, merged with the pads' keys.
void handleKeyboardEvent(Keyboard& keyboard, Gamepads& gamepads, const SDL_KeyboardEvent& key);

}  // namespace w32
