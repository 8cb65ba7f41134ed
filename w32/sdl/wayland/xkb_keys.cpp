// The key tables of xkbcommon's keys: evdev's codes as SDL's places, xkb's symbols as SDL's.
#include "wayland/xkb_keys.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace w32 {
namespace {

// Turns a key event's two descriptions into SDL's terms through two independent lookups over
// constant tables, with no state kept between calls. The physical key is found by its evdev code
// in one table; the symbol the layout gives it is worked out by ranges of values first, then by a
// second table. The two meet in one spot: a symbol that neither ranges nor table cover takes its
// keycode from the scancode, so a caller needs the place before it can ask for the keycode.
struct Place {
    std::uint32_t code;
    SDL_Scancode place;
};

// evdev's codes run along the rows of a keyboard; SDL's (USB's) by letter and kind.
constexpr Place PLACES[] = {
    {KEY_A, SDL_SCANCODE_A},
    {KEY_B, SDL_SCANCODE_B},
    {KEY_C, SDL_SCANCODE_C},
    {KEY_D, SDL_SCANCODE_D},
    {KEY_E, SDL_SCANCODE_E},
    {KEY_F, SDL_SCANCODE_F},
    {KEY_G, SDL_SCANCODE_G},
    {KEY_H, SDL_SCANCODE_H},
    {KEY_I, SDL_SCANCODE_I},
    {KEY_J, SDL_SCANCODE_J},
    {KEY_K, SDL_SCANCODE_K},
    {KEY_L, SDL_SCANCODE_L},
    {KEY_M, SDL_SCANCODE_M},
    {KEY_N, SDL_SCANCODE_N},
    {KEY_O, SDL_SCANCODE_O},
    {KEY_P, SDL_SCANCODE_P},
    {KEY_Q, SDL_SCANCODE_Q},
    {KEY_R, SDL_SCANCODE_R},
    {KEY_S, SDL_SCANCODE_S},
    {KEY_T, SDL_SCANCODE_T},
    {KEY_U, SDL_SCANCODE_U},
    {KEY_V, SDL_SCANCODE_V},
    {KEY_W, SDL_SCANCODE_W},
    {KEY_X, SDL_SCANCODE_X},
    {KEY_Y, SDL_SCANCODE_Y},
    {KEY_Z, SDL_SCANCODE_Z},
    {KEY_1, SDL_SCANCODE_1},
    {KEY_2, SDL_SCANCODE_2},
    {KEY_3, SDL_SCANCODE_3},
    {KEY_4, SDL_SCANCODE_4},
    {KEY_5, SDL_SCANCODE_5},
    {KEY_6, SDL_SCANCODE_6},
    {KEY_7, SDL_SCANCODE_7},
    {KEY_8, SDL_SCANCODE_8},
    {KEY_9, SDL_SCANCODE_9},
    {KEY_0, SDL_SCANCODE_0},
    {KEY_ENTER, SDL_SCANCODE_RETURN},
    {KEY_ESC, SDL_SCANCODE_ESCAPE},
    {KEY_BACKSPACE, SDL_SCANCODE_BACKSPACE},
    {KEY_TAB, SDL_SCANCODE_TAB},
    {KEY_SPACE, SDL_SCANCODE_SPACE},
    {KEY_CAPSLOCK, SDL_SCANCODE_CAPSLOCK},
    {KEY_F1, SDL_SCANCODE_F1},
    {KEY_F2, SDL_SCANCODE_F2},
    {KEY_F3, SDL_SCANCODE_F3},
    {KEY_F4, SDL_SCANCODE_F4},
    {KEY_F5, SDL_SCANCODE_F5},
    {KEY_F6, SDL_SCANCODE_F6},
    {KEY_F7, SDL_SCANCODE_F7},
    {KEY_F8, SDL_SCANCODE_F8},
    {KEY_F9, SDL_SCANCODE_F9},
    {KEY_F10, SDL_SCANCODE_F10},
    {KEY_F11, SDL_SCANCODE_F11},
    {KEY_F12, SDL_SCANCODE_F12},
    {KEY_PAUSE, SDL_SCANCODE_PAUSE},
    {KEY_INSERT, SDL_SCANCODE_INSERT},
    {KEY_HOME, SDL_SCANCODE_HOME},
    {KEY_PAGEUP, SDL_SCANCODE_PAGEUP},
    {KEY_DELETE, SDL_SCANCODE_DELETE},
    {KEY_END, SDL_SCANCODE_END},
    {KEY_PAGEDOWN, SDL_SCANCODE_PAGEDOWN},
    {KEY_RIGHT, SDL_SCANCODE_RIGHT},
    {KEY_LEFT, SDL_SCANCODE_LEFT},
    {KEY_DOWN, SDL_SCANCODE_DOWN},
    {KEY_UP, SDL_SCANCODE_UP},
    {KEY_NUMLOCK, SDL_SCANCODE_NUMLOCKCLEAR},
    {KEY_KPENTER, SDL_SCANCODE_KP_ENTER},
    {KEY_KP1, SDL_SCANCODE_KP_1},
    {KEY_KP2, SDL_SCANCODE_KP_2},
    {KEY_KP3, SDL_SCANCODE_KP_3},
    {KEY_KP4, SDL_SCANCODE_KP_4},
    {KEY_KP5, SDL_SCANCODE_KP_5},
    {KEY_KP6, SDL_SCANCODE_KP_6},
    {KEY_KP7, SDL_SCANCODE_KP_7},
    {KEY_KP8, SDL_SCANCODE_KP_8},
    {KEY_KP9, SDL_SCANCODE_KP_9},
    {KEY_KP0, SDL_SCANCODE_KP_0},
    {KEY_KPDOT, SDL_SCANCODE_KP_PERIOD},
    {KEY_LEFTCTRL, SDL_SCANCODE_LCTRL},
    {KEY_LEFTSHIFT, SDL_SCANCODE_LSHIFT},
    {KEY_LEFTALT, SDL_SCANCODE_LALT},
    {KEY_RIGHTCTRL, SDL_SCANCODE_RCTRL},
    {KEY_RIGHTSHIFT, SDL_SCANCODE_RSHIFT},
    {KEY_RIGHTALT, SDL_SCANCODE_RALT},
};

// Pairs for symbols whose value has no arithmetic relation to SDL's keycode; those that have one
// are handled by range in keycodeOfSymbol.
struct Named {
    xkb_keysym_t symbol;
    SDL_Keycode key;
};

// Several symbols may share one key: Tab with Shift held arrives as ISO_Left_Tab, and AltGr as
// ISO_Level3_Shift. These values all lie outside the ranges tested before the table, so no entry
// is shadowed by them.
constexpr Named NAMED[] = {
    {XKB_KEY_Return, SDLK_RETURN},
    {XKB_KEY_KP_Enter, SDLK_KP_ENTER},
    {XKB_KEY_Escape, SDLK_ESCAPE},
    {XKB_KEY_BackSpace, SDLK_BACKSPACE},
    {XKB_KEY_Tab, SDLK_TAB},
    {XKB_KEY_ISO_Left_Tab, SDLK_TAB},
    {XKB_KEY_Left, SDLK_LEFT},
    {XKB_KEY_Up, SDLK_UP},
    {XKB_KEY_Right, SDLK_RIGHT},
    {XKB_KEY_Down, SDLK_DOWN},
    {XKB_KEY_Shift_L, SDLK_LSHIFT},
    {XKB_KEY_Shift_R, SDLK_RSHIFT},
    {XKB_KEY_Control_L, SDLK_LCTRL},
    {XKB_KEY_Control_R, SDLK_RCTRL},
    {XKB_KEY_Alt_L, SDLK_LALT},
    {XKB_KEY_Alt_R, SDLK_RALT},
    {XKB_KEY_ISO_Level3_Shift, SDLK_RALT},
    {XKB_KEY_Meta_L, SDLK_LALT},
    {XKB_KEY_Pause, SDLK_PAUSE},
    {XKB_KEY_Caps_Lock, SDLK_CAPSLOCK},
    {XKB_KEY_Prior, SDLK_PAGEUP},
    {XKB_KEY_Next, SDLK_PAGEDOWN},
    {XKB_KEY_End, SDLK_END},
    {XKB_KEY_Home, SDLK_HOME},
    {XKB_KEY_Insert, SDLK_INSERT},
    {XKB_KEY_Delete, SDLK_DELETE},
};

}  // namespace

// Takes evdev's own code, without the 8 that xkb keycodes add to it: KEY_A is 30 here, not 38, and
// gives SDL_SCANCODE_A (4). The codes in the table are distinct, so the order of its rows does not
// matter.
SDL_Scancode scancodeOfKey(std::uint32_t evdevCode)
{
    for (const Place& place : PLACES) {
        if (place.code == evdevCode) return place.place;
    }
    // Punctuation keys such as KEY_MINUS end here; their keycode can still come from the symbol.
    return SDL_SCANCODE_UNKNOWN;
}

SDL_Keycode keycodeOfSymbol(xkb_keysym_t symbol, SDL_Scancode place)
{
    if (symbol >= XKB_KEY_a && symbol <= XKB_KEY_z) return static_cast<SDL_Keycode>(symbol);
    // Must come before the printable range, which also contains the capitals and would return them
    // unchanged. Q is 0x51: 0x51 - 0x41 + 0x61 = 0x71, 'q'.
    if (symbol >= XKB_KEY_A && symbol <= XKB_KEY_Z) return static_cast<SDL_Keycode>(symbol - XKB_KEY_A + 'a');
    if (symbol >= XKB_KEY_space && symbol <= XKB_KEY_asciitilde) return static_cast<SDL_Keycode>(symbol);
    // Both sides number F1 to F12 without gaps, so F5 is SDLK_F1 + 4. SDL's F13 does not follow
    // its F12, so the range cannot simply be extended.
    if (symbol >= XKB_KEY_F1 && symbol <= XKB_KEY_F12) return static_cast<SDL_Keycode>(SDLK_F1 + (symbol - XKB_KEY_F1));
    for (const Named& named : NAMED) {
        if (named.symbol == symbol) return named.key;
    }
    // The keypad's digits rely on this: KP_1 and KP_End are in no range or row, and
    // SDL_SCANCODE_KP_1 (89) becomes 0x40000059, SDLK_KP_1, for either. An unknown place is kept
    // apart, as the macro would turn its 0 into 0x40000000 rather than SDLK_UNKNOWN.
    return place != SDL_SCANCODE_UNKNOWN ? SDL_SCANCODE_TO_KEYCODE(place) : SDLK_UNKNOWN;
}

}  // namespace w32
