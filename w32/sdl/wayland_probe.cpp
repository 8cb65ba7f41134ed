// The compositor's globals, read the way every Wayland client starts: one registry, one roundtrip.
#include "wayland_probe.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstring>

namespace w32 {
namespace {

void noteGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t)
{
    // `data` is the caller's `seat` flag, only ever set, so the order of the globals and a second
    // seat make no difference.
    if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
}

// Needed though empty: libwayland aborts on an event whose listener entry is null.
void ignoreRemoval(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener listener = {noteGlobal, ignoreRemoval};

}  // namespace

WaylandCompositor waylandCompositor()
{
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return WaylandCompositor::unreachable;
    bool seat = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &seat);
    // noteGlobal runs inside this call, so the listener must be added before it; after a failure
    // (-1) `seat` may be false merely because nothing arrived.
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered) return WaylandCompositor::unreachable;
    return seat ? WaylandCompositor::withSeat : WaylandCompositor::noSeat;
}

}  // namespace w32
