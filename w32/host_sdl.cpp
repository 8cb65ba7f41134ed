// The SDL host: start-up, the windows and their software framebuffers, and the events,
// turned into the calls of user.cpp. The only file of the subset that touches SDL video,
// but for x11_queue.cpp, which bounds the X events waiting under it.
#include <SDL.h>
#include <SDL_syswm.h>
#include <strings.h>

#include <cstring>
#include <string>

#include "display_probe.h"
#include "host_sdl.h"
#include "termination.h"
#include "wayland_probe.h"
#include "x11_queue.h"

namespace w32 {
namespace {

bool started = false;
bool haveDisplay = false;
// Longest wait for an X server to take the first connection; a live one takes it in milliseconds.
constexpr int DISPLAY_ANSWER_MS = 5000;
// The error code of a display that cannot be had, the words with it set by hostStart.
constexpr DWORD ERROR_NO_DISPLAY = 0x20000000u | 1u;  // bit 29: a code of the subset's own

// A window surface that is not 32-bit XRGB gets a shadow in that format, converted at present.
struct Shadow {
    std::uint32_t hostWindow;
    SDL_Surface* surface;
};
constexpr int MAX_SHADOWS = 16;
Shadow shadows[MAX_SHADOWS] = {};

bool isXrgb(const SDL_Surface* surface)
{
    const Uint32 format = surface->format->format;
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

Shadow* findShadow(std::uint32_t hostWindow)
{
    for (Shadow& shadow : shadows) {
        if (shadow.surface != nullptr && shadow.hostWindow == hostWindow) return &shadow;
    }
    return nullptr;
}

void dropShadow(std::uint32_t hostWindow)
{
    if (Shadow* shadow = findShadow(hostWindow)) {
        SDL_FreeSurface(shadow->surface);
        *shadow = {};
    }
}

SDL_Surface* shadowFor(std::uint32_t hostWindow, int width, int height)
{
    Shadow* shadow = findShadow(hostWindow);
    if (shadow != nullptr && (shadow->surface->w != width || shadow->surface->h != height)) {
        SDL_FreeSurface(shadow->surface);
        *shadow = {};
        shadow = nullptr;
    }
    if (shadow == nullptr) {
        for (Shadow& free : shadows) {
            if (free.surface == nullptr) {
                shadow = &free;
                break;
            }
        }
        if (shadow == nullptr) return nullptr;
        shadow->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        if (shadow->surface == nullptr) return nullptr;
        shadow->hostWindow = hostWindow;
    }
    return shadow->surface;
}

// Keypad codes the subset needs no name for elsewhere: with NumLock on the digits and the
// point, with it off the middle key.
constexpr WPARAM VK_CLEAR = 0x0C;
constexpr WPARAM VK_NUMPAD0 = 0x60;
constexpr WPARAM VK_DECIMAL = 0x6E;

// The keypad's digits and point: the digit with NumLock on, the key printed under it with
// NumLock off (8, 4, 6 and 2 are the arrows). SDL names them by place whatever NumLock says,
// so the modifier decides. 0 for any other key.
WPARAM keypadKey(const SDL_Keysym& key)
{
    struct Place {
        SDL_Scancode code;
        WPARAM numLockOn;
        WPARAM numLockOff;
    };
    static constexpr Place places[] = {
        {SDL_SCANCODE_KP_0, VK_NUMPAD0 + 0, VK_INSERT}, {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, VK_END},
        {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, VK_DOWN},   {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, VK_NEXT},
        {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, VK_LEFT},   {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, VK_CLEAR},
        {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, VK_RIGHT},  {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, VK_HOME},
        {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, VK_UP},     {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_PRIOR},
        {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
    };
    for (const Place& place : places) {
        if (place.code == key.scancode) return (key.mod & KMOD_NUM) != 0 ? place.numLockOn : place.numLockOff;
    }
    return 0;
}

// The X display and window behind an SDL window on the X11 driver, as SDL itself uses them.
bool x11WindowOf(SDL_Window* window, X11Window* x11)
{
    if (window == nullptr) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    *x11 = {info.info.x11.display, info.info.x11.window};
    return true;
}

// SDL's keys as virtual-key codes, the keypad's digits and point aside (keypadKey); 0 for keys
// the subset does not name.
WPARAM virtualKey(const SDL_Keysym& key)
{
    const SDL_Keycode sym = key.sym;
    if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return VK_F1 + (sym - SDLK_F1);
    switch (sym) {
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    default: break;
    }
    // Letters and digits of a layout whose symbols are not Latin: go by the key's place.
    const SDL_Scancode code = key.scancode;
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return 'A' + (code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return '1' + (code - SDL_SCANCODE_1);
    if (code == SDL_SCANCODE_0) return '0';
    return 0;
}

// What each keypad key went down as: NumLock may change while it is held, and the release
// must let go of the same key, or an arrow would stay down for good.
WPARAM keypadHeld[SDL_NUM_SCANCODES] = {};

void handleKey(const SDL_KeyboardEvent& event)
{
    const bool down = event.type == SDL_KEYDOWN;
    WPARAM key = keypadKey(event.keysym);
    if (key != 0) {
        WPARAM& held = keypadHeld[event.keysym.scancode];
        if (down && held == 0) held = key;
        key = held != 0 ? held : key;
        if (!down) held = 0;
    } else {
        key = virtualKey(event.keysym);
    }
    if (key == 0) return;
    // The Alt key's own release no longer carries the Alt modifier, yet is a system key.
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0 || key == VK_MENU;
    UINT message = down ? WM_KEYDOWN : WM_KEYUP;
    if (alt) message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    // Key data as the platform packs it: repeat count 1, bit 29 Alt held, bit 30 the key
    // was already down (auto-repeat and release), bit 31 the release itself.
    std::uint32_t data = 1;
    if (alt) data |= 1u << 29;
    if (!down || event.repeat != 0) data |= 1u << 30;
    if (!down) data |= 1u << 31;
    userKeyInput(event.windowID, message, key, static_cast<LPARAM>(data));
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
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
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
        break;
    }
}

// SDL tries X11 first, then Wayland. SDL 2.26 sets up the pointer of the Wayland compositor's
// seat whether or not there is one, and dies when there is none (headless compositors have
// none): such a compositor is never tried. False, with the reason, when it was the only display.
// `requested`: the driver asked for by name, or null.
bool chooseVideoDriver(const char* requested, std::string* reason)
{
    const bool wayland =
        requested != nullptr ? SDL_strcasecmp(requested, "wayland") == 0 : SDL_getenv("WAYLAND_DISPLAY") != nullptr;
    // With no compositor named, asking for X11 alone keeps libwayland's complaint about
    // XDG_RUNTIME_DIR off stderr.
    if (requested == nullptr && !wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (!wayland || waylandCompositor() != WaylandCompositor::noSeat) return true;
    if (requested == nullptr && SDL_getenv("DISPLAY") != nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        return true;
    }
    *reason = "the Wayland compositor has no seat (no keyboard), and SDL cannot open a window without one";
    return false;
}

// SDL 2 has no plain-memory window surface on Wayland: there it must come through SDL's
// renderer, or the window never gets a picture and never shows.
void waylandSurfaceHint()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "wayland") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
}

// Whether the video driver SDL will try first is X11's (`requested`: as for chooseVideoDriver).
bool x11First(const char* requested)
{
    const char* drivers = requested != nullptr ? requested : SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return drivers != nullptr && strncasecmp(drivers, "x11", 3) == 0 && (drivers[3] == '\0' || drivers[3] == ',');
}

// What SDL said, kept to one short printable line; its buffer may hold anything after a failure.
std::string sdlReason()
{
    std::string reason;
    for (const char* c = SDL_GetError(); *c != '\0' && reason.size() < 200; ++c) {
        if (*c < 0x20 || *c >= 0x7F) return {};
        reason += *c;
    }
    return reason;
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
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (requested != nullptr && requested[0] == '\0') requested = nullptr;
    const bool requestedByName = requested != nullptr;
    if (!chooseVideoDriver(requested, reason)) return false;
    if (x11First(requested)) {
        const char* display = SDL_getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0') {
            *reason = "no display available (DISPLAY is not set)";
            return false;
        }
        // SDL's own connect waits for an answer for ever; this one gives up.
        *reason = probeX11Display(DISPLAY_ANSWER_MS);
        if (!reason->empty()) return false;
    }
    // Events first and video on its own: SDL's words for a failed video start then survive it.
    SDL_ClearError();
    const bool initialised = SDL_Init(SDL_INIT_EVENTS) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    endX11Probe();
    if (initialised) {
        waylandSurfaceHint();
        // With no usable display SDL quietly picks a driver that shows nothing; only a driver
        // somebody asked for by name counts then.
        const char* driver = SDL_GetCurrentVideoDriver();
        const bool invisible =
            driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
        if (!invisible || requestedByName) return true;
    }
    *reason = descriptorShortage();
    if (reason->empty()) {
        const std::string said = initialised ? std::string() : sdlReason();
        *reason = said.empty() ? "no display available" : "no display available (" + said + ")";
    }
    return false;
}

}  // namespace

bool hostStart()
{
    static std::string failure;
    if (!started) {
        started = true;
        installTerminationHandlers();
        haveDisplay = startDisplay(&failure);
        if (haveDisplay) {
            armTermination();
            SDL_StopTextInput();
            SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
            // Audio comes up on its own (audioStart): a sound driver that cannot start must
            // not cost the display.
            audioStart();
        }
    }
    // What CreateWindowExA's failure then tells, through GetLastError and FormatMessageA.
    if (!haveDisplay) setLastError(ERROR_NO_DISPLAY, failure);
    return haveDisplay;
}

std::uint32_t hostCreateWindow(const char* title, bool useDefaultPosition, int x, int y, int width,
                               int height)
{
    if (!hostStart()) return 0;
    if (useDefaultPosition) x = y = static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    SDL_Window* window =
        SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    return window == nullptr ? 0 : SDL_GetWindowID(window);
}

void hostDestroyWindow(std::uint32_t hostWindow)
{
    dropShadow(hostWindow);
    X11Window x11;
    if (x11WindowOf(SDL_GetWindowFromID(hostWindow), &x11)) forgetX11Window(x11.window);
    if (SDL_Window* window = SDL_GetWindowFromID(hostWindow)) SDL_DestroyWindow(window);
}

void hostShowWindow(std::uint32_t hostWindow, bool show)
{
    SDL_Window* window = SDL_GetWindowFromID(hostWindow);
    if (window == nullptr) return;
    if (show) {
        SDL_ShowWindow(window);
    } else {
        SDL_HideWindow(window);
    }
}

void hostClientSize(std::uint32_t hostWindow, int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(hostWindow)) SDL_GetWindowSize(window, width, height);
}

Framebuffer hostPaintFramebuffer(std::uint32_t hostWindow)
{
    SDL_Window* window = SDL_GetWindowFromID(hostWindow);
    if (window == nullptr) return {};
    // Asked for anew each time: a resize replaces the surface.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return {};
    if (!isXrgb(surface)) {
        surface = shadowFor(hostWindow, surface->w, surface->h);
        if (surface == nullptr) return {};
    }
    return {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4};
}

void hostCatchUpFramebuffer(std::uint32_t hostWindow)
{
    X11Window x11;
    if (x11WindowOf(SDL_GetWindowFromID(hostWindow), &x11))
        restoreShownFrame(x11.window, hostPaintFramebuffer(hostWindow));
}

Framebuffer hostFramebuffer(std::uint32_t hostWindow)
{
    hostCatchUpFramebuffer(hostWindow);
    return hostPaintFramebuffer(hostWindow);
}

std::uint32_t* hostSharedPixels(std::uint32_t hostWindow, int width, int height)
{
    X11Window x11;
    return x11WindowOf(SDL_GetWindowFromID(hostWindow), &x11) ? takeSharedPixels(x11, width, height) : nullptr;
}

void hostPresent(std::uint32_t hostWindow, const DirectFrame& direct)
{
    SDL_Window* window = SDL_GetWindowFromID(hostWindow);
    if (window == nullptr) {
        dropDirectFrame(direct);
        return;
    }
    X11Window x11;
    const bool onX11 = x11WindowOf(window, &x11);
    if (direct.pixels != nullptr && onX11 && presentDirectFrame(x11, direct)) {
        // A back buffer kept beyond the paint may change before the next one: the surface
        // takes the frame now, while the block still holds what the window shows.
        if (isSharedPixelsTaken(direct.pixels)) restoreShownFrame(x11.window, hostPaintFramebuffer(hostWindow));
        return;
    }
    const Framebuffer drawn = hostPaintFramebuffer(hostWindow);
    if (onX11) restoreShownFrame(x11.window, drawn);
    if (direct.pixels != nullptr) {
        // The blit is made now, as it would have been.
        copyDirectFrame(drawn, direct);
        dropDirectFrame(direct);
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    if (!isXrgb(surface)) {
        Shadow* shadow = findShadow(hostWindow);
        if (shadow == nullptr) return;
        SDL_BlitSurface(shadow->surface, nullptr, surface, nullptr);
    }
    SDL_UpdateWindowSurface(window);
}

void hostPumpEvents(int timeoutMs)
{
    if (!haveDisplay) {
        // No host, no events: only the wait.
        if (timeoutMs > 0) SDL_Delay(static_cast<Uint32>(timeoutMs));
        return;
    }
    // Floods of X events are cut down inside SDL's own loop (x11_queue.cpp).
    boundX11Queue();
    SDL_Event event;
    int got = timeoutMs > 0 ? SDL_WaitEventTimeout(&event, timeoutMs) : SDL_PollEvent(&event);
    while (got != 0) {
        handleEvent(event);
        got = SDL_PollEvent(&event);
    }
    // A termination signal interrupts the wait; it is taken as SDL's quit event was.
    if (takeTerminationRequest()) userQuitRequest();
}

}  // namespace w32
