// The keys as xkbcommon tells them (the compositor's key codes, evdev's, and the layout's
// symbols) in SDL's terms, which the key table (input/keys.h) reads.
#pragma once
#include <SDL.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>

namespace w32 {

// The key's place: SDL_SCANCODE_UNKNOWN for a key of no place the game's table needs.
SDL_Scancode scancodeOfKey(std::uint32_t evdevCode);
// The key's symbol in the layout (its first level): Latin letters and digits as SDL's lowercase
// characters, the named keys as SDL's; any other by its place.
SDL_Keycode keycodeOfSymbol(xkb_keysym_t symbol, SDL_Scancode place);

}  // namespace w32
