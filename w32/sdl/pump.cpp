// The pump: SDL's events, turned into the calls the windows take them by, and the wait for them.
#include <SDL.h>
#include <poll.h>

#include <algorithm>

#include "display.h"
#include "input/gamepad.h"
#include "input/keyboard.h"
#include "platform.h"
#include "termination.h"
#include "wayland/wayland.h"
#include "windows.h"
#include "x11/x11.h"

namespace w32 {
namespace {

void handleWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        userCloseRequest(event.windowID);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        noteWindowChange(event.windowID);
        userRepaintRequest(event.windowID);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // On X what was uncovered is put back from the last frame once the events are in.
        if (!putsBackExposures(event.windowID)) userRepaintRequest(event.windowID);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        userMinimized(event.windowID, true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        userMinimized(event.windowID, false);
        break;
    default:
        break;
    }
}

void handleEvent(SdlDisplay& display, const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        userQuitRequest();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        handleKeyboardEvent(display.keyboard, display.gamepads, event.key);
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(event.window);
        break;
    default:
        handlePadEvent(display.gamepads, event);
        break;
    }
}

// While a joystick is plugged in, SDL 2.26 waits for events by waking every millisecond to look
// at it (3% of a core more, measured); the wait is then the display connection's, and the pads
// are looked at every PAD_LOOK_MS, well within a frame.
constexpr int PAD_LOOK_MS = 5;

int waitWithPads(const SdlDisplay& display, SDL_Event* event, int timeoutMs)
{
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(timeoutMs);
    const int connection = display.x11 != nullptr ? x11Connection(*display.x11) : -1;
    for (;;) {
        if (SDL_PollEvent(event) != 0) return 1;
        const Uint64 now = SDL_GetTicks64();
        if (now >= deadline) return 0;
        const int step = static_cast<int>(std::min<Uint64>(deadline - now, PAD_LOOK_MS));
        if (display.wayland != nullptr) {
            waitForWayland(*display.wayland, step);
            continue;
        }
        if (connection < 0) {
            SDL_Delay(static_cast<Uint32>(step));
            continue;
        }
        pollfd wait = {connection, POLLIN, 0};
        // A signal ends the wait, as it ends SDL's: the pump then takes the request.
        if (poll(&wait, 1, step) < 0) return SDL_PollEvent(event);
    }
}

int waitForEvent(SdlDisplay& display, SDL_Event* event, int timeoutMs)
{
    if (SDL_NumJoysticks() > 0) return waitWithPads(display, event, timeoutMs);
    // Without a joystick, the wait on X is the connection's own (x11/wait.h); on Wayland the
    // connection is ours, and so is the wait.
    if (display.wayland != nullptr) {
        waitForWayland(*display.wayland, timeoutMs);
        return SDL_PollEvent(event);
    }
    if (display.x11 != nullptr)
        return waitForX11Input(*display.x11, timeoutMs, SDL_GetTicks64()) ? SDL_PollEvent(event) : 0;
    return timeoutMs > 0 ? SDL_WaitEventTimeout(event, timeoutMs) : SDL_PollEvent(event);
}

}  // namespace

void platformPumpEvents(int timeoutMs)
{
    SdlDisplay* display = sdlDisplay();
    if (display == nullptr) {
        // No display, no events: only the wait.
        if (timeoutMs > 0) SDL_Delay(static_cast<Uint32>(timeoutMs));
        return;
    }
    SDL_Event event;
    int got = waitForEvent(*display, &event, padWaitMs(display->gamepads, timeoutMs));
    while (got != 0) {
        handleEvent(*display, event);
        got = SDL_PollEvent(&event);
    }
    settleExposures();
    settleWaylandWindows();
    sendPadRepeats(display->gamepads);
    // A termination signal interrupts the wait; it is taken as SDL's quit event was.
    if (takeTerminationRequest()) userQuitRequest();
}

}  // namespace w32
