// The X server's keyboard auto-repeat, for the keys a pad holds to repeat as held keys do.
#pragma once
#include "key_holders.h"

namespace w32 {

// The server's auto-repeat controls on the display DISPLAY names: on or off, the delay and the
// interval. False, with the timing unchanged, when the display cannot be reached or has no XKB.
bool readX11Repeat(RepeatTiming* timing);

}  // namespace w32
