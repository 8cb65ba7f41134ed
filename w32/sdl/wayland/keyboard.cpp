// The seat's keyboard on Wayland: the compositor's keymap read by xkbcommon, its keys as SDL's
// key events on SDL's queue (the pump reads them as it reads any key), the repeat at the
// compositor's rate and delay, and the keys let go when the window loses the keyboard.
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>

#include "wayland/display.h"
#include "wayland/xkb_keys.h"

namespace w32 {
namespace {

Uint16 modifiers(xkb_state* state)
{
    if (state == nullptr) return KMOD_NONE;
    const auto active = [state](const char* name) {
        // xkbcommon answers 1 for active, 0 for inactive and -1 for a modifier the keymap lacks,
        // so only a positive answer counts.
        return xkb_state_mod_name_is_active(state, name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    Uint16 mod = KMOD_NONE;
    // These xkb modifiers do not tell left from right, so a held right Shift is also reported as
    // KMOD_LSHIFT.
    if (active(XKB_MOD_NAME_ALT)) mod |= KMOD_LALT;
    if (active(XKB_MOD_NAME_SHIFT)) mod |= KMOD_LSHIFT;
    if (active(XKB_MOD_NAME_CTRL)) mod |= KMOD_LCTRL;
    if (active(XKB_MOD_NAME_NUM)) mod |= KMOD_NUM;
    if (active(XKB_MOD_NAME_CAPS)) mod |= KMOD_CAPS;
    return mod;
}

// The key's symbol at the first level of its layout, as SDL names keys whatever Shift says.
xkb_keysym_t firstSymbol(const WaylandKeys& keys, xkb_keycode_t code)
{
    const xkb_layout_index_t layout = xkb_state_key_get_layout(keys.state, code);
    const xkb_keysym_t* symbols = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keys.keymap, code, layout, 0, &symbols);
    // A key without a symbol at this level gives a count of 0, and symbols must not be read then.
    return count > 0 ? symbols[0] : XKB_KEY_NoSymbol;
}

// Without a keymap no event is pushed, neither press nor release. The code is the kernel's evdev
// number; only the xkb lookup adds 8, so evdev 30 is looked up as keycode 38.
void pushKey(const WaylandKeys& keys, std::uint32_t evdevCode, bool down, bool repeat)
{
    if (keys.state == nullptr) return;
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.windowID = keys.focus;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    const SDL_Scancode place = scancodeOfKey(evdevCode);
    event.key.keysym.scancode = place;
    event.key.keysym.sym = keycodeOfSymbol(firstSymbol(keys, evdevCode + 8), place);
    event.key.keysym.mod = modifiers(keys.state);
    SDL_PushEvent(&event);
}

// The pointers are nulled because a new keymap may fail to compile, and pushKey, noteKey and
// noteModifiers test them for null.
void dropKeymap(WaylandKeys& keys)
{
    if (keys.state != nullptr) xkb_state_unref(keys.state);
    if (keys.keymap != nullptr) xkb_keymap_unref(keys.keymap);
    keys.state = nullptr;
    keys.keymap = nullptr;
}

void noteKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size)
{
    auto& keys = static_cast<WaylandDisplay*>(data)->keys;
    void* text =
        format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    // The descriptor is ours to close whatever the format, and the mapping outlives it.
    close(fd);
    if (text == MAP_FAILED) return;
    // Dropped only once the new text is mapped, so an unknown format or a failed mmap leaves the
    // old keymap in use. A text that does not compile leaves none.
    dropKeymap(keys);
    if (keys.context == nullptr) keys.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (keys.context != nullptr)
        keys.keymap = xkb_keymap_new_from_string(keys.context, static_cast<const char*>(text),
                                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (keys.keymap != nullptr) keys.state = xkb_state_new(keys.keymap);
}

void noteEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*)
{
    auto& display = *static_cast<WaylandDisplay*>(data);
    display.keys.focus = 0;
    for (const WaylandWindow* window : display.windows) {
        if (window->surface == surface) display.keys.focus = window->id;
    }
}

// The keys held are let go, as they are on X: none stays down in a window without the keyboard.
void noteLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*)
{
    auto& keys = static_cast<WaylandDisplay*>(data)->keys;
    // Released while focus still names the window, since pushKey puts it in each event; focus is
    // cleared last.
    for (const std::uint32_t code : keys.held) pushKey(keys, code, false, false);
    keys.held.clear();
    keys.repeat.on = false;
    keys.focus = 0;
}

void noteKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t code, std::uint32_t pressed)
{
    auto& keys = static_cast<WaylandDisplay*>(data)->keys;
    const bool down = pressed == WL_KEYBOARD_KEY_STATE_PRESSED;
    const auto held = std::find(keys.held.begin(), keys.held.end(), code);
    if (down && held == keys.held.end()) keys.held.push_back(code);
    if (!down && held != keys.held.end()) keys.held.erase(held);
    pushKey(keys, code, down, false);
    if (!down) {
        // Ends the repeat only if it is this key's: with A held, then B, letting A go leaves B
        // repeating.
        stopRepeat(&keys.repeat, code);
    } else if (keys.keymap != nullptr && xkb_keymap_key_repeats(keys.keymap, code + 8)) {
        // The time given to sendKeyRepeats has to come from this same clock, as the first repeat
        // is set at now plus the delay.
        startRepeat(&keys.repeat, code, SDL_GetTicks64());
    }
}

void noteModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                   std::uint32_t locked, std::uint32_t group)
{
    auto& keys = static_cast<WaylandDisplay*>(data)->keys;
    // The protocol sends one layout group, passed as the locked layout with the other two 0. Key
    // events do not touch this state, so pushKey reports the modifiers the compositor last told.
    if (keys.state != nullptr) xkb_state_update_mask(keys.state, depressed, latched, locked, 0, 0, group);
}

void noteRepeat(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay)
{
    auto& repeat = static_cast<WaylandDisplay*>(data)->keys.repeat;
    repeat.rate = std::max(0, rate);
    repeat.delayMs = std::max(0, delay);
    repeat.told = true;
    // Also keeps dueRepeats, which divides by the rate while a repeat is on, from dividing by
    // zero.
    if (repeat.rate == 0) repeat.on = false;
}

const wl_keyboard_listener keyboardListener = {noteKeymap, noteEnter, noteLeave, noteKey, noteModifiers, noteRepeat};

}  // namespace

void noteSeatCapabilities(WaylandDisplay& display, std::uint32_t capabilities)
{
    WaylandKeys& keys = display.keys;
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (keyboard && keys.keyboard == nullptr) {
        keys.keyboard = wl_seat_get_keyboard(display.seat);
        wl_keyboard_add_listener(keys.keyboard, &keyboardListener, &display);
    } else if (!keyboard && keys.keyboard != nullptr) {
        // Called by hand before the keyboard is destroyed, since no leave event can arrive through
        // it afterwards and held keys would stay down.
        noteLeave(&display, keys.keyboard, 0, nullptr);
        wl_keyboard_destroy(keys.keyboard);
        keys.keyboard = nullptr;
    }
}

void sendKeyRepeats(WaylandDisplay& display, std::uint64_t now)
{
    WaylandKeys& keys = display.keys;
    // dueRepeats runs once and moves nextAt past now. At 25 a second, with nextAt 1600 and now
    // 1690, it gives 3 presses and nextAt becomes 1720.
    for (int due = dueRepeats(&keys.repeat, now); due > 0; --due) pushKey(keys, keys.repeat.key, true, true);
}

bool readWaylandRepeat(const WaylandDisplay& display, RepeatTiming* timing)
{
    const KeyRepeat& repeat = display.keys.repeat;
    if (!repeat.told) return false;
    // Whole milliseconds, rounded down: 25 a second gives 40, 30 gives 33. A rate of 0 skips the
    // division and is reported as not repeating.
    const unsigned interval = repeat.rate > 0 ? 1000u / static_cast<unsigned>(repeat.rate) : 0;
    *timing = {repeat.rate > 0, static_cast<unsigned>(repeat.delayMs), interval};
    return true;
}

}  // namespace w32
