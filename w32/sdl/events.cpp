// SDL's events, turned into the calls the windows take them by.
#include <SDL.h>
#include <poll.h>

#include <algorithm>

#include "gamepad.h"
#include "keys.h"
#include "platform.h"
#include "start.h"
#include "termination.h"
#include "windows.h"
#include "x11_wait.h"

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

// Without a joystick, the wait on X is the connection's own (x11_wait.h).
X11WaitState x11Wait = {};

// While a joystick is plugged in, SDL 2.26 waits for events by waking every millisecond to look
// at it (3% of a core more, measured); the wait is then the display connection's, and the pads
// are looked at every PAD_LOOK_MS, well within a frame.
constexpr int PAD_LOOK_MS = 5;

int waitForEvent(SDL_Event* event, int timeoutMs)
{
    if (SDL_NumJoysticks() <= 0) {
        if (Display* display = x11Display())
            return x11WaitForInput(display, timeoutMs, SDL_GetTicks64(), &x11Wait) ? SDL_PollEvent(event) : 0;
        return timeoutMs > 0 ? SDL_WaitEventTimeout(event, timeoutMs) : SDL_PollEvent(event);
    }
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(timeoutMs);
    const int connection = displayConnection();
    for (;;) {
        if (SDL_PollEvent(event) != 0) return 1;
        const Uint64 now = SDL_GetTicks64();
        if (now >= deadline) return 0;
        const int step = static_cast<int>(std::min<Uint64>(deadline - now, PAD_LOOK_MS));
        if (connection < 0) {
            SDL_Delay(static_cast<Uint32>(step));
            continue;
        }
        pollfd wait = {connection, POLLIN, 0};
        // A signal ends the wait, as it ends SDL's: the pump then takes the request.
        if (poll(&wait, 1, step) < 0) return SDL_PollEvent(event);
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
    int got = waitForEvent(&event, waitMs);
    while (got != 0) {
        handleEvent(event);
        got = SDL_PollEvent(&event);
    }
    settleWaylandWindows();
    sendPadRepeats();
    // A termination signal interrupts the wait; it is taken as SDL's quit event was.
    if (takeTerminationRequest()) userQuitRequest();
}

}  // namespace w32
