// SDL's key events as the platform's key events: the whole table, as plain values, in one
// sequence (the keypad remembers what its keys went down as).
#include <gtest/gtest.h>

#include "input/keys.h"

namespace {

struct Case {
    bool down;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    Uint16 mod;
    bool repeat;
    WPARAM key;
    bool alt;  // a system key
};

TEST(Keys, SdlKeysBecomeVirtualKeys)
{
    const Case cases[] = {
        {true, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, false, 37, false},
        {true, SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, false, 38, false},
        {true, SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, false, 39, false},
        {true, SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, false, 40, false},
        {true, SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, false, 32, false},
        {true, SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, true, 32, false},
        {false, SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, false, 32, false},
        {true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, false, 13, false},
        {true, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, false, 13, false},
        {true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, false, VK_ESCAPE, false},
        {true, SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, false, VK_TAB, false},
        {true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, false, VK_BACK, false},
        {true, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, false, 'A', false},
        {true, SDLK_z, SDL_SCANCODE_Z, KMOD_NONE, false, 'Z', false},
        {true, SDLK_0, SDL_SCANCODE_0, KMOD_NONE, false, '0', false},
        {true, SDLK_9, SDL_SCANCODE_9, KMOD_NONE, false, '9', false},
        {true, SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, false, VK_F1, false},
        {true, SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, false, VK_F12, false},
        {true, SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, false, VK_PRIOR, false},
        {true, SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, false, VK_DELETE, false},
        {true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, false, VK_SHIFT, false},
        {true, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, false, VK_SHIFT, false},
        {false, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_NONE, false, VK_SHIFT, false},
        {false, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_NONE, false, VK_SHIFT, false},
        {true, SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, false, VK_CONTROL, false},
        {false, SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_NONE, false, VK_CONTROL, false},
        // Alt and whatever is pressed while it is held are system keys; so is Alt's own release.
        {true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, false, VK_MENU, true},
        {true, SDLK_x, SDL_SCANCODE_X, KMOD_LALT, false, 'X', true},
        {false, SDLK_x, SDL_SCANCODE_X, KMOD_LALT, false, 'X', true},
        {false, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE, false, VK_MENU, true},
        // Letters and digits of a non-Latin layout go by the key's place.
        {true, 0x444, SDL_SCANCODE_A, KMOD_NONE, false, 'A', false},
        {true, 0x444, SDL_SCANCODE_0, KMOD_NONE, false, '0', false},
        {true, 0x444, SDL_SCANCODE_5, KMOD_NONE, false, '5', false},
        // The keypad: SDL names its keys by place; NumLock off gives the keys printed under
        // the digits (8, 4, 6, 2 the arrows), NumLock on the digits (VK_NUMPAD0 + n).
        {true, SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, false, VK_UP, false},
        {false, SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, false, VK_UP, false},
        {true, SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, false, VK_HOME, false},
        {false, SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, false, VK_HOME, false},
        {true, SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, false, 0x0C, false},
        {false, SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, false, 0x0C, false},
        {true, SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, false, VK_DELETE, false},
        {false, SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, false, VK_DELETE, false},
        {true, SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, false, 0x68, false},
        {false, SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, false, 0x68, false},
        {true, SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM | KMOD_LSHIFT, false, 0x60, false},
        {false, SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, false, 0x60, false},
        {true, SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, false, 0x6E, false},
        {false, SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, false, 0x6E, false},
        // NumLock changed while a keypad key is held: its repeats and its release stay what it went down as.
        {true, SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, false, VK_LEFT, false},
        {true, SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM, true, VK_LEFT, false},
        {false, SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM, false, VK_LEFT, false},
        {true, SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM, false, 0x64, false},
        {false, SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, false, 0x64, false},
        // Keys the subset has no code for make no message.
        {true, SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, KMOD_NONE, false, 0, false},
        {true, SDLK_F13, SDL_SCANCODE_F13, KMOD_NONE, false, 0, false},
    };
    w32::KeypadHeld keypad = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << SDL_GetKeyName(c.sym) << (c.down ? " down" : " up") << " mod " << c.mod);
        const w32::KeyEvent key = w32::translateKey({c.down, c.repeat, c.sym, c.scancode, c.mod}, &keypad);
        EXPECT_EQ(key.virtualKey, c.key);
        if (c.key == 0) continue;
        EXPECT_EQ(key.down, c.down);
        EXPECT_EQ(key.repeat, c.repeat);
        EXPECT_EQ(key.alt, c.alt);
    }
}

}  // namespace
