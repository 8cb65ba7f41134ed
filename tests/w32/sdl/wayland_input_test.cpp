// The Wayland room's plain decisions: the key repeat timed on a virtual clock from the
// compositor's rate and delay, xkbcommon's keys in SDL's terms, and the picture's size
// fullscreen and enlarged for an output's scale.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdint>
#include <vector>

#include "wayland/repeat.h"
#include "wayland/scaling.h"
#include "wayland/xkb_keys.h"

namespace {

using w32::KeyRepeat;

// The compositor's 25 a second after 600 ms, as weston and sway give by default.
KeyRepeat told(int rate, int delayMs) { return {rate, delayMs, true, false, 0, 0}; }

TEST(WaylandKeyRepeat, FollowsTheCompositorsRateAndDelay)
{
    struct Look {
        std::uint64_t at;
        int due;
    };
    struct Case {
        const char* what;
        int rate;
        int delayMs;
        std::vector<Look> looks;  // after the key went down at 1000
    };
    const Case cases[] = {
        {"the first after the delay, then one every 1000 / rate ms",
         25,
         600,
         {{1599, 0}, {1600, 1}, {1639, 0}, {1640, 1}, {1680, 1}}},
        {"a late look gives the repeats missed, a few at most", 25, 600, {{1600, 1}, {1760, 3}, {5000, 3}, {5001, 0}}},
        {"rate 0: no repeat at all", 0, 600, {{1600, 0}, {9000, 0}}},
        {"a fast compositor: 1000 a second is one a millisecond", 1000, 100, {{1100, 1}, {1101, 1}, {1103, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyRepeat repeat = told(c.rate, c.delayMs);
        w32::startRepeat(&repeat, KEY_RIGHT, 1000);
        for (const Look& look : c.looks) EXPECT_EQ(w32::dueRepeats(&repeat, look.at), look.due) << "at " << look.at;
    }
}

TEST(WaylandKeyRepeat, EndsWithItsKeyAndBoundsTheWait)
{
    KeyRepeat repeat = told(25, 600);
    EXPECT_EQ(w32::waitBeforeRepeat(repeat, 0, 500), 500) << "no key repeating: the pump's own wait";
    w32::startRepeat(&repeat, KEY_RIGHT, 1000);
    EXPECT_EQ(w32::waitBeforeRepeat(repeat, 1000, 5000), 600);
    EXPECT_EQ(w32::waitBeforeRepeat(repeat, 1000, 100), 100);
    EXPECT_EQ(w32::waitBeforeRepeat(repeat, 1700, 100), 0) << "overdue: no wait";
    // Another key let go leaves it repeating; its own ends it.
    w32::stopRepeat(&repeat, KEY_LEFT);
    EXPECT_EQ(w32::dueRepeats(&repeat, 1600), 1);
    w32::stopRepeat(&repeat, KEY_RIGHT);
    EXPECT_EQ(w32::dueRepeats(&repeat, 2000), 0);
    EXPECT_EQ(w32::waitBeforeRepeat(repeat, 2000, 500), 500);
    // A second key down takes the repeat over, from its own press.
    w32::startRepeat(&repeat, KEY_LEFT, 3000);
    w32::startRepeat(&repeat, KEY_UP, 3300);
    EXPECT_EQ(w32::dueRepeats(&repeat, 3600), 0);
    EXPECT_EQ(w32::dueRepeats(&repeat, 3900), 1);
}

TEST(WaylandKeys, XkbKeysAreSdlsKeys)
{
    struct Case {
        std::uint32_t code;  // evdev's
        xkb_keysym_t symbol;
        SDL_Scancode place;
        SDL_Keycode key;
    };
    const Case cases[] = {
        {KEY_A, XKB_KEY_a, SDL_SCANCODE_A, SDLK_a},
        {KEY_Q, XKB_KEY_a, SDL_SCANCODE_Q, SDLK_a},  // AZERTY: the symbol names the key
        {KEY_Z, XKB_KEY_Z, SDL_SCANCODE_Z, SDLK_z},  // upper case as SDL's lower
        {KEY_1, XKB_KEY_1, SDL_SCANCODE_1, SDLK_1},
        {KEY_0, XKB_KEY_0, SDL_SCANCODE_0, SDLK_0},
        {KEY_SPACE, XKB_KEY_space, SDL_SCANCODE_SPACE, SDLK_SPACE},
        {KEY_ENTER, XKB_KEY_Return, SDL_SCANCODE_RETURN, SDLK_RETURN},
        {KEY_KPENTER, XKB_KEY_KP_Enter, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER},
        {KEY_ESC, XKB_KEY_Escape, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
        {KEY_F1, XKB_KEY_F1, SDL_SCANCODE_F1, SDLK_F1},
        {KEY_F11, XKB_KEY_F11, SDL_SCANCODE_F11, SDLK_F11},
        {KEY_LEFT, XKB_KEY_Left, SDL_SCANCODE_LEFT, SDLK_LEFT},
        {KEY_UP, XKB_KEY_Up, SDL_SCANCODE_UP, SDLK_UP},
        {KEY_RIGHT, XKB_KEY_Right, SDL_SCANCODE_RIGHT, SDLK_RIGHT},
        {KEY_DOWN, XKB_KEY_Down, SDL_SCANCODE_DOWN, SDLK_DOWN},
        {KEY_LEFTALT, XKB_KEY_Alt_L, SDL_SCANCODE_LALT, SDLK_LALT},
        {KEY_RIGHTALT, XKB_KEY_ISO_Level3_Shift, SDL_SCANCODE_RALT, SDLK_RALT},
        {KEY_LEFTSHIFT, XKB_KEY_Shift_L, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT},
        {KEY_RIGHTCTRL, XKB_KEY_Control_R, SDL_SCANCODE_RCTRL, SDLK_RCTRL},
        {KEY_PAUSE, XKB_KEY_Pause, SDL_SCANCODE_PAUSE, SDLK_PAUSE},
        {KEY_PAGEDOWN, XKB_KEY_Next, SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN},
        // The keypad by its place, whatever NumLock makes of it.
        {KEY_KP8, XKB_KEY_KP_Up, SDL_SCANCODE_KP_8, SDLK_KP_8},
        {KEY_KP8, XKB_KEY_KP_8, SDL_SCANCODE_KP_8, SDLK_KP_8},
        {KEY_KPDOT, XKB_KEY_KP_Delete, SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD},
        // A letter of a layout that is not Latin: by its place.
        {KEY_D, XKB_KEY_Cyrillic_ve, SDL_SCANCODE_D, SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_D)},
        // A key the game's table has no use for.
        {KEY_VOLUMEUP, XKB_KEY_XF86AudioRaiseVolume, SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "evdev " << c.code << ", symbol 0x" << std::hex << c.symbol);
        const SDL_Scancode place = w32::scancodeOfKey(c.code);
        EXPECT_EQ(place, c.place);
        EXPECT_EQ(w32::keycodeOfSymbol(c.symbol, place), c.key);
    }
}

TEST(WaylandScaling, FullscreenFillsTheOutputsHeightOrWidthWithItsAspectKept)
{
    struct Case {
        int width, height, outputWidth, outputHeight;
        w32::ShownSize shown;
    };
    const Case cases[] = {
        {800, 600, 1920, 1080, {1440, 1080}},  // wider output: its height, bars left and right
        {800, 600, 1000, 700, {933, 700}},
        {800, 600, 1024, 1280, {1024, 768}},   // taller output: its width, bars above and below
        {800, 600, 1600, 1200, {1600, 1200}},  // the same aspect: all of it
        {800, 600, 800, 600, {800, 600}},
        {784, 561, 800, 600, {800, 572}},
        {800, 600, 0, 0, {800, 600}},  // an output not told yet: the picture as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " on " << c.outputWidth << "x"
                                        << c.outputHeight);
        const w32::ShownSize shown = w32::fitToOutput(c.width, c.height, c.outputWidth, c.outputHeight);
        EXPECT_EQ(shown.width, c.shown.width);
        EXPECT_EQ(shown.height, c.shown.height);
    }
}

TEST(WaylandScaling, EachPixelBecomesABlockOfTheScale)
{
    std::vector<std::uint32_t> source = {1, 2, 3, 0xdead, 4, 5, 6, 0xdead};  // 3 x 2, pitch 4
    const w32::Framebuffer from = {source.data(), 3, 2, 4};
    for (const int scale : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const int pitch = 3 * scale + 1;  // one pixel beyond each row, left alone
        std::vector<std::uint32_t> to(static_cast<std::size_t>(pitch) * 2 * scale, 0);
        w32::copyEnlarged(from, to.data(), pitch, scale);
        for (int y = 0; y < 2 * scale; ++y) {
            for (int x = 0; x < 3 * scale; ++x)
                EXPECT_EQ(to[y * pitch + x], source[(y / scale) * 4 + x / scale]) << x << ", " << y;
            EXPECT_EQ(to[y * pitch + 3 * scale], 0u) << "beyond row " << y;
        }
    }
}

}  // namespace
