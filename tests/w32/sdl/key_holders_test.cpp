// The keyboard and the pads holding keys together, and the pads' repeats, as plain values on a
// clock the test sets.
#include <gtest/gtest.h>

#include <map>

#include "key_holders.h"

namespace {

constexpr LPARAM ALT = LPARAM{1} << 29;
constexpr LPARAM WAS_DOWN = LPARAM{1} << 30;
constexpr LPARAM RELEASE = LPARAM{1} << 31;
constexpr LPARAM PRESS_DATA = 1;
constexpr LPARAM REPEAT_DATA = 1 | WAS_DOWN;
constexpr LPARAM RELEASE_DATA = 1 | WAS_DOWN | RELEASE;

enum class By { keyboard, pad };

struct Step {
    const char* what;
    By by;
    WPARAM key;
    UINT message;  // the keyboard's message; for a pad WM_KEYDOWN (it began holding) or WM_KEYUP
    LPARAM data;   // the keyboard's key data
    UINT passed;   // the message that goes on to the window, 0 for none
    LPARAM passedData;
};

bool isPress(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }

TEST(KeyHolders, AKeyIsDownWhileTheKeyboardOrAnyPadHoldsIt)
{
    const Step steps[] = {
        {"keyboard alone: its messages go on as they are", By::keyboard, VK_LEFT, WM_KEYDOWN, PRESS_DATA, WM_KEYDOWN,
         PRESS_DATA},
        {"", By::keyboard, VK_LEFT, WM_KEYDOWN, REPEAT_DATA, WM_KEYDOWN, REPEAT_DATA},
        {"", By::keyboard, VK_LEFT, WM_KEYUP, RELEASE_DATA, WM_KEYUP, RELEASE_DATA},
        {"a system key too", By::keyboard, 'X', WM_SYSKEYDOWN, PRESS_DATA | ALT, WM_SYSKEYDOWN, PRESS_DATA | ALT},
        {"", By::keyboard, 'X', WM_SYSKEYUP, RELEASE_DATA | ALT, WM_SYSKEYUP, RELEASE_DATA | ALT},
        {"a release of a key nothing held, as before", By::keyboard, 'Q', WM_KEYUP, RELEASE_DATA, WM_KEYUP,
         RELEASE_DATA},

        {"keyboard first, then a pad: one press", By::keyboard, VK_UP, WM_KEYDOWN, PRESS_DATA, WM_KEYDOWN, PRESS_DATA},
        {"", By::pad, VK_UP, WM_KEYDOWN, 0, 0, 0},
        {"the keyboard's repeats stop while a pad holds the key", By::keyboard, VK_UP, WM_KEYDOWN, REPEAT_DATA, 0, 0},
        {"the keyboard lets go, the pad holds on", By::keyboard, VK_UP, WM_KEYUP, RELEASE_DATA, 0, 0},
        {"the pad's is the last release", By::pad, VK_UP, WM_KEYUP, 0, WM_KEYUP, RELEASE_DATA},

        {"pad first, then the keyboard", By::pad, VK_RIGHT, WM_KEYDOWN, 0, WM_KEYDOWN, PRESS_DATA},
        {"", By::keyboard, VK_RIGHT, WM_KEYDOWN, PRESS_DATA, 0, 0},
        {"the pad lets go, the keyboard holds on", By::pad, VK_RIGHT, WM_KEYUP, 0, 0, 0},
        {"the keyboard's repeats go on again", By::keyboard, VK_RIGHT, WM_KEYDOWN, REPEAT_DATA, WM_KEYDOWN,
         REPEAT_DATA},
        {"the keyboard's is the last release", By::keyboard, VK_RIGHT, WM_KEYUP, RELEASE_DATA, WM_KEYUP, RELEASE_DATA},

        {"two pads hold one key", By::pad, VK_SPACE, WM_KEYDOWN, 0, WM_KEYDOWN, PRESS_DATA},
        {"", By::pad, VK_SPACE, WM_KEYDOWN, 0, 0, 0},
        {"keys apart stay apart", By::keyboard, VK_DOWN, WM_KEYDOWN, PRESS_DATA, WM_KEYDOWN, PRESS_DATA},
        {"", By::pad, VK_SPACE, WM_KEYUP, 0, 0, 0},
        {"", By::pad, VK_SPACE, WM_KEYUP, 0, WM_KEYUP, RELEASE_DATA},
        {"a pad's release of a key no pad holds", By::pad, VK_SPACE, WM_KEYUP, 0, 0, 0},
        {"", By::pad, VK_DOWN, WM_KEYUP, 0, 0, 0},
        {"", By::keyboard, VK_DOWN, WM_KEYUP, RELEASE_DATA, WM_KEYUP, RELEASE_DATA},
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
        SCOPED_TRACE(testing::Message() << part << ": key " << step.key << " message " << step.message);
        w32::KeyMessage passed{};
        if (step.by == By::keyboard) {
            passed = w32::keyboardKey(&holders, {step.message, step.key, step.data});
            keyboardHolds[step.key] = isPress(step.message);
        } else {
            const bool down = step.message == WM_KEYDOWN;
            passed = w32::padKey(&holders, step.key, down, nullptr, 0);
            if (down) ++padsHolding[step.key];
            if (!down && padsHolding[step.key] > 0) --padsHolding[step.key];
        }
        if (step.passed == 0) {
            EXPECT_EQ(passed.virtualKey, 0u);
        } else {
            EXPECT_EQ(passed.virtualKey, step.key);
            EXPECT_EQ(passed.message, step.passed);
            EXPECT_EQ(passed.keyData, step.passedData);
            keyState[step.key] = isPress(passed.message);
        }
        EXPECT_EQ(keyState[step.key], keyboardHolds[step.key] || padsHolding[step.key] > 0);
    }
    for (const auto& [key, down] : keyState) EXPECT_FALSE(down) << "key " << key << " left down";
}

TEST(KeyHolders, KeysOffTheTableGoOnUntouched)
{
    w32::KeyHolders holders = {};
    const w32::KeyMessage none = {0, 0, 0};
    const w32::KeyMessage passed = w32::keyboardKey(&holders, none);
    EXPECT_EQ(passed.virtualKey, 0u);
    const w32::KeyMessage wide = {WM_KEYDOWN, 0x1234, PRESS_DATA};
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
        for (w32::KeyMessage repeat = w32::takePadRepeat(holders, now); repeat.virtualKey != 0;
             repeat = w32::takePadRepeat(holders, now)) {
            EXPECT_EQ(repeat.message, static_cast<UINT>(WM_KEYDOWN));
            EXPECT_EQ(repeat.virtualKey, static_cast<WPARAM>(VK_SPACE));
            EXPECT_EQ(repeat.keyData, REPEAT_DATA);
            ++repeats;
        }
    }
    EXPECT_EQ(w32::padKey(holders, VK_SPACE, false, nullptr, releaseMs).message, static_cast<UINT>(WM_KEYUP));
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
        const w32::KeyMessage press = w32::padKey(&holders, VK_SPACE, true, &c.timing, start);
        EXPECT_EQ(press.message, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(press.keyData, PRESS_DATA);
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
        const w32::KeyMessage message = w32::takePadRepeat(&holders, take.now);
        EXPECT_EQ(message.virtualKey != 0, take.repeat);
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
    EXPECT_EQ(w32::keyboardKey(&holders, {WM_KEYDOWN, VK_SPACE, PRESS_DATA}).virtualKey, 0u);
    EXPECT_EQ(w32::msToPadRepeat(holders, 1200), 460);
    // Other keys held or let go on the pad leave the repeats alone.
    w32::padKey(&holders, VK_UP, true, nullptr, 1300);
    w32::keyboardKey(&holders, {WM_KEYDOWN, VK_LEFT, PRESS_DATA});
    w32::padKey(&holders, VK_UP, false, nullptr, 1400);
    EXPECT_EQ(w32::msToPadRepeat(holders, 1400), 260);
    EXPECT_NE(w32::takePadRepeat(&holders, 1660).virtualKey, 0u);
    EXPECT_EQ(w32::keyboardKey(&holders, {WM_KEYDOWN, VK_SPACE, REPEAT_DATA}).virtualKey, 0u)
        << "the keyboard's repeat would be a second stream";
    // The first pad lets go: the second still holds it, and the repeats go on.
    EXPECT_EQ(w32::padKey(&holders, VK_SPACE, false, nullptr, 1670).virtualKey, 0u);
    EXPECT_EQ(w32::msToPadRepeat(holders, 1670), 30);
    // The last pad lets go: the keyboard holds it still, and times its repeats itself again.
    EXPECT_EQ(w32::padKey(&holders, VK_SPACE, false, nullptr, 1680).virtualKey, 0u);
    EXPECT_EQ(w32::msToPadRepeat(holders, 1680), -1);
    EXPECT_EQ(w32::takePadRepeat(&holders, 5000).virtualKey, 0u);
    EXPECT_EQ(w32::keyboardKey(&holders, {WM_KEYDOWN, VK_SPACE, REPEAT_DATA}).virtualKey,
              static_cast<WPARAM>(VK_SPACE));
}

TEST(KeyHolders, KeysThatDoNotRepeatOnAPadNeverFallDue)
{
    w32::KeyHolders holders = {};
    w32::padKey(&holders, VK_RETURN, true, nullptr, 1000);
    EXPECT_EQ(w32::msToPadRepeat(holders, 1000), -1);
    EXPECT_EQ(w32::takePadRepeat(&holders, 100000).virtualKey, 0u);
}

}  // namespace
