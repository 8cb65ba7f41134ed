// The keyboard and the pads holding keys together.
#include "key_holders.h"

namespace w32 {
namespace {

constexpr LPARAM WAS_DOWN = LPARAM{1} << 30;
constexpr LPARAM RELEASE = LPARAM{1} << 31;
constexpr KeyMessage NONE = {0, 0, 0};

bool isPress(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }

// Null for codes of 256 and up: keyboardKey passes those on unmerged, padKey drops them.
KeyHold* holdOf(KeyHolders* holders, WPARAM key) { return key < 256 ? &holders->key[key] : nullptr; }

}  // namespace

KeyMessage keyboardKey(KeyHolders* holders, const KeyMessage& message)
{
    KeyHold* hold = holdOf(holders, message.virtualKey);
    if (hold == nullptr || message.virtualKey == 0) return message;
    // Recorded even when the message is held back: padKey needs it to tell whether the last pad's
    // release frees the key.
    hold->keyboard = isPress(message.message);
    return hold->pads == 0 ? message : NONE;
}

KeyMessage padKey(KeyHolders* holders, WPARAM key, bool down, const RepeatTiming* repeat, std::uint64_t nowMs)
{
    KeyHold* hold = holdOf(holders, key);
    if (hold == nullptr) return NONE;
    const bool wasDown = hold->keyboard || hold->pads > 0;
    if (down) {
        if (hold->pads == 0 && repeat != nullptr && repeat->on) {
            hold->repeating = true;
            hold->repeatDueMs = nowMs + repeat->delayMs;
            // At least 1, because takePadRepeat divides by it.
            hold->repeatIntervalMs = repeat->intervalMs > 0 ? repeat->intervalMs : 1;
        }
        ++hold->pads;
        return wasDown ? NONE : KeyMessage{WM_KEYDOWN, key, 1};
    }
    // A release with no press counted changes nothing, so the unsigned count cannot wrap.
    if (hold->pads == 0) return NONE;
    if (--hold->pads > 0) return NONE;
    hold->repeating = false;
    return hold->keyboard ? NONE : KeyMessage{WM_KEYUP, key, 1 | WAS_DOWN | RELEASE};
}

// Hands out one key per call, lowest code first, so the caller asks again until none is left; each
// repeat taken moves past nowMs, which ends that loop.
KeyMessage takePadRepeat(KeyHolders* holders, std::uint64_t nowMs)
{
    for (WPARAM key = 0; key < 256; ++key) {
        KeyHold& hold = holders->key[key];
        if (!hold.repeating || hold.repeatDueMs > nowMs) continue;
        const std::uint64_t interval = hold.repeatIntervalMs;
        // Skips missed intervals: due at 1000 with interval 40 and taken at 1090, it adds 40 * (90
        // / 40 + 1) = 120, so the next is due at 1120.
        hold.repeatDueMs += interval * ((nowMs - hold.repeatDueMs) / interval + 1);
        return {WM_KEYDOWN, key, 1 | WAS_DOWN};
    }
    return NONE;
}

std::int64_t msToPadRepeat(const KeyHolders& holders, std::uint64_t nowMs)
{
    std::int64_t soonest = -1;
    for (const KeyHold& hold : holders.key) {
        if (!hold.repeating) continue;
        const std::int64_t left =
            hold.repeatDueMs > nowMs ? static_cast<std::int64_t>(hold.repeatDueMs - nowMs) : std::int64_t{0};
        // A negative soonest means no repeating key was seen yet.
        if (soonest < 0 || left < soonest) soonest = left;
    }
    return soonest;
}

}  // namespace w32
