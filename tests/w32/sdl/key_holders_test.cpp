// The keyboard and the pads holding keys together, and the pads' repeats, as plain values on a
// clock the test sets.
#include <gtest/gtest.h>

#include <map>

#include "input/key_holders.h"

namespace {

enum class By { keyboard, pad };

// A key event as the steps name it: a press, an auto-repeat or a release (none: no event).
enum class Kind { none, press, repeat, release };

w32::KeyEvent keyEvent(WPARAM key, Kind kind, bool alt = false)
{
    return {0, key, kind != Kind::release, kind == Kind::repeat, alt};
}

Kind kindOf(const w32::KeyEvent& key)
{
    if (key.virtualKey == 0) return Kind::none;
    if (!key.down) return Kind::release;
    return key.repeat ? Kind::repeat : Kind::press;
}

struct Step {
    const char* what;
    By by;
    WPARAM key;
    Kind kind;    // the keyboard's event; for a pad a press (it began holding) or a release
    bool alt;     // the keyboard's event is a system key's
    Kind passed;  // the event that goes on to the window (with the same Alt)
};

TEST(KeyHolders, AKeyIsDownWhileTheKeyboardOrAnyPadHoldsIt)
{
    const Step steps[] = {
        {"keyboard alone: its messages go on as they are", By::keyboard, VK_LEFT, Kind::press, false, Kind::press},
        {"", By::keyboard, VK_LEFT, Kind::repeat, false, Kind::repeat},
        {"", By::keyboard, VK_LEFT, Kind::release, false, Kind::release},
        {"a system key too", By::keyboard, 'X', Kind::press, true, Kind::press},
        {"", By::keyboard, 'X', Kind::release, true, Kind::release},
        {"a release of a key nothing held, as before", By::keyboard, 'Q', Kind::release, false, Kind::release},

        {"keyboard first, then a pad: one press", By::keyboard, VK_UP, Kind::press, false, Kind::press},
        {"", By::pad, VK_UP, Kind::press, false, Kind::none},
        {"the keyboard's repeats stop while a pad holds the key", By::keyboard, VK_UP, Kind::repeat, false, Kind::none},
        {"the keyboard lets go, the pad holds on", By::keyboard, VK_UP, Kind::release, false, Kind::none},
        {"the pad's is the last release", By::pad, VK_UP, Kind::release, false, Kind::release},

        {"pad first, then the keyboard", By::pad, VK_RIGHT, Kind::press, false, Kind::press},
        {"", By::keyboard, VK_RIGHT, Kind::press, false, Kind::none},
        {"the pad lets go, the keyboard holds on", By::pad, VK_RIGHT, Kind::release, false, Kind::none},
        {"the keyboard's repeats go on again", By::keyboard, VK_RIGHT, Kind::repeat, false, Kind::repeat},
        {"the keyboard's is the last release", By::keyboard, VK_RIGHT, Kind::release, false, Kind::release},

        {"two pads hold one key", By::pad, VK_SPACE, Kind::press, false, Kind::press},
        {"", By::pad, VK_SPACE, Kind::press, false, Kind::none},
        {"keys apart stay apart", By::keyboard, VK_DOWN, Kind::press, false, Kind::press},
        {"", By::pad, VK_SPACE, Kind::release, false, Kind::none},
        {"", By::pad, VK_SPACE, Kind::release, false, Kind::release},
        {"a pad's release of a key no pad holds", By::pad, VK_SPACE, Kind::release, false, Kind::none},
        {"", By::pad, VK_DOWN, Kind::release, false, Kind::none},
        {"", By::keyboard, VK_DOWN, Kind::release, false, Kind::release},
    };
    w32::KeyHolders holders = {};
    // The key state as the windows keep it from the messages they take (GetKeyState), and who
    // holds each key as the steps say.
    std::map<WPARAM, bool> keyState;
    std::map<WPARAM, bool> keyboardHolds;
    std::map<WPARAM, int> padsHolding;
    const char* part = "";
    for (const Step& step : steps) {
        if (step.what[0] != '\0') part = step.what;
        SCOPED_TRACE(testing::Message() << part << ": key " << step.key << " kind " << static_cast<int>(step.kind));
        w32::KeyEvent passed{};
        if (step.by == By::keyboard) {
            passed = w32::keyboardKey(&holders, keyEvent(step.key, step.kind, step.alt));
            keyboardHolds[step.key] = step.kind != Kind::release;
        } else {
            const bool down = step.kind == Kind::press;
            passed = w32::padKey(&holders, step.key, down, nullptr, 0);
            if (down) ++padsHolding[step.key];
            if (!down && padsHolding[step.key] > 0) --padsHolding[step.key];
        }
        EXPECT_EQ(kindOf(passed), step.passed);
        if (step.passed != Kind::none) {
            EXPECT_EQ(passed.virtualKey, step.key);
            EXPECT_EQ(passed.alt, step.alt && step.by == By::keyboard);
            keyState[step.key] = passed.down;
        }
        EXPECT_EQ(keyState[step.key], keyboardHolds[step.key] || padsHolding[step.key] > 0);
    }
    for (const auto& [key, down] : keyState) EXPECT_FALSE(down) << "key " << key << " left down";
}

TEST(KeyHolders, KeysOffTheTableGoOnUntouched)
{
    w32::KeyHolders holders = {};
    const w32::KeyEvent passed = w32::keyboardKey(&holders, w32::NO_KEY);
    EXPECT_EQ(passed.virtualKey, 0u);
    const w32::KeyEvent wide = keyEvent(0x1234, Kind::press);
    EXPECT_EQ(w32::keyboardKey(&holders, wide).virtualKey, 0x1234u);
    EXPECT_EQ(w32::padKey(&holders, 0x1234, true, nullptr, 0).virtualKey, 0u);
}

// A pump on the test's clock: it wakes when the holders say the next repeat is due, `lateMs`
// after it, and takes every repeat then due; the pad lets go at releaseMs.
int repeatsUntilRelease(w32::KeyHolders* holders, std::uint64_t startMs, std::uint64_t releaseMs, int lateMs)
{
    int repeats = 0;
    std::uint64_t now = startMs;
    for (;;) {
        const std::int64_t wait = w32::msToPadRepeat(*holders, now);
        if (wait < 0) return repeats;
        now += static_cast<std::uint64_t>(wait) + static_cast<std::uint64_t>(lateMs);
        if (now >= releaseMs) break;
        for (w32::KeyEvent repeat = w32::takePadRepeat(holders, now); repeat.virtualKey != 0;
             repeat = w32::takePadRepeat(holders, now)) {
            EXPECT_EQ(kindOf(repeat), Kind::repeat);
            EXPECT_EQ(repeat.virtualKey, static_cast<WPARAM>(VK_SPACE));
            EXPECT_FALSE(repeat.alt);
            ++repeats;
        }
    }
    EXPECT_EQ(kindOf(w32::padKey(holders, VK_SPACE, false, nullptr, releaseMs)), Kind::release);
    EXPECT_EQ(w32::msToPadRepeat(*holders, releaseMs), -1) << "no repeat after the release";
    return repeats;
}

TEST(KeyHolders, APadsKeyRepeatsAtTheDelayThenAtTheInterval)
{
    struct Case {
        w32::RepeatTiming timing;
        std::uint64_t heldMs;
        int lateMs;  // how long after each due time the pump wakes
        int repeats;
    };
    const Case cases[] = {
        // 660, 700, ..., 1980: the held second and a third.
        {{true, 660, 40}, 2000, 0, 34},
        {{true, 660, 40}, 2000, 7, 34},  // a pump late every time keeps the rhythm all the same
        {{true, 660, 40}, 2000, 39, 33},
        {{true, 660, 40}, 660, 0, 0},  // let go as the first would fall due
        {{true, 660, 40}, 661, 0, 1},
        {{true, 250, 30}, 1000, 0, 25},  // 250, 280, ..., 970
        {{true, 500, 100}, 1000, 3, 5},
        {{false, 660, 40}, 2000, 0, 0},  // the desktop's repeat is off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.timing.delayMs << ", interval " << c.timing.intervalMs
                                        << (c.timing.on ? "" : " (off)") << ", held " << c.heldMs << " ms, late "
                                        << c.lateMs << " ms");
        w32::KeyHolders holders = {};
        const std::uint64_t start = 100000;
        const w32::KeyEvent press = w32::padKey(&holders, VK_SPACE, true, &c.timing, start);
        EXPECT_EQ(kindOf(press), Kind::press);
        EXPECT_FALSE(press.alt);
        EXPECT_EQ(w32::msToPadRepeat(holders, start), c.timing.on ? std::int64_t{c.timing.delayMs} : -1);
        EXPECT_EQ(repeatsUntilRelease(&holders, start, start + c.heldMs, c.lateMs), c.repeats);
    }
}

TEST(KeyHolders, RepeatsKeepTheirRhythmAndGiveOneMessageHoweverLate)
{
    const w32::RepeatTiming timing = {true, 660, 40};
    w32::KeyHolders holders = {};
    w32::padKey(&holders, VK_SPACE, true, &timing, 1000);
    struct Take {
        std::uint64_t now;
        bool repeat;
        std::int64_t waitAfter;
    };
    const Take takes[] = {
        {1000, false, 660}, {1659, false, 1}, {1660, true, 40},
        {1660, false, 40},  {1699, false, 1}, {1703, true, 37},  // late by 3: the next stays on its time
        {1790, true, 30},                                        // three intervals late: one repeat, then the grid
        {1790, false, 30},  {1820, true, 40},
    };
    for (const Take& take : takes) {
        SCOPED_TRACE(take.now);
        const w32::KeyEvent key = w32::takePadRepeat(&holders, take.now);
        EXPECT_EQ(key.virtualKey != 0, take.repeat);
        EXPECT_EQ(w32::msToPadRepeat(holders, take.now), take.waitAfter);
    }
}

TEST(KeyHolders, OneKeyRepeatsOnOneClockWhoeverElseHoldsIt)
{
    const w32::RepeatTiming timing = {true, 660, 40};
    const w32::RepeatTiming other = {true, 100, 10};
    w32::KeyHolders holders = {};
    w32::padKey(&holders, VK_SPACE, true, &timing, 1000);
    // A second pad, and the keyboard, hold it as well: the clock goes on as it was.
    EXPECT_EQ(w32::padKey(&holders, VK_SPACE, true, &other, 1200).virtualKey, 0u);
    EXPECT_EQ(w32::keyboardKey(&holders, keyEvent(VK_SPACE, Kind::press)).virtualKey, 0u);
    EXPECT_EQ(w32::msToPadRepeat(holders, 1200), 460);
    // Other keys held or let go on the pad leave the repeats alone.
    w32::padKey(&holders, VK_UP, true, nullptr, 1300);
    w32::keyboardKey(&holders, keyEvent(VK_LEFT, Kind::press));
    w32::padKey(&holders, VK_UP, false, nullptr, 1400);
    EXPECT_EQ(w32::msToPadRepeat(holders, 1400), 260);
    EXPECT_NE(w32::takePadRepeat(&holders, 1660).virtualKey, 0u);
    EXPECT_EQ(w32::keyboardKey(&holders, keyEvent(VK_SPACE, Kind::repeat)).virtualKey, 0u)
        << "the keyboard's repeat would be a second stream";
    // The first pad lets go: the second still holds it, and the repeats go on.
    EXPECT_EQ(w32::padKey(&holders, VK_SPACE, false, nullptr, 1670).virtualKey, 0u);
    EXPECT_EQ(w32::msToPadRepeat(holders, 1670), 30);
    // The last pad lets go: the keyboard holds it still, and times its repeats itself again.
    EXPECT_EQ(w32::padKey(&holders, VK_SPACE, false, nullptr, 1680).virtualKey, 0u);
    EXPECT_EQ(w32::msToPadRepeat(holders, 1680), -1);
    EXPECT_EQ(w32::takePadRepeat(&holders, 5000).virtualKey, 0u);
    EXPECT_EQ(w32::keyboardKey(&holders, keyEvent(VK_SPACE, Kind::repeat)).virtualKey, static_cast<WPARAM>(VK_SPACE));
}

TEST(KeyHolders, KeysThatDoNotRepeatOnAPadNeverFallDue)
{
    w32::KeyHolders holders = {};
    w32::padKey(&holders, VK_RETURN, true, nullptr, 1000);
    EXPECT_EQ(w32::msToPadRepeat(holders, 1000), -1);
    EXPECT_EQ(w32::takePadRepeat(&holders, 100000).virtualKey, 0u);
}

}  // namespace
