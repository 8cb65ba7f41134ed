// The compositor's globals, read the way every Wayland client starts: one registry, one roundtrip.
#include "wayland/probe.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "printable.h"

namespace w32 {
namespace {

void noteGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
}

void ignoreRemoval(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener listener = {noteGlobal, ignoreRemoval};

// What this look finds wrong, the game says in its own line.
void quiet(const char*, va_list) {}

// libwayland's own way, which it keeps no handle to: SDL's connection, once it has one, reports
// its faults on stderr as before.
void toStderr(const char* format, va_list arguments) { std::vfprintf(stderr, format, arguments); }

// A name from the environment as it may be shown.
std::string shown(const std::string& text) { return printableLine(text, 200, Unprintable::replaced); }

}  // namespace

std::string waylandAbsence(const char* waylandDisplay, const char* runtimeDir, int connectError)
{
    // libwayland's own rules: a name that is a path is the socket, any other lies in XDG_RUNTIME_DIR.
    const std::string name = waylandDisplay != nullptr && waylandDisplay[0] != '\0' ? waylandDisplay : "wayland-0";
    std::string socket = name;
    if (name[0] != '/') {
        const std::string where = "no Wayland compositor at " + shown(name);
        if (runtimeDir == nullptr || runtimeDir[0] == '\0') return where + " (XDG_RUNTIME_DIR is not set)";
        if (runtimeDir[0] != '/') return where + " (XDG_RUNTIME_DIR is not an absolute path)";
        socket = std::string(runtimeDir) + "/" + name;
    }
    const std::string where = shown(socket);
    switch (connectError) {
    case 0:
        return "the Wayland compositor at " + where + " broke the connection";
    case ENOENT:
        return "no Wayland compositor at " + where + " (no such socket)";
    case ECONNREFUSED:
        return "no Wayland compositor at " + where + " (nothing listens on it)";
    default:
        return "no Wayland compositor at " + where + " (" + std::strerror(connectError) + ")";
    }
}

WaylandCompositor waylandCompositor(std::string* why)
{
    wl_log_set_handler_client(quiet);
    errno = 0;
    wl_display* display = wl_display_connect(nullptr);
    const int connectError = errno;
    bool answered = false;
    bool seat = false;
    if (display != nullptr) {
        wl_registry* registry = wl_display_get_registry(display);
        wl_registry_add_listener(registry, &listener, &seat);
        answered = wl_display_roundtrip(display) >= 0;
        wl_registry_destroy(registry);
        wl_display_disconnect(display);
    }
    wl_log_set_handler_client(toStderr);
    if (!answered) {
        *why = waylandAbsence(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR"),
                              display == nullptr ? connectError : 0);
        return WaylandCompositor::unreachable;
    }
    return seat ? WaylandCompositor::withSeat : WaylandCompositor::noSeat;
}

}  // namespace w32
