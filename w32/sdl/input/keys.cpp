// The key tables: SDL's key symbols and the keypad's places as virtual-key codes.
#include "input/keys.h"

namespace w32 {
namespace {

// Keypad codes the subset needs no name for elsewhere: with NumLock on the digits and the
// point, with it off the middle key.
constexpr WPARAM VK_CLEAR = 0x0C;
constexpr WPARAM VK_NUMPAD0 = 0x60;
constexpr WPARAM VK_DECIMAL = 0x6E;

// The keypad's digits and point: the digit with NumLock on, the key printed under it with
// NumLock off (8, 4, 6 and 2 are the arrows). SDL names them by place whatever NumLock says,
// so the modifier decides.
struct KeypadPlace {
    SDL_Scancode code;
    WPARAM numLockOn;
    WPARAM numLockOff;
};
constexpr KeypadPlace KEYPAD[] = {
    {SDL_SCANCODE_KP_0, VK_NUMPAD0 + 0, VK_INSERT},  {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, VK_END},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, VK_DOWN},    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, VK_LEFT},    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, VK_CLEAR},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, VK_RIGHT},   {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, VK_UP},      {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
};

// The named keys beside letters, digits and F-keys.
struct NamedKey {
    SDL_Keycode sym;
    WPARAM key;
};
constexpr NamedKey NAMED[] = {
    {SDLK_LEFT, VK_LEFT},       {SDLK_UP, VK_UP},         {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},       {SDLK_SPACE, VK_SPACE},   {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN}, {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_TAB, VK_TAB},
    {SDLK_BACKSPACE, VK_BACK},  {SDLK_LSHIFT, VK_SHIFT},  {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},   {SDLK_RCTRL, VK_CONTROL}, {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},       {SDLK_PAUSE, VK_PAUSE},   {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_PAGEUP, VK_PRIOR},    {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},       {SDLK_INSERT, VK_INSERT}, {SDLK_DELETE, VK_DELETE},
};

// 0 for any key off the keypad's digits and point.
WPARAM keypadKey(SDL_Scancode code, Uint16 mod)
{
    for (const KeypadPlace& place : KEYPAD) {
        if (place.code == code) return (mod & KMOD_NUM) != 0 ? place.numLockOn : place.numLockOff;
    }
    return 0;
}

// 0 for keys the subset does not name.
WPARAM virtualKey(SDL_Keycode sym, SDL_Scancode code)
{
    if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return VK_F1 + (sym - SDLK_F1);
    for (const NamedKey& named : NAMED) {
        if (named.sym == sym) return named.key;
    }
    // Letters and digits of a layout whose symbols are not Latin: go by the key's place.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return 'A' + (code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return '1' + (code - SDL_SCANCODE_1);
    if (code == SDL_SCANCODE_0) return '0';
    return 0;
}

}  // namespace

KeyEvent translateKey(const SdlKeyEvent& event, KeypadHeld* keypad)
{
    WPARAM key = keypadKey(event.scancode, event.mod);
    if (key != 0) {
        WPARAM& held = keypad->key[event.scancode];
        if (event.down && held == 0) held = key;
        key = held != 0 ? held : key;
        if (!event.down) held = 0;
    } else {
        key = virtualKey(event.sym, event.scancode);
    }
    if (key == 0) return NO_KEY;
    // The Alt key's own release no longer carries the Alt modifier, yet is a system key.
    const bool alt = (event.mod & KMOD_ALT) != 0 || key == VK_MENU;
    return {0, key, event.down, event.repeat, alt};
}

}  // namespace w32
