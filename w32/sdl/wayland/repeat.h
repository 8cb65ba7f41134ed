// The keyboard's auto-repeat on Wayland, which the client times itself from the compositor's
// rate and delay (wl_keyboard.repeat_info): plain values and times in milliseconds, so that it
// is decided the same way under a test's clock.
#pragma once
#include <cstdint>

namespace w32 {

struct KeyRepeat {
    int rate;     // repeats a second; 0: keys do not repeat
    int delayMs;  // from the press to the first repeat
    bool told;    // the compositor has told its rate and delay
    bool on;      // a key is repeating
    std::uint32_t key;
    std::uint64_t nextAt;
};

// Before the compositor tells its own: weston's and sway's defaults, 25 a second after 600 ms.
inline constexpr KeyRepeat DEFAULT_REPEAT = {25, 600, false, false, 0, 0};

// A key that repeats went down: it repeats from now on, in place of any other.
void startRepeat(KeyRepeat* repeat, std::uint32_t key, std::uint64_t now);
// A key went up: the repeat ends if it was that key's.
void stopRepeat(KeyRepeat* repeat, std::uint32_t key);
// How many repeats are due at `now` (at most a few: a stalled pump does not flood the game).
int dueRepeats(KeyRepeat* repeat, std::uint64_t now);
// The wait bounded by the next repeat: at most timeoutMs.
int waitBeforeRepeat(const KeyRepeat& repeat, std::uint64_t now, int timeoutMs);

}  // namespace w32
