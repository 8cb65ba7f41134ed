// SDL's key events as the key messages of the windows.
#pragma once
#include <SDL.h>

#include "platform.h"

namespace w32 {

// A key event, as much of it as the translation looks at.
struct KeyEvent {
    bool down;
    bool repeat;  // an auto-repeat of a key already down
    SDL_Keycode sym;
    SDL_Scancode scancode;
    Uint16 mod;
};

// WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP with its virtual-key code and key data;
// a virtual key of 0 for keys the subset does not name (no message then).
struct KeyMessage {
    UINT message;
    WPARAM virtualKey;
    LPARAM keyData;
};

// What each keypad key went down as: NumLock may change while it is held, and the release must
// let go of the same key, or an arrow would stay down for good.
struct KeypadHeld {
    WPARAM key[SDL_NUM_SCANCODES];
};

KeyMessage translateKey(const KeyEvent& event, KeypadHeld* keypad);

}  // namespace w32
