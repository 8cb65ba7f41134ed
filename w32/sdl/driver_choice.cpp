// The choice of the video driver, as a table of the environment and the compositor.
#include "driver_choice.h"

#include <strings.h>

namespace w32 {
namespace {

const char* requestedDriver(const DriverAsk& ask)
{
    return ask.videoDriver != nullptr && ask.videoDriver[0] != '\0' ? ask.videoDriver : nullptr;
}

// A driver list ("x11", "x11,wayland", ...) whose first entry is X11's.
bool startsWithX11(const char* drivers)
{
    // The character after the name must end the entry: "x11,wayland" matches, "x11foo" and
    // "wayland,x11" do not.
    return drivers != nullptr && strncasecmp(drivers, "x11", 3) == 0 && (drivers[3] == '\0' || drivers[3] == ',');
}

}  // namespace

bool asksForWayland(const DriverAsk& ask)
{
    const char* requested = requestedDriver(ask);
    // A non-empty request outranks waylandDisplay, and only the whole word counts: "wayland,x11"
    // gives false.
    return requested != nullptr ? strcasecmp(requested, "wayland") == 0 : ask.waylandDisplay;
}

DriverChoice chooseVideoDriver(const DriverAsk& ask)
{
    const char* requested = requestedDriver(ask);
    const bool wayland = asksForWayland(ask);
    DriverChoice choice = {true, nullptr, false, {}};
    if (requested == nullptr && !wayland) choice.hint = "x11";
    if (wayland && ask.compositor != WaylandCompositor::withSeat) {
        if (requested != nullptr || ask.display == nullptr) {
            if (ask.compositor == WaylandCompositor::unreachable) return {false, nullptr, false, ask.absence};
            return {false, nullptr, false,
                    "the Wayland compositor has no seat (no keyboard), and SDL cannot open a window without one"};
        }
        choice.hint = "x11";
    }
    // SDL reads SDL_VIDEODRIVER before any hint of ours, even when it is empty.
    const char* drivers = requested != nullptr ? requested : ask.videoDriver != nullptr ? ask.videoDriver : choice.hint;
    choice.probeX11 = startsWithX11(drivers);
    const bool displayNamed = ask.display != nullptr && ask.display[0] != '\0';
    if (choice.probeX11 && !displayNamed) return {false, nullptr, false, "no display available (DISPLAY is not set)"};
    if (wayland && ask.compositor == WaylandCompositor::withSeat && ask.videoDriver == nullptr && displayNamed) {
        choice.probeX11 = true;
        choice.fallback = "wayland";
    }
    choice.ownWayland = wayland && ask.compositor == WaylandCompositor::withSeat && !choice.probeX11;
    return choice;
}

}  // namespace w32
