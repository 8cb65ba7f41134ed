// The Wayland side of SDL's windows: wl_shm bound once for the display, at its first window;
// each window's own pixels, and what its frame callbacks tell.
#include <SDL_syswm.h>

#include <cstring>

#include "wayland/display.h"

namespace w32 {
namespace {

void noteGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && *static_cast<wl_shm**>(data) == nullptr)
        *static_cast<wl_shm**>(data) = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void ignoreRemoval(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener = {noteGlobal, ignoreRemoval};

// wl_shm through a registry of our own, read on a queue of our own so that none of SDL's events
// are dispatched here; the wl_shm then joins the default queue, and so do its pools and buffers.
wl_shm* bindShm(wl_display* display)
{
    wl_event_queue* queue = wl_display_create_queue(display);
    if (queue == nullptr) return nullptr;
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (wrapped == nullptr) {
        wl_event_queue_destroy(queue);
        return nullptr;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    wl_shm* found = nullptr;
    wl_registry* registry = wl_display_get_registry(wrapped);
    wl_registry_add_listener(registry, &registryListener, &found);
    // The second roundtrip takes the formats wl_shm tells of at its bind (every compositor has
    // XRGB8888, ours).
    const bool answered = wl_display_roundtrip_queue(display, queue) >= 0 &&
                          (found == nullptr || wl_display_roundtrip_queue(display, queue) >= 0);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapped);
    if (found != nullptr) {
        if (answered) {
            wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(found), nullptr);
        } else {
            wl_shm_destroy(found);
            found = nullptr;
        }
    }
    wl_event_queue_destroy(queue);
    return found;
}

// The display's record, made at its first window; null where the compositor has no wl_shm. A
// compositor without it is asked once for every window, as each may fall back alone.
WaylandDisplay* displayFor(wl_display* connection, BlockPool* blocks, WaylandDisplay** display)
{
    if (*display != nullptr) return (*display)->display == connection ? *display : nullptr;
    wl_shm* shm = bindShm(connection);
    if (shm == nullptr) return nullptr;
    blocks->capacity = MAX_SHARED_BLOCKS;
    *display = new WaylandDisplay{connection, shm, blocks, {}};
    return *display;
}

}  // namespace

WaylandWindow* openWaylandWindow(SDL_Window* window, int width, int height, BlockPool* blocks, WaylandDisplay** display,
                                 bool* onWayland)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    *onWayland = SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_WAYLAND;
    if (!*onWayland || info.info.wl.display == nullptr || info.info.wl.surface == nullptr) return nullptr;
    WaylandDisplay* ours = displayFor(info.info.wl.display, blocks, display);
    // The window's first buffer, made now: without shared memory the window is SDL's.
    if (ours == nullptr || releasedBlock(*ours, width, height) == NO_BLOCK) return nullptr;
    auto* made = new WaylandWindow{};
    made->display = ours;
    made->surface = info.info.wl.surface;
    made->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    made->width = width;
    made->height = height;
    return made;
}

void closeWaylandWindow(WaylandWindow* window)
{
    if (window == nullptr) return;
    if (window->callback != nullptr) wl_callback_destroy(window->callback);
    delete window;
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
