// The game controllers: opened as SDL finds them plugged in (its mapping database, and
// SDL_GAMECONTROLLERCONFIG, name their buttons), closed as they go; the keys they hold go to the
// windows merged with the keyboard's (key_holders.h), as the pad's key table says (pad_keys.h).
#pragma once
#include <SDL.h>

#include <cstdint>

#include "keys.h"

namespace w32 {

// SDL's game controllers, started after the video and on their own: when they cannot start, the
// game plays on without pads.
void startGamepads();

// A key message of the keyboard, for the window that has the keyboard, as the merge passes it on.
void keyboardKeyInput(std::uint32_t window, const KeyMessage& message);

// A controller's event (plugged in, unplugged, remapped, a button, an axis); any other event is
// left alone.
void handlePadEvent(const SDL_Event& event);

// How long the pump may wait for events: timeoutMs, cut to the next repeat of a key a pad holds.
int padWaitMs(int timeoutMs);
// The repeats of the keys the pads hold that are due now.
void sendPadRepeats();

}  // namespace w32
