// The game controllers: opened as SDL finds them plugged in (its mapping database, and
// SDL_GAMECONTROLLERCONFIG, name their buttons), closed as they go; the keys they hold go to the
// windows merged with the keyboard's (key_holders.h), as the pad's key table says (pad_keys.h).
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "input/key_holders.h"
#include "input/pad_keys.h"

namespace w32 {

struct Pad {
    SDL_JoystickID id;
    SDL_GameController* controller;
    PadInputs held;
    int stickX;
    int stickY;
};

// The pads plugged in, and the keys they and the keyboard hold.
struct Gamepads {
    std::vector<Pad> pads;
    KeyHolders holders;
    RepeatTiming desktopRepeat;  // the keyboard's auto-repeat, which the keys a pad holds follow
};

// SDL's game controllers, started after the video and on their own: when they cannot start, the
// game plays on without pads.
void startGamepads(Gamepads* gamepads);

// A key event of the keyboard, as the merge passes it on.
void keyboardKeyInput(Gamepads& gamepads, const KeyEvent& key);

// A controller's event (plugged in, unplugged, remapped, a button, an axis); any other event is
// left alone.
void handlePadEvent(Gamepads& gamepads, const SDL_Event& event);

// How long the pump may wait for events: timeoutMs, cut to the next repeat of a key a pad holds.
int padWaitMs(const Gamepads& gamepads, int timeoutMs);
// The repeats of the keys the pads hold that are due now.
void sendPadRepeats(Gamepads& gamepads);

}  // namespace w32
