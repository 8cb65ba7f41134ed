// The SDL back end's start: SDL's hints, the video driver, a bounded first look at the display,
// and SDL's own start. The termination signals are taken before anything can hang.
#include <SDL.h>

#include <cstring>
#include <string>

#include "display.h"
#include "driver_choice.h"
#include "input/gamepad.h"
#include "platform.h"
#include "printable.h"
#include "shortages.h"
#include "start.h"
#include "termination.h"
#include "wayland/wayland.h"
#include "x11/probe.h"
#include "x11/x11.h"

namespace w32 {
namespace {

// Longest wait for an X server to take the first connection; a live one takes it in milliseconds.
constexpr int DISPLAY_ANSWER_MS = 5000;

// A Wayland desktop finds the game's icon and menu entry by the window's app id, which is the
// desktop entry's name; SDL 2.26 takes it from here (else from the executable's file name).
void waylandAppId()
{
    if (SDL_getenv("SDL_VIDEO_WAYLAND_WMCLASS") == nullptr && SDL_getenv("SDL_VIDEO_X11_WMCLASS") == nullptr)
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "vorlapine", 0);
}

// The start on the compositor with windows of our own: SDL's events and no video of SDL's.
bool startOwnWayland(std::string* reason)
{
    *reason = startRoomShortage();
    if (!reason->empty()) return false;
    SDL_ClearError();
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        *reason = "no display available (" + sdlError() + ")";
        return false;
    }
    SdlDisplay& display = startSdlDisplay();
    display.wayland = startWayland(&display.blocks, reason);
    return display.wayland != nullptr;
}

bool startDisplay(std::string* reason)
{
    // Without this the window surface is backed by OpenGL: dozens of threads, and black first frames.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Closing a window is the program's business (WM_CLOSE); SDL_QUIT means a termination signal.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Termination signals are ours (termination.cpp): SDL's handlers would swallow them
    // while a display connect hangs.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    DriverAsk ask = {SDL_getenv("SDL_VIDEODRIVER"), SDL_getenv("DISPLAY"), SDL_getenv("WAYLAND_DISPLAY") != nullptr,
                     WaylandCompositor::unreachable};
    if (asksForWayland(ask)) ask.compositor = waylandCompositor(&ask.absence);
    const DriverChoice choice = chooseVideoDriver(ask);
    if (choice.hint != nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, choice.hint);
    if (!choice.ok) {
        *reason = choice.failure;
        return false;
    }
    if (choice.ownWayland) return startOwnWayland(reason);
    if (choice.probeX11) {
        // SDL's own connect waits for an answer for ever; this one gives up.
        *reason = probeX11Display(DISPLAY_ANSWER_MS);
        if (!reason->empty() && choice.fallback == nullptr) return false;
        if (!reason->empty()) return startOwnWayland(reason);
    }
    *reason = startRoomShortage();
    if (!reason->empty()) return false;
    // Events first and video on its own: SDL's words for a failed video start then survive it.
    waylandAppId();
    SDL_ClearError();
    const bool initialised = SDL_Init(SDL_INIT_EVENTS) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    endX11Probe();
    if (initialised) {
        // With no usable display SDL quietly picks a driver that shows nothing; only a driver
        // somebody asked for by name counts then.
        const char* driver = SDL_GetCurrentVideoDriver();
        const bool invisible =
            driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
        const bool requestedByName = ask.videoDriver != nullptr && ask.videoDriver[0] != '\0';
        if (driver != nullptr && std::strcmp(driver, "x11") == 0) endGameWhenX11Goes();
        if (!invisible || requestedByName) return true;
    }
    *reason = descriptorShortage();
    if (reason->empty()) {
        const std::string said = initialised ? std::string() : sdlError();
        *reason = said.empty() ? "no display available" : "no display available (" + said + ")";
    }
    return false;
}

}  // namespace

// SDL's buffer may hold anything after a failure: words with anything unprintable are not shown.
std::string sdlError() { return printableLine(SDL_GetError(), 200, Unprintable::refused); }

bool platformStart(std::string* failure)
{
    installTerminationHandlers();
    if (!startDisplay(failure)) return false;
    SdlDisplay& display = startSdlDisplay();
    armTermination();
    SDL_StopTextInput();
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    startGamepads(&display.gamepads);
    return true;
}

}  // namespace w32
