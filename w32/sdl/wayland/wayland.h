// The Wayland room as the SDL part sees it: the frames of our own on the surface of a window SDL
// made, and the display beneath SDL's connection. No Wayland header is needed to use it.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "block_pool.h"
#include "platform.h"

namespace w32 {

struct WaylandDisplay;  // the display: wl_shm and the shared blocks' buffers
struct WaylandWindow;   // a window: its own pixels, its frame callbacks

// The Wayland side of a window SDL made (width x height), its first buffer made; the display's
// record is made with the first such window into *display, its shared blocks from `blocks`.
// Null when the window is not on Wayland (*onWayland false), or when its frames cannot be ours
// there (no wl_shm, no shared memory: *onWayland true): then they are SDL's renderer's.
WaylandWindow* openWaylandWindow(SDL_Window* window, int width, int height, BlockPool* blocks, WaylandDisplay** display,
                                 bool* onWayland);
void closeWaylandWindow(WaylandWindow* window);

// The window's own pixels at width x height; true when they had another size, and start black.
bool resizeWaylandPixels(WaylandWindow& window, int width, int height);
Framebuffer waylandPixels(WaylandWindow& window);

// A width x height block of shared pixels, or null: none that the compositor has released and
// no room for another, or shared memory failing (then it is never asked again).
std::uint32_t* takeWaylandPixels(WaylandWindow& window, int width, int height);
// Attaches the block when the frame is all of it and fills the window; false otherwise.
bool presentWaylandBlock(WaylandWindow& window, int block, const SharedFrame& frame);
// Presents the window's own pixels through a released buffer; without one, as soon as one is.
void presentWaylandPixels(WaylandWindow& window);

// After the events: the pixels still waiting are presented, and what the frame callbacks said is
// told: +1 the window is from now on hidden, -1 it is seen again, 0 nothing changed.
int settleWaylandWindow(WaylandWindow& window, std::uint64_t now);
// The window is hidden or shown by the program: a frame callback outstanding is forgotten, and a
// window taken for hidden is told as seen again at the next settle.
void resetWaylandFrames(WaylandWindow& window);

}  // namespace w32
