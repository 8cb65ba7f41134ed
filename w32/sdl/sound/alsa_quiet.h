// ALSA's own error lines on a machine without a sound card, where the game plays on in silence.
#pragma once

namespace w32 {

// Before SDL's audio starts: when SDL may open ALSA, the machine has no sound card and no device
// is named (AUDIODEV), ALSA's error lines are kept off stderr for the rest of the process. A
// device named but missing is still ALSA's to explain.
void quietAlsaWithoutCard();

// Whether SDL may open ALSA, from SDL_AUDIODRIVER (null when unset): its own order tries ALSA.
bool mayOpenAlsa(const char* audioDriver);

}  // namespace w32
