// SDL's events, turned into the calls the windows take them by.
#include <SDL.h>

#include "gamepad.h"
#include "keys.h"
#include "platform.h"
#include "start.h"
#include "termination.h"
#include "windows.h"

namespace w32 {
namespace {

KeypadHeld keypadHeld = {};
// The keys whose press toggled fullscreen, until they are let go: the game sees none of it.
bool toggleHeld[SDL_NUM_SCANCODES] = {};

// F11 and Alt+Enter toggle fullscreen; true when the event was one of theirs.
bool fullscreenKey(const SDL_KeyboardEvent& key)
{
    bool& held = toggleHeld[key.keysym.scancode];
    if (key.type == SDL_KEYUP) {
        const bool was = held;
        held = false;
        return was;
    }
    const SDL_Keycode sym = key.keysym.sym;
    const bool toggle =
        sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0);
    if (!toggle && !held) return false;
    if (!held) toggleFullscreen(key.windowID);
    held = true;
    return true;
}

void handleKey(const SDL_KeyboardEvent& key)
{
    if (fullscreenKey(key)) return;
    const KeyEvent event = {key.type == SDL_KEYDOWN, key.repeat != 0, key.keysym.sym, key.keysym.scancode,
                            key.keysym.mod};
    keyboardKeyInput(key.windowID, translateKey(event, &keypadHeld));
}

void handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        userQuitRequest();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        handleKey(event.key);
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            userCloseRequest(event.window.windowID);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            noteWindowChange(event.window.windowID);
            userRepaintRequest(event.window.windowID);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            userRepaintRequest(event.window.windowID);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            userMinimized(event.window.windowID, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            userMinimized(event.window.windowID, false);
            break;
        default:
            break;
        }
        break;
    default:
        handlePadEvent(event);
        break;
    }
}

}  // namespace

void platformPumpEvents(int timeoutMs)
{
    if (!displayStarted()) {
        // No display, no events: only the wait.
        if (timeoutMs > 0) SDL_Delay(static_cast<Uint32>(timeoutMs));
        return;
    }
    SDL_Event event;
    const int waitMs = padWaitMs(timeoutMs);
    int got = waitMs > 0 ? SDL_WaitEventTimeout(&event, waitMs) : SDL_PollEvent(&event);
    while (got != 0) {
        handleEvent(event);
        got = SDL_PollEvent(&event);
    }
    sendPadRepeats();
    // A termination signal interrupts the wait; it is taken as SDL's quit event was.
    if (takeTerminationRequest()) userQuitRequest();
}

}  // namespace w32
