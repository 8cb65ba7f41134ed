// The windows of our own on Wayland: a wl_surface each, made a toplevel by libdecor while shown
// (the frame: the compositor's own where it offers one, else libdecor's plugin draws it), sized
// by the compositor's configure, followed across outputs for their scale.
#include <libdecor.h>

#include <algorithm>
#include <climits>

#include "viewporter-client-protocol.h"
#include "wayland/display.h"
#include "wayland/scaling.h"

namespace w32 {
namespace {

// The desktop entry's name: a Wayland desktop finds the game's icon and menu entry by it.
constexpr const char* APP_ID = "vorlapine";

// The buffers' scale: the largest of the outputs the surface is on.
void rescale(WaylandWindow& window)
{
    int scale = 1;
    for (const WaylandOutput* output : window.on) scale = std::max(scale, output->scale);
    if (scale == window.scale) return;
    window.scale = scale;
    // Presented anew at the new scale.
    pushWindowEvent(window.id, SDL_WINDOWEVENT_EXPOSED);
}

WaylandOutput* outputOf(const WaylandDisplay& display, wl_output* output)
{
    for (const auto& known : display.outputs) {
        if (known->output == output) return known.get();
    }
    return nullptr;
}

void noteEnter(void* data, wl_surface*, wl_output* output)
{
    auto& window = *static_cast<WaylandWindow*>(data);
    WaylandOutput* known = outputOf(*window.display, output);
    if (known == nullptr || std::find(window.on.begin(), window.on.end(), known) != window.on.end()) return;
    window.on.push_back(known);
    rescale(window);
}

void noteLeave(void* data, wl_surface*, wl_output* output)
{
    auto& window = *static_cast<WaylandWindow*>(data);
    if (WaylandOutput* known = outputOf(*window.display, output)) forgetWaylandOutput(window, known);
}

const wl_surface_listener surfaceListener = {noteEnter, noteLeave};

// The compositor's size for the client area. Fullscreen at the player's asking (F11, Alt+Enter)
// with the picture scaled, the client area keeps its size as a window and is shown at the
// output's size with its aspect kept; else it is what the compositor says (a kiosk's shell gives
// its one window the whole output: the picture is at its corner, as it is drawn), or what it was
// where the compositor leaves it to us.
void noteSize(WaylandWindow& window, bool fullscreen, int width, int height)
{
    const bool wasFullscreen = window.fullscreen;
    window.fullscreen = fullscreen;
    window.scaled = fullscreen && window.fullscreenAsked && window.viewport != nullptr && width > 0 && height > 0;
    if (window.scaled) {
        const ShownSize shown = fitToOutput(window.configuredWidth, window.configuredHeight, width, height);
        window.shownWidth = shown.width;
        window.shownHeight = shown.height;
    } else if (width > 0 && height > 0 && (width != window.configuredWidth || height != window.configuredHeight)) {
        window.configuredWidth = width;
        window.configuredHeight = height;
        pushWindowEvent(window.id, SDL_WINDOWEVENT_SIZE_CHANGED);
    }
    if (!window.configured || wasFullscreen != fullscreen || window.scaled)
        pushWindowEvent(window.id, SDL_WINDOWEVENT_EXPOSED);
}

void configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data)
{
    auto& window = *static_cast<WaylandWindow*>(data);
    int width = 0;
    int height = 0;
    if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height)) width = height = 0;
    libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
    libdecor_configuration_get_window_state(configuration, &state);
    noteSize(window, (state & LIBDECOR_WINDOW_STATE_FULLSCREEN) != 0, width, height);
    window.configured = true;
    const int shownWidth = window.scaled ? window.shownWidth : window.configuredWidth;
    const int shownHeight = window.scaled ? window.shownHeight : window.configuredHeight;
    libdecor_state* shown = libdecor_state_new(shownWidth, shownHeight);
    libdecor_frame_commit(frame, shown, configuration);
    libdecor_state_free(shown);
}

void close(libdecor_frame*, void* data)
{
    pushWindowEvent(static_cast<WaylandWindow*>(data)->id, SDL_WINDOWEVENT_CLOSE);
}

void commit(libdecor_frame*, void* data) { wl_surface_commit(static_cast<WaylandWindow*>(data)->surface); }

void dismissPopup(libdecor_frame*, const char*, void*) {}

// libdecor keeps the pointer: a table for the whole run, its reserved entries empty.
libdecor_frame_interface* frameInterface()
{
    static libdecor_frame_interface table = [] {
        libdecor_frame_interface made{};
        made.configure = configure;
        made.close = close;
        made.commit = commit;
        made.dismiss_popup = dismissPopup;
        return made;
    }();
    return &table;
}

// Made and mapped, then waited for until the compositor has configured it: the first frame then
// has the size it will be shown at.
void makeToplevel(WaylandWindow& window)
{
    WaylandDisplay& display = *window.display;
    window.frame = libdecor_decorate(display.decor, window.surface, frameInterface(), &window);
    libdecor_frame_set_app_id(window.frame, APP_ID);
    libdecor_frame_set_title(window.frame, window.title.c_str());
    libdecor_frame_set_min_content_size(window.frame, 1, 1);
    libdecor_frame_map(window.frame);
    for (int round = 0; round < 10 && !window.configured; ++round) {
        if (wl_display_roundtrip(display.display) < 0) checkWaylandConnection(display);
    }
    flushWayland(display);
}

// Taken off the screen: the surface loses its buffer, then its role.
void dropToplevel(WaylandWindow& window)
{
    wl_surface_attach(window.surface, nullptr, 0, 0);
    wl_surface_commit(window.surface);
    libdecor_frame_unref(window.frame);
    window.frame = nullptr;
    window.configured = false;
    window.fullscreen = false;
    window.fullscreenAsked = false;
    window.scaled = false;
    flushWayland(*window.display);
}

}  // namespace

void pushWindowEvent(std::uint32_t id, Uint8 change)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.timestamp = SDL_GetTicks();
    event.window.windowID = id;
    event.window.event = change;
    SDL_PushEvent(&event);
}

void forgetWaylandOutput(WaylandWindow& window, WaylandOutput* output)
{
    window.on.erase(std::remove(window.on.begin(), window.on.end(), output), window.on.end());
    rescale(window);
}

WaylandWindow* openWaylandWindow(WaylandDisplay& display, const char* title, int width, int height)
{
    if (width <= 0 || height <= 0 || width > INT_MAX / 4 / height) return nullptr;
    wl_surface* surface = wl_compositor_create_surface(display.compositor);
    if (surface == nullptr) return nullptr;
    auto* window = new WaylandWindow{};
    window->display = &display;
    window->id = ++display.lastId;
    window->title = title != nullptr ? title : "";
    window->surface = surface;
    wl_surface_add_listener(surface, &surfaceListener, window);
    if (display.viewporter != nullptr) window->viewport = wp_viewporter_get_viewport(display.viewporter, surface);
    window->configuredWidth = width;
    window->configuredHeight = height;
    window->scale = window->sentScale = 1;
    // The pixels are made at the first paint: a window that is never shown costs none.
    display.windows.push_back(window);
    return window;
}

std::uint32_t waylandWindowId(const WaylandWindow& window) { return window.id; }

void closeWaylandWindow(WaylandWindow* window)
{
    if (window == nullptr) return;
    WaylandDisplay& display = *window->display;
    if (window->frame != nullptr) dropToplevel(*window);
    if (window->callback != nullptr) wl_callback_destroy(window->callback);
    if (window->viewport != nullptr) wp_viewport_destroy(window->viewport);
    wl_surface_destroy(window->surface);
    flushWayland(display);
    if (display.keys.focus == window->id) display.keys.focus = 0;
    display.windows.erase(std::remove(display.windows.begin(), display.windows.end(), window), display.windows.end());
    delete window;
}

void showWaylandWindow(WaylandWindow& window, bool show)
{
    if (show && window.frame == nullptr) makeToplevel(window);
    if (!show && window.frame != nullptr) dropToplevel(window);
}

bool waylandIsFullscreen(const WaylandWindow& window) { return window.fullscreen; }

void toggleWaylandFullscreen(WaylandWindow& window)
{
    if (window.frame == nullptr) return;
    window.fullscreenAsked = !window.fullscreen;
    if (window.fullscreen) {
        libdecor_frame_unset_fullscreen(window.frame);
    } else {
        libdecor_frame_set_fullscreen(window.frame, nullptr);
    }
    flushWayland(*window.display);
}

void waylandClientSize(const WaylandWindow& window, int* width, int* height)
{
    *width = window.configuredWidth;
    *height = window.configuredHeight;
}

bool resizeWaylandPixels(WaylandWindow& window, int width, int height)
{
    if (width == window.width && height == window.height) return false;
    window.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    window.width = width;
    window.height = height;
    return true;
}

Framebuffer waylandPixels(WaylandWindow& window)
{
    return {window.pixels.data(), window.width, window.height, window.width};
}

int settleWaylandWindow(WaylandWindow& window, std::uint64_t now)
{
    if (window.pending) presentWaylandPixels(window);
    if (window.seenAgain) {
        window.seenAgain = false;
        return -1;
    }
    return noticeHidden(&window.watch, now) ? 1 : 0;
}

void resetWaylandFrames(WaylandWindow& window)
{
    if (window.callback != nullptr) wl_callback_destroy(window.callback);
    window.callback = nullptr;
    if (window.watch.hidden) window.seenAgain = true;
    window.watch = {};
}

}  // namespace w32
