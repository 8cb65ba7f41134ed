// SDL's key events as key messages: the whole table, as plain values, in one sequence (the
// keypad remembers what its keys went down as).
#include <gtest/gtest.h>

#include "keys.h"

namespace {

// These bits sit in the upper half of a key message's lParam, above the repeat count, which is 1
// in each row that expects a message. The shift is done on an LPARAM, not an int, so that bit 31
// below is built in the width of the field it is compared with.
constexpr LPARAM ALT = LPARAM{1} << 29;
// Set on repeats as well as on releases: Space goes down with 1, repeats with 0x40000001 and comes
// up with 0xC0000001.
constexpr LPARAM WAS_DOWN = LPARAM{1} << 30;
// In the table this bit comes only together with WAS_DOWN, since a release follows a key that was
// down.
constexpr LPARAM RELEASE = LPARAM{1} << 31;

// One SDL key event and the message it should become: the first five fields are the input, the
// last three the expected result.
struct Case {
    bool down;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    // The modifiers as they stand once the event has happened: a modifier's own press already
    // carries its bit, and its release no longer does. So the row that lets go of left Alt has
    // KMOD_NONE and still expects WM_SYSKEYUP, which the modifiers alone could not tell.
    Uint16 mod;
    bool repeat;
    UINT message;
    // Zero stands for a key that makes no message; the message and data of such a row are not
    // compared.
    WPARAM key;
    // The whole lParam, compared bit for bit: X let go under Alt is 1 | ALT | WAS_DOWN | RELEASE,
    // or 0xE0000001.
    LPARAM data;
};

TEST(Keys, SdlKeysBecomeVirtualKeyMessages)
{
    // The order of the keypad rows matters, because they share one memory of held keys. Keypad 4
    // goes down with NumLock off as VK_LEFT, and its repeat and release stay VK_LEFT though
    // NumLock is on by then; the next press is a new one and gives 0x64, which its release keeps
    // with NumLock off again. A new row for a keypad digit or the period should likewise be
    // followed by its release, or the key is still held when later rows run.
    const Case cases[] = {
        {true, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, false, WM_KEYDOWN, 37, 1},
        {true, SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, false, WM_KEYDOWN, 38, 1},
        {true, SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, false, WM_KEYDOWN, 39, 1},
        {true, SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, false, WM_KEYDOWN, 40, 1},
        {true, SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, false, WM_KEYDOWN, 32, 1},
        {true, SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, true, WM_KEYDOWN, 32, 1 | WAS_DOWN},
        {false, SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, false, WM_KEYUP, 32, 1 | WAS_DOWN | RELEASE},
        {true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, false, WM_KEYDOWN, 13, 1},
        {true, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, false, WM_KEYDOWN, 13, 1},
        {true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, false, WM_KEYDOWN, VK_ESCAPE, 1},
        {true, SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, false, WM_KEYDOWN, VK_TAB, 1},
        {true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, false, WM_KEYDOWN, VK_BACK, 1},
        {true, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, false, WM_KEYDOWN, 'A', 1},
        {true, SDLK_z, SDL_SCANCODE_Z, KMOD_NONE, false, WM_KEYDOWN, 'Z', 1},
        {true, SDLK_0, SDL_SCANCODE_0, KMOD_NONE, false, WM_KEYDOWN, '0', 1},
        {true, SDLK_9, SDL_SCANCODE_9, KMOD_NONE, false, WM_KEYDOWN, '9', 1},
        {true, SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, false, WM_KEYDOWN, VK_F1, 1},
        {true, SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, false, WM_KEYDOWN, VK_F12, 1},
        {true, SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, false, WM_KEYDOWN, VK_PRIOR, 1},
        {true, SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, false, WM_KEYDOWN, VK_DELETE, 1},
        {true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, false, WM_KEYDOWN, VK_SHIFT, 1},
        {true, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, false, WM_KEYDOWN, VK_SHIFT, 1},
        {false, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_NONE, false, WM_KEYUP, VK_SHIFT, 1 | WAS_DOWN | RELEASE},
        {false, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_NONE, false, WM_KEYUP, VK_SHIFT, 1 | WAS_DOWN | RELEASE},
        {true, SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, false, WM_KEYDOWN, VK_CONTROL, 1},
        {false, SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_NONE, false, WM_KEYUP, VK_CONTROL, 1 | WAS_DOWN | RELEASE},
        // Alt and whatever is pressed while it is held are system keys; so is Alt's own release.
        {true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, false, WM_SYSKEYDOWN, VK_MENU, 1 | ALT},
        {true, SDLK_x, SDL_SCANCODE_X, KMOD_LALT, false, WM_SYSKEYDOWN, 'X', 1 | ALT},
        {false, SDLK_x, SDL_SCANCODE_X, KMOD_LALT, false, WM_SYSKEYUP, 'X', 1 | ALT | WAS_DOWN | RELEASE},
        {false, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE, false, WM_SYSKEYUP, VK_MENU, 1 | ALT | WAS_DOWN | RELEASE},
        // Letters and digits of a non-Latin layout go by the key's place.
        {true, 0x444, SDL_SCANCODE_A, KMOD_NONE, false, WM_KEYDOWN, 'A', 1},
        {true, 0x444, SDL_SCANCODE_0, KMOD_NONE, false, WM_KEYDOWN, '0', 1},
        {true, 0x444, SDL_SCANCODE_5, KMOD_NONE, false, WM_KEYDOWN, '5', 1},
        // The keypad: SDL names its keys by place; NumLock off gives the keys printed under
        // the digits (8, 4, 6, 2 the arrows), NumLock on the digits (VK_NUMPAD0 + n).
        {true, SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, false, WM_KEYDOWN, VK_UP, 1},
        {false, SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, false, WM_KEYUP, VK_UP, 1 | WAS_DOWN | RELEASE},
        {true, SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, false, WM_KEYDOWN, VK_HOME, 1},
        {false, SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, false, WM_KEYUP, VK_HOME, 1 | WAS_DOWN | RELEASE},
        {true, SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, false, WM_KEYDOWN, 0x0C, 1},
        {false, SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, false, WM_KEYUP, 0x0C, 1 | WAS_DOWN | RELEASE},
        {true, SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, false, WM_KEYDOWN, VK_DELETE, 1},
        {false, SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, false, WM_KEYUP, VK_DELETE, 1 | WAS_DOWN | RELEASE},
        {true, SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, false, WM_KEYDOWN, 0x68, 1},
        {false, SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, false, WM_KEYUP, 0x68, 1 | WAS_DOWN | RELEASE},
        {true, SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM | KMOD_LSHIFT, false, WM_KEYDOWN, 0x60, 1},
        {false, SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, false, WM_KEYUP, 0x60, 1 | WAS_DOWN | RELEASE},
        {true, SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, false, WM_KEYDOWN, 0x6E, 1},
        {false, SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, false, WM_KEYUP, 0x6E, 1 | WAS_DOWN | RELEASE},
        // NumLock changed while a keypad key is held: its repeats and its release stay what it went down as.
        {true, SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, false, WM_KEYDOWN, VK_LEFT, 1},
        {true, SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM, true, WM_KEYDOWN, VK_LEFT, 1 | WAS_DOWN},
        {false, SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM, false, WM_KEYUP, VK_LEFT, 1 | WAS_DOWN | RELEASE},
        {true, SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM, false, WM_KEYDOWN, 0x64, 1},
        {false, SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, false, WM_KEYUP, 0x64, 1 | WAS_DOWN | RELEASE},
        // Keys the subset has no code for make no message.
        {true, SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, KMOD_NONE, false, 0, 0, 0},
        {true, SDLK_F13, SDL_SCANCODE_F13, KMOD_NONE, false, 0, 0, 0},
    };
    // It starts with no keypad key held and lives outside the loop on purpose. With a fresh one
    // for each row, the release of keypad 4 under NumLock would have nothing to recall its press
    // by, and could not come out as VK_LEFT.
    w32::KeypadHeld keypad = {};
    for (const Case& c : cases) {
        // The same key stands in several rows, so the trace gives direction and modifiers too. The
        // message copies the key's name at once, so it does not matter if SDL reuses its buffer on
        // the next call.
        SCOPED_TRACE(testing::Message() << SDL_GetKeyName(c.sym) << (c.down ? " down" : " up") << " mod " << c.mod);
        // The order in the braces is not that of Case: repeat comes second here and last there.
        // Both it and down are bool, so swapping them would compile without a word.
        const w32::KeyMessage message = w32::translateKey({c.down, c.repeat, c.sym, c.scancode, c.mod}, &keypad);
        EXPECT_EQ(message.virtualKey, c.key);
        // A virtual key of 0 is the whole sign of "no message", so the check above is enough for
        // the F13 and Application rows.
        if (c.key == 0) continue;
        EXPECT_EQ(message.message, c.message);
        EXPECT_EQ(message.keyData, c.data);
    }
}

}  // namespace
