// The connection of our own to the Wayland compositor: its globals bound once at the start, the
// outputs followed, the wait for its events, and the end of the game when it goes away.
#include <libdecor.h>
#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "display_gone.h"
#include "game_end.h"
#include "printable.h"
#include "viewporter-client-protocol.h"
#include "wayland/display.h"
#include "wayland/probe.h"

namespace w32 {
namespace {

void noteScale(void* data, wl_output*, std::int32_t factor)
{
    static_cast<WaylandOutput*>(data)->scale = factor > 0 ? factor : 1;
}

void ignoreGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    const char*, const char*, std::int32_t)
{
}
void ignoreMode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
void ignoreDone(void*, wl_output*) {}
void ignoreName(void*, wl_output*, const char*) {}

const wl_output_listener outputListener = {ignoreGeometry, ignoreMode, ignoreDone, noteScale, ignoreName, ignoreName};

void noteSeat(void* data, wl_seat*, std::uint32_t capabilities)
{
    noteSeatCapabilities(*static_cast<WaylandDisplay*>(data), capabilities);
}
void ignoreSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener seatListener = {noteSeat, ignoreSeatName};

// Binds at most the version we know of.
template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface, std::uint32_t offered,
        std::uint32_t ours)
{
    return static_cast<T*>(wl_registry_bind(registry, name, interface, offered < ours ? offered : ours));
}

void noteGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto& display = *static_cast<WaylandDisplay*>(data);
    const auto is = [interface](const wl_interface& known) { return std::strcmp(interface, known.name) == 0; };
    if (is(wl_compositor_interface) && display.compositor == nullptr) {
        // damage_buffer from version 4.
        display.compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (is(wl_shm_interface) && display.shm == nullptr) {
        display.shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (is(wl_seat_interface) && display.seat == nullptr) {
        display.seat = bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
        wl_seat_add_listener(display.seat, &seatListener, &display);
    } else if (is(wp_viewporter_interface) && display.viewporter == nullptr) {
        display.viewporter = bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    } else if (is(wl_output_interface) && version >= 2) {
        auto output = std::make_unique<WaylandOutput>(WaylandOutput{nullptr, name, 1});
        output->output = bind<wl_output>(registry, name, &wl_output_interface, version, 2);
        wl_output_add_listener(output->output, &outputListener, output.get());
        display.outputs.push_back(std::move(output));
    }
}

void noteRemoval(void* data, wl_registry*, std::uint32_t name)
{
    auto& display = *static_cast<WaylandDisplay*>(data);
    auto& outputs = display.outputs;
    for (auto at = outputs.begin(); at != outputs.end(); ++at) {
        if ((*at)->name != name) continue;
        for (WaylandWindow* window : display.windows) forgetWaylandOutput(*window, at->get());
        wl_output_destroy((*at)->output);
        outputs.erase(at);
        return;
    }
}

const wl_registry_listener registryListener = {noteGlobal, noteRemoval};

// libdecor's own failures: the compositor offers no toplevels, or refuses them.
void decorFailed(libdecor*, libdecor_error, const char* message)
{
    endGameWith(std::string("the Wayland compositor refused the window's frame (") + (message ? message : "") + ")");
}

// libdecor keeps the pointer: a table for the whole run, its reserved entries empty.
libdecor_interface* decorInterface()
{
    static libdecor_interface table = [] {
        libdecor_interface made{};
        made.error = decorFailed;
        return made;
    }();
    return &table;
}

std::string displayName()
{
    const char* named = std::getenv("WAYLAND_DISPLAY");
    return named != nullptr && named[0] != '\0' ? named : "wayland-0";
}

// What the compositor lacks of what the windows need, in words; empty when it has it all.
std::string lacking(const WaylandDisplay& display)
{
    if (display.compositor == nullptr) return "wl_compositor";
    if (display.shm == nullptr) return "wl_shm";
    return {};
}

}  // namespace

WaylandDisplay* startWayland(BlockPool* blocks, std::string* failure)
{
    wl_display* connection = wl_display_connect(nullptr);
    if (connection == nullptr) {
        // Gone since the look before the start: in that look's words.
        *failure = waylandAbsence(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR"), errno);
        return nullptr;
    }
    // Outside words, as the game's lines may show them.
    const std::string name = printableLine(displayName(), 200, Unprintable::replaced);
    auto* display = new WaylandDisplay{};
    display->display = connection;
    display->name = name;
    display->blocks = blocks;
    display->keys.repeat = DEFAULT_REPEAT;
    blocks->capacity = MAX_SHARED_BLOCKS;
    display->registry = wl_display_get_registry(connection);
    wl_registry_add_listener(display->registry, &registryListener, display);
    // The globals, then what they tell at their bind (the outputs' scales, the seat's keyboard),
    // then the keyboard's keymap and repeat.
    for (int round = 0; round < 3; ++round) {
        if (wl_display_roundtrip(connection) < 0) checkWaylandConnection(*display);
    }
    const std::string missing = lacking(*display);
    if (!missing.empty()) {
        *failure = "the Wayland compositor at " + name + " offers no " + missing + ", which the window needs";
        return nullptr;
    }
    display->decor = libdecor_new(connection, decorInterface());
    if (display->decor == nullptr) {
        *failure = "the Wayland compositor at " + name + " offers no desktop windows (xdg-shell)";
        return nullptr;
    }
    return display;
}

void checkWaylandConnection(WaylandDisplay& display)
{
    const int error = wl_display_get_error(display.display);
    if (error == 0) return;
    if (error != EPROTO) endGameDisplayGone(display.name.c_str());
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display.display, &interface, &id);
    endGameWith("the Wayland compositor at " + display.name + " ended the connection (error " + std::to_string(code) +
                " of " + (interface != nullptr ? interface->name : "?") + ")");
}

void flushWayland(WaylandDisplay& display)
{
    // A full socket (EAGAIN) is sent later; a closed one is the compositor gone.
    if (wl_display_flush(display.display) < 0 && errno == EPIPE) endGameDisplayGone(display.name.c_str());
    checkWaylandConnection(display);
}

void waitForWayland(WaylandDisplay& display, int timeoutMs)
{
    wl_display* connection = display.display;
    while (wl_display_prepare_read(connection) != 0) {
        if (wl_display_dispatch_pending(connection) < 0) checkWaylandConnection(display);
    }
    flushWayland(display);
    const int wait = waitBeforeRepeat(display.keys.repeat, SDL_GetTicks64(), timeoutMs);
    pollfd ready = {wl_display_get_fd(connection), POLLIN, 0};
    // A signal ends the wait: the pump then takes the request.
    if (poll(&ready, 1, wait) > 0) {
        if (wl_display_read_events(connection) < 0) checkWaylandConnection(display);
    } else {
        wl_display_cancel_read(connection);
    }
    if (wl_display_dispatch_pending(connection) < 0) checkWaylandConnection(display);
    sendKeyRepeats(display, SDL_GetTicks64());
}

}  // namespace w32
