// Which of SDL's video drivers the game starts on, from the environment and the compositor.
#pragma once
#include <string>

#include "wayland/probe.h"

namespace w32 {

struct DriverAsk {
    const char* videoDriver;       // SDL_VIDEODRIVER: null when unset; empty counts as not asked
    const char* display;           // DISPLAY, null when unset
    bool waylandDisplay;           // WAYLAND_DISPLAY is set
    WaylandCompositor compositor;  // what the compositor offers; looked at only when asksForWayland
    std::string absence = {};      // when the compositor is unreachable: why, in words for the player
};

struct DriverChoice {
    bool ok;
    const char* hint;     // the driver to ask SDL for (SDL_HINT_VIDEODRIVER), null to leave its own order
    bool probeX11;        // X11 is tried first: DISPLAY gets a bounded first look before SDL connects
    std::string failure;  // when not ok: why there is no display, in words for the player
    // When the X11 probe finds no display: the driver to start on instead ("wayland": the
    // compositor, with windows of our own); null for none (the probe's words are then the failure).
    const char* fallback = nullptr;
    // The game goes to the Wayland compositor with windows of its own: SDL's video is not started.
    bool ownWayland = false;
};

// Whether the choice depends on the Wayland compositor: Wayland asked for by name, or named by
// WAYLAND_DISPLAY with no driver asked for.
bool asksForWayland(const DriverAsk& ask);

// SDL tries X11 first, then Wayland. SDL 2.26 sets up the pointer of the Wayland compositor's
// seat whether or not there is one, and dies when there is none (headless compositors have none):
// such a compositor is never tried, X11 is where DISPLAY names one, else there is no display.
// A compositor that cannot be reached is not tried either (libwayland would complain on stderr
// again): X11 where DISPLAY names one, else there is no display. A compositor SDL can start on
// beside DISPLAY is where it goes when X11 refuses or does not answer, as SDL's own order would
// go, but before SDL's connect complains on stderr or waits for ever. With no compositor named,
// X11 alone is asked for, which keeps libwayland's complaint about XDG_RUNTIME_DIR off stderr.
// Wherever the game goes to a compositor with a seat, its windows there are its own.
DriverChoice chooseVideoDriver(const DriverAsk& ask);

}  // namespace w32
