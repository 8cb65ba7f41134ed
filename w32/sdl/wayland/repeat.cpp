// The keyboard's auto-repeat on Wayland, as plain values.
#include "wayland/repeat.h"

namespace w32 {
namespace {

// A pump held up longer than this many repeats' time gives them as one burst of this many.
constexpr int MOST_DUE = 3;

}  // namespace

void startRepeat(KeyRepeat* repeat, std::uint32_t key, std::uint64_t now)
{
    repeat->on = repeat->rate > 0;
    repeat->key = key;
    repeat->nextAt = now + static_cast<std::uint64_t>(repeat->delayMs);
}

void stopRepeat(KeyRepeat* repeat, std::uint32_t key)
{
    if (repeat->key == key) repeat->on = false;
}

int dueRepeats(KeyRepeat* repeat, std::uint64_t now)
{
    if (!repeat->on || now < repeat->nextAt) return 0;
    const std::uint64_t interval = 1000 / static_cast<std::uint64_t>(repeat->rate);
    const std::uint64_t step = interval > 0 ? interval : 1;
    const std::uint64_t due = (now - repeat->nextAt) / step + 1;
    repeat->nextAt += due * step;
    return due > MOST_DUE ? MOST_DUE : static_cast<int>(due);
}

int waitBeforeRepeat(const KeyRepeat& repeat, std::uint64_t now, int timeoutMs)
{
    if (!repeat.on) return timeoutMs;
    if (repeat.nextAt <= now) return 0;
    const std::uint64_t left = repeat.nextAt - now;
    return left < static_cast<std::uint64_t>(timeoutMs) ? static_cast<int>(left) : timeoutMs;
}

}  // namespace w32
