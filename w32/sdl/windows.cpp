// The SDL back end's windows: their software surfaces, the back buffers they share with the
// display, and the present. Each window's record (windows.h) is made with it.
#include "windows.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game_end.h"
#include "memory_shortage.h"
#include "platform.h"
#include "start.h"
#include "x11_map.h"
#include "x11_queue.h"

namespace w32 {
namespace {

std::vector<std::unique_ptr<HostWindow>> windows;

HostWindow* find(std::uint32_t id)
{
    for (const auto& record : windows) {
        if (record->id == id) return record.get();
    }
    return nullptr;
}

bool isXrgb(const SDL_Surface* surface)
{
    const Uint32 format = surface->format->format;
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// The window's shadow, made anew when the window surface changed size; null when it cannot be had.
SDL_Surface* shadowFor(HostWindow& record, int width, int height)
{
    if (record.shadow != nullptr && (record.shadow->w != width || record.shadow->h != height)) {
        SDL_FreeSurface(record.shadow);
        record.shadow = nullptr;
    }
    if (record.shadow == nullptr)
        record.shadow = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    return record.shadow;
}

bool scaled(const HostWindow& record) { return record.x11.scaler.pixmap != 0; }

Framebuffer pixelsOf(const SDL_Surface* surface)
{
    return {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4};
}

// A window SDL gives no surface: the shadow at the window's size, where we can convert it.
Framebuffer ownSurface(HostWindow& record)
{
    if (record.converted == nullptr) {
        std::string failure;
        if (record.x11.display != nullptr)
            record.converted = startConverting(record.x11.display, record.x11.window, &failure);
        if (record.converted == nullptr) return {};
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(record.window, &width, &height);
    const SDL_Surface* surface = shadowFor(record, width, height);
    return surface != nullptr ? pixelsOf(surface) : Framebuffer{};
}

bool onWayland(const HostWindow& record) { return record.wayland.display != nullptr; }

// Our own pixels at the window's size: SDL's window surface there would be its renderer's.
Framebuffer waylandSurfaceOf(HostWindow& record)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(record.window, &width, &height);
    return waylandPixels(record.wayland, width, height);
}

Framebuffer surfaceOf(HostWindow& record)
{
    if (scaled(record)) return pixelsOf(record.scaledSurface);
    if (onWayland(record)) return waylandSurfaceOf(record);
    // Asked for anew each time: a resize replaces the surface.
    SDL_Surface* surface = SDL_GetWindowSurface(record.window);
    if (surface == nullptr) return ownSurface(record);
    if (!isXrgb(surface)) {
        surface = shadowFor(record, surface->w, surface->h);
        if (surface == nullptr) return {};
    }
    return pixelsOf(surface);
}

void stopScaled(HostWindow& record)
{
    if (!scaled(record)) return;
    stopScaling(record.x11.display, &record.x11.scaler);
    SDL_FreeSurface(record.scaledSurface);
    record.scaledSurface = nullptr;
}

// The picture scaled to the fullscreen window, at the size the window had; false where the
// display cannot scale it (it then stays at the window's corner, as in any larger window).
bool startScaled(HostWindow& record)
{
    const int width = record.windowedWidth;
    const int height = record.windowedHeight;
    record.scaledSurface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (record.scaledSurface == nullptr) return false;
    if (!startScaling(record.x11.display, record.x11.window, width, height, &record.x11.scaler)) {
        SDL_FreeSurface(record.scaledSurface);
        record.scaledSurface = nullptr;
        return false;
    }
    return true;
}

// The present of a window SDL gives no surface: converted by us, or the end of the game.
void presentOwn(HostWindow& record, const Framebuffer& drawn)
{
    const std::string said = sdlWords();
    std::string failure = said.empty() ? "SDL gives it no surface" : "SDL gives it no surface (" + said + ")";
    if (record.converted == nullptr && record.x11.display != nullptr)
        record.converted = startConverting(record.x11.display, record.x11.window, &failure);
    if (record.converted != nullptr && presentConverted(*record.converted, drawn, &failure)) return;
    // A window whose frames cannot reach the screen would play on black: the game ends instead.
    endGameWith("cannot show the window: " + failure);
}

void catchUp(HostWindow& record)
{
    if (onWayland(record)) restoreWaylandShown(record.wayland);
    if (record.x11.shown != nullptr) restoreShownFrame(record.x11, surfaceOf(record));
}

// Once the X server reported its last RandR output gone, SDL has no display left, and its
// HideWindow and DestroyWindow read the window's display through a null pointer. Such a window
// is left as it is, for the end of the process to take.
bool sdlHasDisplay() { return SDL_GetNumVideoDisplays() > 0; }

// Set once a window on Wayland could not have frames of ours: from then on windows are made for
// SDL's renderer (GL), SDL 2's only window surface there. Made without the hint, a window never
// draws through GL, though SDL loads it for every window on Wayland.
bool sdlFramesOnWayland = false;

void useSdlFramesOnWayland()
{
    sdlFramesOnWayland = true;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
}

// SDL's failure to make a window, in words.
std::uint32_t cannotMake(std::string* failure)
{
    const std::string said = sdlWords();
    *failure = said.empty() ? "SDL cannot make the window" : "SDL cannot make the window (" + said + ")";
    return 0;
}

}  // namespace

std::uint32_t platformCreateWindow(const char* title, bool useDefaultPosition, int x, int y, int width, int height,
                                   std::string* failure)
{
    if (!displayStarted()) {
        *failure = "no display available";
        return 0;
    }
    if (useDefaultPosition) x = y = static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    SDL_ClearError();
    SDL_Window* window = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window == nullptr) return cannotMake(failure);
    auto record = std::make_unique<HostWindow>();
    *record = {SDL_GetWindowID(window), window, {}, {}, nullptr, nullptr, width, height, nullptr};
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const bool known = SDL_GetWindowWMInfo(window, &info) == SDL_TRUE;
    if (known && info.subsystem == SDL_SYSWM_WAYLAND && !sdlFramesOnWayland &&
        !startWaylandOutput(info.info.wl.display, info.info.wl.surface, width, height, &record->wayland)) {
        SDL_DestroyWindow(window);
        useSdlFramesOnWayland();
        window = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (window == nullptr) return cannotMake(failure);
        record->id = SDL_GetWindowID(window);
        record->window = window;
    } else if (known && info.subsystem == SDL_SYSWM_WAYLAND && !sdlFramesOnWayland) {
        // SDL loads EGL for every window on Wayland, and with it Mesa's software driver (7 MB
        // resident here); frames of our own never use it. LLVM, which it brought, stays mapped.
        SDL_GL_UnloadLibrary();
    }
    if (known && info.subsystem == SDL_SYSWM_X11) {
        record->x11 = {info.info.x11.display, info.info.x11.window, nullptr, nullptr, {}, {}, width, height};
        // Floods of X events are cut down inside SDL's own loop.
        boundX11Queue(info.info.x11.display);
    }
    windows.push_back(std::move(record));
    return windows.back()->id;
}

void platformDestroyWindow(std::uint32_t id)
{
    const auto at = std::find_if(windows.begin(), windows.end(), [id](const auto& record) { return record->id == id; });
    if (at == windows.end()) return;
    HostWindow& record = **at;
    if (record.shadow != nullptr) SDL_FreeSurface(record.shadow);
    stopScaled(record);
    stopConverting(record.converted);
    if (record.x11.display != nullptr) forgetX11Output(record.x11);
    // SDL lets EGL go once more with every window on Wayland; the one this window loaded is gone
    // already (let go when it was made), and a window drawn by SDL's renderer still needs EGL.
    if (onWayland(record) && sdlFramesOnWayland) SDL_GL_LoadLibrary(nullptr);
    forgetWaylandOutput(record.wayland);
    if (sdlHasDisplay()) SDL_DestroyWindow(record.window);
    windows.erase(at);
}

void platformShowWindow(std::uint32_t id, bool show)
{
    HostWindow* record = find(id);
    if (record == nullptr) return;
    // A frame asked for before may never be answered: the window is seen again once it is shown.
    if (onWayland(*record) && resetWaylandFrames(record->wayland)) record->wayland.seenAgain = true;
    if (show) {
        if (record->x11.display != nullptr) mapX11Window(record->x11.display, record->x11.window);
        SDL_ShowWindow(record->window);
    } else if (sdlHasDisplay()) {
        SDL_HideWindow(record->window);
    }
}

void platformClientSize(std::uint32_t id, int* width, int* height)
{
    *width = 0;
    *height = 0;
    HostWindow* record = find(id);
    if (record == nullptr) return;
    if (scaled(*record)) {
        *width = record->x11.scaler.width;
        *height = record->x11.scaler.height;
        return;
    }
    SDL_GetWindowSize(record->window, width, height);
}

Framebuffer platformSurface(std::uint32_t id)
{
    HostWindow* record = find(id);
    return record != nullptr ? surfaceOf(*record) : Framebuffer{};
}

void platformCatchUpSurface(std::uint32_t id)
{
    if (HostWindow* record = find(id)) catchUp(*record);
}

std::uint32_t* platformTakeSharedPixels(std::uint32_t id, int width, int height)
{
    HostWindow* record = find(id);
    if (record == nullptr) return nullptr;
    if (onWayland(*record)) return takeWaylandPixels(record->wayland, width, height);
    return takeSharedPixels(record->x11, width, height);
}

bool platformGiveSharedPixels(std::uint32_t* pixels) { return giveWaylandPixels(pixels) || giveSharedPixels(pixels); }

bool platformIsSharedPixels(const std::uint32_t* pixels) { return isWaylandPixels(pixels) || isSharedPixels(pixels); }

void platformHoldSharedFrame(const SharedFrame& frame)
{
    holdWaylandFrame(frame);
    holdSharedFrame(frame);
}

void platformDropSharedFrame(const SharedFrame& frame)
{
    if (!dropWaylandFrame(frame)) dropSharedFrame(frame);
}

namespace {

void presentOnWayland(HostWindow& record, const SharedFrame& frame)
{
    const Framebuffer drawn = waylandSurfaceOf(record);
    if (frame.pixels != nullptr && presentWaylandFrame(record.wayland, frame)) {
        if (isWaylandPixelsTaken(frame.pixels)) catchUp(record);
        return;
    }
    restoreWaylandShown(record.wayland);
    if (frame.pixels != nullptr) {
        copySharedFrame(drawn, frame);
        platformDropSharedFrame(frame);
    }
    presentWaylandPixels(record.wayland);
}

}  // namespace

void platformPresent(std::uint32_t id, const SharedFrame& frame)
{
    HostWindow* record = find(id);
    if (record == nullptr) {
        platformDropSharedFrame(frame);
        return;
    }
    if (onWayland(*record)) {
        presentOnWayland(*record, frame);
        return;
    }
    if (frame.pixels != nullptr && presentSharedFrame(record->x11, frame)) {
        // A back buffer kept beyond the paint may change before the next one: the surface
        // takes the frame now, while the block still holds what the window shows.
        if (isSharedPixelsTaken(frame.pixels)) catchUp(*record);
        return;
    }
    const Framebuffer drawn = surfaceOf(*record);
    // Short of memory the frame is skipped, not the window given up: the squeeze may pass.
    if (drawn.pixels == nullptr && noteSurfaceShortage(record->window)) {
        dropSharedFrame(frame);
        return;
    }
    restoreShownFrame(record->x11, drawn);
    if (frame.pixels != nullptr) {
        // The blit is made now, as it would have been.
        copySharedFrame(drawn, frame);
        dropSharedFrame(frame);
    }
    if (scaled(*record)) {
        presentScaledSurface(record->x11, drawn);
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(record->window);
    if (surface == nullptr) {
        presentOwn(*record, drawn);
        return;
    }
    if (!isXrgb(surface)) {
        if (record->shadow == nullptr) return;
        SDL_BlitSurface(record->shadow, nullptr, surface, nullptr);
    }
    SDL_UpdateWindowSurface(record->window);
}

void noteWindowChange(std::uint32_t id)
{
    // Only a window on X11 is ever scaled.
    HostWindow* record = find(id);
    if (record == nullptr || record->x11.display == nullptr) return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(record->window, &width, &height);
    record->x11.width = width;
    record->x11.height = height;
    const bool fullscreen = x11IsFullscreen(record->x11.display, record->x11.window);
    if (fullscreen && !scaled(*record)) {
        startScaled(*record);
    } else if (!fullscreen) {
        stopScaled(*record);
        record->windowedWidth = width;
        record->windowedHeight = height;
    }
}

void settleWaylandWindows()
{
    const std::uint64_t now = SDL_GetTicks64();
    for (const auto& record : windows) {
        const int change = settleWaylandOutput(record->wayland, now);
        if (change != 0) userMinimized(record->id, change > 0);
    }
}

int displayConnection()
{
    Display* display = x11Display();
    return display != nullptr ? ConnectionNumber(display) : -1;
}

Display* x11Display()
{
    for (const auto& record : windows) {
        if (record->x11.display != nullptr) return record->x11.display;
    }
    return nullptr;
}

void toggleFullscreen(std::uint32_t id)
{
    HostWindow* record = find(id);
    if (record == nullptr) return;
    if (record->x11.display != nullptr) {
        // Asked of the window manager, which also tells when it goes fullscreen by itself.
        x11RequestFullscreen(record->x11.display, record->x11.window,
                             !x11IsFullscreen(record->x11.display, record->x11.window));
        return;
    }
    const bool fullscreen = (SDL_GetWindowFlags(record->window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(record->window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace w32
