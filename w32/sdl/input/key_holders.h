// The keyboard and the pads holding keys together: a key is down while the keyboard or any pad
// holds it, with one key message for its first press and one for its last release; and the
// repeats of a key a pad holds, timed on a clock the caller gives (milliseconds). Plain values,
// no SDL calls.
#pragma once
#include <cstdint>

#include "platform.h"

namespace w32 {

// A held key's auto-repeat as the desktop sets it: the first repeat delayMs after the press,
// then one every intervalMs; none while off.
struct RepeatTiming {
    bool on;
    std::uint32_t delayMs;
    std::uint32_t intervalMs;
};

// For a desktop that does not say: Xvfb's defaults (its -ardelay and -arinterval).
inline constexpr RepeatTiming FALLBACK_REPEAT = {true, 660, 40};

struct KeyHold {
    bool keyboard;
    std::uint8_t pads;  // how many pads hold it
    bool repeating;     // a pad's repeat falls due at repeatDueMs
    std::uint64_t repeatDueMs;
    std::uint32_t repeatIntervalMs;
};

struct KeyHolders {
    KeyHold key[256];
};

// The keyboard's key event as it goes on (a virtual key of 0: none). Unchanged while no pad
// holds the key. While one does, the key is down already: the keyboard's press and release make
// no event, and its auto-repeats are dropped, since the pad times the repeats of what it holds.
KeyEvent keyboardKey(KeyHolders* holders, const KeyEvent& key);

// A pad began (down) or stopped holding the key: a press when nothing held it before, a release
// when nothing holds it after, else none. With a timing that is on, the first pad to hold the key
// starts its repeats; they end when no pad holds it.
KeyEvent padKey(KeyHolders* holders, WPARAM key, bool down, const RepeatTiming* repeat, std::uint64_t nowMs);

// A pad's repeat that is due at nowMs (an auto-repeat press), or none. However late it is taken,
// a repeat is one event, and the repeats after it keep their rhythm.
KeyEvent takePadRepeat(KeyHolders* holders, std::uint64_t nowMs);

// Milliseconds from nowMs until a pad's repeat falls due (0: one is due), or -1 when none will.
std::int64_t msToPadRepeat(const KeyHolders& holders, std::uint64_t nowMs);

}  // namespace w32
