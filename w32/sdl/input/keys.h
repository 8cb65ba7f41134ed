// The key table: SDL's key events as the platform's key events, virtual keys named.
#pragma once
#include <SDL.h>

#include "platform.h"

namespace w32 {

// SDL's key event, as much of it as the translation looks at.
struct SdlKeyEvent {
    bool down;
    bool repeat;  // an auto-repeat of a key already down
    SDL_Keycode sym;
    SDL_Scancode scancode;
    Uint16 mod;
};

// What each keypad key went down as: NumLock may change while it is held, and the release must
// let go of the same key, or an arrow would stay down for good.
struct KeypadHeld {
    WPARAM key[SDL_NUM_SCANCODES];
};

// The key event for no window in particular (window 0); a virtual key of 0 for keys the subset
// does not name (no event then).
KeyEvent translateKey(const SdlKeyEvent& event, KeypadHeld* keypad);

}  // namespace w32
