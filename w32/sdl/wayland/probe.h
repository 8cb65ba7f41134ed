// A look at the Wayland compositor before SDL is let near it.
#pragma once
#include <string>

namespace w32 {

enum class WaylandCompositor { unreachable, noSeat, withSeat };

// Connects to the compositor that WAYLAND_DISPLAY names, lists its globals once and leaves,
// keeping libwayland's own complaints off stderr. When it is unreachable, *why says what stood
// in the way, in words for the player.
WaylandCompositor waylandCompositor(std::string* why);

// Why there is no compositor to connect to, in words for the player: from WAYLAND_DISPLAY and
// XDG_RUNTIME_DIR (null when unset) and errno after the connect (0: it connected, then the
// compositor broke the connection).
std::string waylandAbsence(const char* waylandDisplay, const char* runtimeDir, int connectError);

}  // namespace w32
