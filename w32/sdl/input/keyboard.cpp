// The keyboard's events.
#include "input/keyboard.h"

#include "windows.h"

namespace w32 {
namespace {

// F11 and Alt+Enter toggle fullscreen; true when the event was one of theirs.
bool fullscreenKey(Keyboard& keyboard, const SDL_KeyboardEvent& key)
{
    // Kept by the key's place, so the release is matched even when Alt was let go first.
    bool& held = keyboard.toggleHeld[key.keysym.scancode];
    if (key.type == SDL_KEYUP) {
        // The release is swallowed only when the key toggled; a plain Enter's goes on to the
        // windows.
        const bool was = held;
        held = false;
        return was;
    }
    const SDL_Keycode sym = key.keysym.sym;
    const bool toggle =
        sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0);
    // Auto-repeats find held set, so a key kept down toggles once, and they stay swallowed after
    // Alt is up.
    if (!toggle && !held) return false;
    if (!held) toggleFullscreen(key.windowID);
    held = true;
    return true;
}

}  // namespace

void handleKeyboardEvent(Keyboard& keyboard, Gamepads& gamepads, const SDL_KeyboardEvent& key)
{
    if (fullscreenKey(keyboard, key)) return;
    const SdlKeyEvent event = {key.type == SDL_KEYDOWN, key.repeat != 0, key.keysym.sym, key.keysym.scancode,
                               key.keysym.mod};
    KeyEvent translated = translateKey(event, &keyboard.keypad);
    // translateKey names no window and leaves 0 here.
    translated.window = key.windowID;
    keyboardKeyInput(gamepads, translated);
}

}  // namespace w32
