// The SDL back end's windows: their software surfaces, the back buffers they share with the
// display, and the present, handed to the X11 or Wayland room where the window has a side there.
#include "windows.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "display.h"
#include "game_end.h"
#include "platform.h"
#include "shortages.h"
#include "start.h"
#include "wayland/wayland.h"
#include "x11/x11.h"

namespace w32 {
namespace {

SdlWindow* find(std::uint32_t id)
{
    SdlDisplay* display = sdlDisplay();
    if (display == nullptr) return nullptr;
    for (const auto& record : display->windows) {
        if (record->id == id) return record.get();
    }
    return nullptr;
}

BlockPool& blocks() { return sdlDisplay()->blocks; }

bool isXrgb(const SDL_Surface* surface)
{
    const Uint32 format = surface->format->format;
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// The window's shadow, made anew when the window surface changed size; null when it cannot be had.
SDL_Surface* shadowFor(SdlWindow& record, int width, int height)
{
    if (record.shadow != nullptr && (record.shadow->w != width || record.shadow->h != height)) {
        SDL_FreeSurface(record.shadow);
        record.shadow = nullptr;
    }
    if (record.shadow == nullptr)
        record.shadow = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    return record.shadow;
}

bool scaled(const SdlWindow& record) { return record.x11 != nullptr && isX11Scaled(*record.x11); }

Framebuffer pixelsOf(const SDL_Surface* surface)
{
    return {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4};
}

// A window SDL gives no surface: the shadow at the window's size, where we can convert it.
Framebuffer ownSurface(SdlWindow& record)
{
    std::string failure;
    if (record.x11 == nullptr || !canConvertX11(*record.x11, &failure)) return {};
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(record.window, &width, &height);
    const SDL_Surface* surface = shadowFor(record, width, height);
    return surface != nullptr ? pixelsOf(surface) : Framebuffer{};
}

// Our own pixels at the window's size.
Framebuffer waylandSurfaceOf(SdlWindow& record)
{
    int width = 0;
    int height = 0;
    waylandClientSize(*record.wayland, &width, &height);
    // What the window showed from a block was in pixels of the old size, which start black.
    if (resizeWaylandPixels(*record.wayland, width, height)) forgetShown(blocks(), &record.shown);
    return waylandPixels(*record.wayland);
}

Framebuffer surfaceOf(SdlWindow& record)
{
    if (scaled(record)) return pixelsOf(record.scaledSurface);
    if (record.wayland != nullptr) return waylandSurfaceOf(record);
    // Asked for anew each time: a resize replaces the surface.
    SDL_Surface* surface = SDL_GetWindowSurface(record.window);
    if (surface == nullptr) return ownSurface(record);
    if (!isXrgb(surface)) {
        surface = shadowFor(record, surface->w, surface->h);
        if (surface == nullptr) return {};
    }
    return pixelsOf(surface);
}

void stopScaled(SdlWindow& record)
{
    if (!scaled(record)) return;
    stopX11Scaled(*record.x11);
    SDL_FreeSurface(record.scaledSurface);
    record.scaledSurface = nullptr;
}

// The client area the game sees of a window whose picture is scaled: fullscreen the size it asked
// for, whatever the window was before (tiled, maximised, resized); in a window at a scale above 1
// the window's size over the scale. 0 x 0: the picture is not scaled.
struct Logical {
    int width;
    int height;
    bool fill;
};

Logical logicalSize(const SdlWindow& record, int width, int height, bool fullscreen)
{
    if (fullscreen) return {record.designWidth, record.designHeight, true};
    if (record.scale <= 1) return {0, 0, false};
    return {std::max(1, static_cast<int>(std::lround(width / record.scale))),
            std::max(1, static_cast<int>(std::lround(height / record.scale))), false};
}

// The picture scaled with that client area; false where the display cannot scale it (it then
// stays at the window's corner, as in any larger window).
bool startScaled(SdlWindow& record, const Logical& logical)
{
    record.scaledSurface = SDL_CreateRGBSurfaceWithFormat(0, logical.width, logical.height, 32, SDL_PIXELFORMAT_RGB888);
    if (record.scaledSurface == nullptr) return false;
    if (!startX11Scaled(*record.x11, logical.width, logical.height, logical.fill, record.scale)) {
        SDL_FreeSurface(record.scaledSurface);
        record.scaledSurface = nullptr;
        return false;
    }
    record.scaledToFill = logical.fill;
    return true;
}

// The picture scaled as the window's size and state now ask.
void settleScaled(SdlWindow& record)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(record.window, &width, &height);
    noteX11Size(*record.x11, width, height);
    const Logical wanted = logicalSize(record, width, height, x11IsFullscreen(*record.x11));
    if (scaled(record) && wanted.width == record.scaledSurface->w && wanted.height == record.scaledSurface->h &&
        wanted.fill == record.scaledToFill)
        return;
    stopScaled(record);
    if (wanted.width > 0) startScaled(record, wanted);
}

// At a scale above 1 the window is made that much bigger, its picture scaled from the start; where
// the display cannot scale it, the window stays at scale 1.
void applyDesktopScale(SdlWindow& record, bool useDefaultPosition, int x, int y)
{
    if (record.x11 == nullptr) return;
    const double scale = x11DesktopScale(*record.x11);
    if (scale <= 1) return;
    record.scale = scale;
    if (!startScaled(record, {record.designWidth, record.designHeight, false})) {
        record.scale = 1;
        return;
    }
    const int width = static_cast<int>(std::lround(record.designWidth * scale));
    const int height = static_cast<int>(std::lround(record.designHeight * scale));
    SDL_SetWindowSize(record.window, width, height);
    // Placed as the desktop would place the window of its new size; a position asked for is scaled.
    if (useDefaultPosition) {
        SDL_SetWindowPosition(record.window, static_cast<int>(SDL_WINDOWPOS_CENTERED),
                              static_cast<int>(SDL_WINDOWPOS_CENTERED));
    } else {
        SDL_SetWindowPosition(record.window, static_cast<int>(std::lround(x * scale)),
                              static_cast<int>(std::lround(y * scale)));
    }
    noteX11Size(*record.x11, width, height);
}

// The present of a window SDL gives no surface: converted by us, or the end of the game.
void presentOwn(SdlWindow& record, const Framebuffer& drawn)
{
    const std::string said = sdlError();
    std::string failure = said.empty() ? "SDL gives it no surface" : "SDL gives it no surface (" + said + ")";
    if (record.x11 != nullptr && presentX11Converted(*record.x11, drawn, &failure)) return;
    // A window whose frames cannot reach the screen would play on black: the game ends instead.
    endGameWith("cannot show the window: " + failure);
}

void catchUp(SdlWindow& record)
{
    if (record.shown.block != NO_BLOCK) restoreShown(blocks(), &record.shown, surfaceOf(record));
}

// Once the X server reported its last RandR output (monitor) gone, SDL has no display left, and
// its HideWindow and DestroyWindow read the window's display through a null pointer. Such a
// window is left as it is, for the end of the process to take.
bool sdlHasDisplay() { return SDL_GetNumVideoDisplays() > 0; }

// SDL's failure to make a window, in words.
std::uint32_t cannotMake(std::string* failure)
{
    const std::string said = sdlError();
    *failure = said.empty() ? "SDL cannot make the window" : "SDL cannot make the window (" + said + ")";
    return 0;
}

// A game started anew by one that was fullscreen opens fullscreen: the first window shown does.
bool startsFullscreen()
{
    static bool pending = [] {
        const char* carried = SDL_getenv(CARRIED_FULLSCREEN);
        return carried != nullptr && SDL_strcmp(carried, "1") == 0;
    }();
    const bool now = pending;
    pending = false;
    return now;
}

SDL_Window* makeSdlWindow(const char* title, int x, int y, int width, int height)
{
    SDL_ClearError();
    return SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
}

// A window of our own on Wayland, where SDL's video is not started.
std::uint32_t makeWaylandWindow(SdlDisplay& display, const char* title, int width, int height, std::string* failure)
{
    WaylandWindow* window = openWaylandWindow(*display.wayland, title, width, height);
    if (window == nullptr) {
        *failure = "the Wayland compositor gives it no surface";
        return 0;
    }
    auto record = std::make_unique<SdlWindow>();
    *record = {waylandWindowId(*window), nullptr, nullptr, window, NOTHING_SHOWN, nullptr, width, height, 1, nullptr,
               false, false};
    display.windows.push_back(std::move(record));
    return display.windows.back()->id;
}

}  // namespace

std::uint32_t platformCreateWindow(const char* title, bool useDefaultPosition, int x, int y, int width, int height,
                                   std::string* failure)
{
    SdlDisplay* display = sdlDisplay();
    if (display == nullptr) {
        *failure = "no display available";
        return 0;
    }
    if (display->wayland != nullptr) return makeWaylandWindow(*display, title, width, height, failure);
    if (useDefaultPosition) x = y = static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    SDL_Window* window = makeSdlWindow(title, x, y, width, height);
    if (window == nullptr) return cannotMake(failure);
    auto record = std::make_unique<SdlWindow>();
    *record = {
        SDL_GetWindowID(window), window, nullptr, nullptr, NOTHING_SHOWN, nullptr, width, height, 1, nullptr, false,
        false};
    record->x11 = openX11Window(record->window, width, height, &display->blocks, &display->x11);
    applyDesktopScale(*record, useDefaultPosition, x, y);
    display->windows.push_back(std::move(record));
    return display->windows.back()->id;
}

void platformDestroyWindow(std::uint32_t id)
{
    SdlDisplay* display = sdlDisplay();
    if (display == nullptr) return;
    auto& windows = display->windows;
    const auto at = std::find_if(windows.begin(), windows.end(), [id](const auto& record) { return record->id == id; });
    if (at == windows.end()) return;
    SdlWindow& record = **at;
    if (record.shadow != nullptr) SDL_FreeSurface(record.shadow);
    stopScaled(record);
    forgetShown(display->blocks, &record.shown);
    closeX11Window(record.x11);
    closeWaylandWindow(record.wayland);
    if (record.window != nullptr && sdlHasDisplay()) SDL_DestroyWindow(record.window);
    windows.erase(at);
}

void platformShowWindow(std::uint32_t id, bool show)
{
    SdlWindow* record = find(id);
    if (record == nullptr) return;
    if (record->wayland != nullptr) {
        // A frame asked for before may never be answered: the window is seen again once it is shown.
        resetWaylandFrames(*record->wayland);
        showWaylandWindow(*record->wayland, show);
        if (show && startsFullscreen()) toggleFullscreen(id);
        return;
    }
    if (show) {
        if (record->x11 != nullptr) mapX11Window(*record->x11);
        SDL_ShowWindow(record->window);
        if (startsFullscreen()) toggleFullscreen(id);
    } else if (sdlHasDisplay()) {
        SDL_HideWindow(record->window);
    }
}

bool platformIsFullscreen(std::uint32_t id)
{
    SdlWindow* record = find(id);
    if (record == nullptr) return false;
    if (record->x11 != nullptr) return x11IsFullscreen(*record->x11);
    if (record->wayland != nullptr) return waylandIsFullscreen(*record->wayland);
    return (SDL_GetWindowFlags(record->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void platformClientSize(std::uint32_t id, int* width, int* height)
{
    *width = 0;
    *height = 0;
    SdlWindow* record = find(id);
    if (record == nullptr) return;
    if (scaled(*record)) {
        *width = record->scaledSurface->w;
        *height = record->scaledSurface->h;
        return;
    }
    if (record->wayland != nullptr) {
        waylandClientSize(*record->wayland, width, height);
        return;
    }
    SDL_GetWindowSize(record->window, width, height);
}

Framebuffer platformSurface(std::uint32_t id)
{
    SdlWindow* record = find(id);
    return record != nullptr ? surfaceOf(*record) : Framebuffer{};
}

void platformCatchUpSurface(std::uint32_t id)
{
    if (SdlWindow* record = find(id)) catchUp(*record);
}

std::uint32_t* platformTakeSharedPixels(std::uint32_t id, int width, int height)
{
    SdlWindow* record = find(id);
    if (record == nullptr) return nullptr;
    if (record->wayland != nullptr) return takeWaylandPixels(*record->wayland, width, height);
    if (record->x11 != nullptr) return takeX11Pixels(*record->x11, width, height);
    return nullptr;
}

bool platformGiveSharedPixels(std::uint32_t* pixels) { return sdlDisplay() != nullptr && giveBlock(blocks(), pixels); }

bool platformIsSharedPixels(const std::uint32_t* pixels)
{
    return sdlDisplay() != nullptr && blockIndexOf(blocks(), pixels) != NO_BLOCK;
}

void platformHoldSharedFrame(const SharedFrame& frame)
{
    if (sdlDisplay() != nullptr) holdBlock(blocks(), frame);
}

void platformDropSharedFrame(const SharedFrame& frame)
{
    if (sdlDisplay() != nullptr) dropBlock(blocks(), frame);
}

namespace {

// The frame straight from its block, when the window's display can take it: the block is then
// what the window shows, and the window's surface is behind it.
bool presentBlock(SdlWindow& record, const SharedFrame& frame)
{
    const int block = blockIndexOf(blocks(), frame.pixels);
    if (block == NO_BLOCK) return false;
    const bool presented = record.wayland != nullptr ? presentWaylandBlock(*record.wayland, block, frame)
                           : record.x11 != nullptr   ? presentX11Block(*record.x11, block, frame)
                                                     : false;
    if (!presented) return false;
    showBlock(blocks(), &record.shown, block, frame);
    dropBlock(blocks(), frame);
    // A back buffer kept beyond the paint may change before the next one: the surface takes the
    // frame now, while the block still holds what the window shows.
    if (isBlockTaken(blocks(), frame.pixels)) catchUp(record);
    return true;
}

// The frame blitted into the window's surface now, as it would have been.
void copyIntoSurface(const Framebuffer& drawn, const SharedFrame& frame)
{
    if (frame.pixels == nullptr) return;
    copySharedFrame(drawn, frame);
    platformDropSharedFrame(frame);
}

void presentSurface(SdlWindow& record, const Framebuffer& drawn)
{
    if (record.wayland != nullptr) {
        presentWaylandPixels(*record.wayland);
        return;
    }
    if (scaled(record)) {
        presentX11Scaled(*record.x11, drawn);
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(record.window);
    if (surface == nullptr) {
        presentOwn(record, drawn);
        return;
    }
    if (!isXrgb(surface)) {
        if (record.shadow == nullptr) return;
        SDL_BlitSurface(record.shadow, nullptr, surface, nullptr);
    }
    SDL_UpdateWindowSurface(record.window);
}

}  // namespace

void platformPresent(std::uint32_t id, const SharedFrame& frame)
{
    SdlWindow* record = find(id);
    if (record == nullptr) {
        platformDropSharedFrame(frame);
        return;
    }
    // On Wayland the window's pixels follow its size first: a frame of another size does not fill it.
    if (record->wayland != nullptr) waylandSurfaceOf(*record);
    const bool lackedBlock = record->x11 != nullptr && x11FrameLackedBlock(*record->x11);
    if (presentBlock(*record, frame)) {
        record->presented = true;
        return;
    }
    // Drawn elsewhere only because the server still read every block: dropped, not waited for.
    if (lackedBlock && frame.pixels == nullptr) return;
    const Framebuffer drawn = surfaceOf(*record);
    // Short of memory the frame is skipped, not the window given up: the squeeze may pass.
    if (drawn.pixels == nullptr && record->wayland == nullptr && noteSurfaceShortage(record->window)) {
        platformDropSharedFrame(frame);
        return;
    }
    restoreShown(blocks(), &record->shown, drawn);
    copyIntoSurface(drawn, frame);
    presentSurface(*record, drawn);
    record->presented = true;
}

namespace {

// What was uncovered, put back from the last frame presented; false when the window has none
// (nothing presented yet, or SDL lost its surface).
bool putBack(SdlWindow& record, const X11Area& area)
{
    if (!record.presented) return false;
    if (scaled(record)) {
        // The whole picture again, scaled: its scaled copy is written anew for every frame.
        catchUp(record);
        presentX11Scaled(*record.x11, pixelsOf(record.scaledSurface));
        return true;
    }
    if (record.shown.block != NO_BLOCK) return reputX11Block(*record.x11, record.shown.block, record.shown.frame, area);
    if (reputX11Converted(*record.x11, area)) return true;
    const SDL_Rect rect = {area.left, area.top, area.right - area.left, area.bottom - area.top};
    return SDL_UpdateWindowSurfaceRects(record.window, &rect, 1) == 0;
}

}  // namespace

bool putsBackExposures(std::uint32_t id)
{
    const SdlWindow* record = find(id);
    return record != nullptr && record->x11 != nullptr;
}

void settleExposures()
{
    SdlDisplay* display = sdlDisplay();
    if (display == nullptr) return;
    for (const auto& record : display->windows) {
        if (record->x11 == nullptr) continue;
        const X11Area area = takeX11Exposure(*record->x11);
        if (area.any && !putBack(*record, area)) userRepaintRequest(record->id);
    }
}

void noteWindowChange(std::uint32_t id)
{
    // Only a window on X11 is ever scaled.
    SdlWindow* record = find(id);
    if (record == nullptr || record->x11 == nullptr) return;
    settleScaled(*record);
}

void settleWaylandWindows()
{
    SdlDisplay* display = sdlDisplay();
    if (display == nullptr) return;
    const std::uint64_t now = SDL_GetTicks64();
    for (const auto& record : display->windows) {
        if (record->wayland == nullptr) continue;
        const int change = settleWaylandWindow(*record->wayland, now);
        if (change != 0) userMinimized(record->id, change > 0);
    }
}

void toggleFullscreen(std::uint32_t id)
{
    // Keys with no window: the keyboard's focus is nobody's (the pointer's, as a server without a
    // window manager, or one whose manager died, leaves it); the key went to the window shown last.
    SdlWindow* record = find(id);
    if (id == 0 && sdlDisplay() != nullptr) {
        for (const auto& shown : sdlDisplay()->windows) {
            if ((SDL_GetWindowFlags(shown->window) & SDL_WINDOW_SHOWN) != 0) record = shown.get();
        }
    }
    if (record == nullptr) return;
    if (record->x11 != nullptr) {
        // Asked of the window manager, which also tells when it goes fullscreen by itself; where
        // none runs, the window is sized to its monitor and back by us.
        const int index = std::max(0, SDL_GetWindowDisplayIndex(record->window));
        SDL_Rect bounds = {0, 0, 0, 0};
        if (SDL_GetDisplayBounds(index, &bounds) != 0) SDL_GetWindowSize(record->window, &bounds.w, &bounds.h);
        const int width = static_cast<int>(std::lround(record->designWidth * record->scale));
        const int height = static_cast<int>(std::lround(record->designHeight * record->scale));
        requestX11Fullscreen(*record->x11, !x11IsFullscreen(*record->x11), {bounds.x, bounds.y, bounds.w, bounds.h},
                             width, height);
        return;
    }
    if (record->wayland != nullptr) {
        toggleWaylandFullscreen(*record->wayland);
        return;
    }
    const bool fullscreen = (SDL_GetWindowFlags(record->window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(record->window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace w32
