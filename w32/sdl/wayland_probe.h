// A look at the Wayland compositor before SDL is let near it.
#pragma once

namespace w32 {

enum class WaylandCompositor { unreachable, noSeat, withSeat };

// Connects to the compositor that WAYLAND_DISPLAY names, lists its globals once and leaves.
WaylandCompositor waylandCompositor();

}  // namespace w32
