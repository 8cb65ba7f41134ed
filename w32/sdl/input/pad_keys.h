// A game controller's buttons and left stick as the keys they hold: the pad's key table, plain
// values with no SDL calls. The D-pad and the stick are the arrows, the south face button is
// Space, Start is Enter.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform.h"

namespace w32 {

// How far the stick goes before it holds a direction, of the 32767 of its throw: about a quarter,
// so that a stick at rest, or worn, holds nothing.
inline constexpr int STICK_DEAD_ZONE = 8000;

// What one pad holds: a bit for each of SDL's controller buttons, and one for each of the four
// directions the left stick points in.
using PadInputs = std::uint32_t;

// The inputs with the button now down or up; a button SDL does not name changes nothing.
PadInputs withButton(PadInputs held, int button, bool down);
// The inputs with the stick's directions as it points now (x to the right, y down, SDL's axes):
// nothing inside the dead zone; beyond it one direction, or two in the 45-degree sector around
// each diagonal.
PadInputs withStick(PadInputs held, int x, int y);

inline constexpr int PAD_KEY_COUNT = 6;  // the distinct keys of the table

// A key a pad began or stopped holding: several inputs may hold one key (the D-pad and the
// stick both hold the arrows), so it changes only with the first of them and the last.
struct PadKeyChange {
    WPARAM key;
    bool down;
};
struct PadKeyChanges {
    int count;
    PadKeyChange change[PAD_KEY_COUNT];
};

// From what the pad held to what it holds: the releases first, then the presses.
PadKeyChanges padKeyChanges(PadInputs before, PadInputs after);

// True for the keys that repeat while a pad holds them, as a held key does (Space: the fire).
bool repeatsOnPad(WPARAM key);

}  // namespace w32
