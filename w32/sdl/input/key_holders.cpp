// The keyboard and the pads holding keys together.
#include "input/key_holders.h"

namespace w32 {
namespace {

// A code of 256 or more has no slot: keyboardKey passes such a key on unmerged, padKey drops it.
KeyHold* holdOf(KeyHolders* holders, WPARAM key) { return key < 256 ? &holders->key[key] : nullptr; }

}  // namespace

KeyEvent keyboardKey(KeyHolders* holders, const KeyEvent& key)
{
    KeyHold* hold = holdOf(holders, key.virtualKey);
    if (hold == nullptr || key.virtualKey == 0) return key;
    // Recorded even while a pad holds the key, so that the last pad's release knows whether the
    // keyboard still keeps it down.
    hold->keyboard = key.down;
    return hold->pads == 0 ? key : NO_KEY;
}

KeyEvent padKey(KeyHolders* holders, WPARAM key, bool down, const RepeatTiming* repeat, std::uint64_t nowMs)
{
    KeyHold* hold = holdOf(holders, key);
    if (hold == nullptr) return NO_KEY;
    const bool wasDown = hold->keyboard || hold->pads > 0;
    if (down) {
        // A second pad leaves the running repeat's timing alone.
        if (hold->pads == 0 && repeat != nullptr && repeat->on) {
            hold->repeating = true;
            hold->repeatDueMs = nowMs + repeat->delayMs;
            // takePadRepeat divides by the interval, so 0 becomes 1 here.
            hold->repeatIntervalMs = repeat->intervalMs > 0 ? repeat->intervalMs : 1;
        }
        ++hold->pads;
        return wasDown ? NO_KEY : KeyEvent{0, key, true, false, false};
    }
    // A release with no press counted would wrap the unsigned count to 255.
    if (hold->pads == 0) return NO_KEY;
    if (--hold->pads > 0) return NO_KEY;
    hold->repeating = false;
    return hold->keyboard ? NO_KEY : KeyEvent{0, key, false, false, false};
}

KeyEvent takePadRepeat(KeyHolders* holders, std::uint64_t nowMs)
{
    for (WPARAM key = 0; key < 256; ++key) {
        KeyHold& hold = holders->key[key];
        if (!hold.repeating || hold.repeatDueMs > nowMs) continue;
        const std::uint64_t interval = hold.repeatIntervalMs;
        // Steps past nowMs on the old rhythm: due at 1000 every 40, taken at 1090, the next is
        // 1000 + 40 * 3 = 1120, so a caller looping until NO_KEY comes to an end.
        hold.repeatDueMs += interval * ((nowMs - hold.repeatDueMs) / interval + 1);
        return {0, key, true, true, false};
    }
    return NO_KEY;
}

std::int64_t msToPadRepeat(const KeyHolders& holders, std::uint64_t nowMs)
{
    std::int64_t soonest = -1;
    for (const KeyHold& hold : holders.key) {
        if (!hold.repeating) continue;
        const std::int64_t left =
            hold.repeatDueMs > nowMs ? static_cast<std::int64_t>(hold.repeatDueMs - nowMs) : std::int64_t{0};
        if (soonest < 0 || left < soonest) soonest = left;
    }
    return soonest;
}

}  // namespace w32
