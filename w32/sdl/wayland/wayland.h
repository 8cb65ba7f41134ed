// The Wayland room as the SDL part sees it: a connection of our own to the compositor, windows
// of our own on it (xdg-shell toplevels with the frame libdecor gives: the compositor's own where
// it offers one, else drawn by libdecor's plugin), their frames from shared memory, the keyboard
// through xkbcommon. SDL's video is not started on Wayland: SDL keeps the sound and the pads. The
// windows' changes and their keys reach SDL's event queue, which the pump empties. No Wayland
// header is needed to use it.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

#include "block_pool.h"
#include "input/key_holders.h"
#include "platform.h"

namespace w32 {

struct WaylandDisplay;  // the connection, its globals, the keyboard, the shared blocks' buffers
struct WaylandWindow;   // a window: its surface and frame, its own pixels, its frame callbacks

// Connects to the compositor WAYLAND_DISPLAY names and binds what the windows need, the shared
// blocks from `blocks`; null, with the cause in words for the player, when it offers too little.
WaylandDisplay* startWayland(BlockPool* blocks, std::string* failure);

// --- Windows ---

// A hidden window with a client area of width x height; its id is the number the API knows it by.
WaylandWindow* openWaylandWindow(WaylandDisplay& display, const char* title, int width, int height);
std::uint32_t waylandWindowId(const WaylandWindow& window);
void closeWaylandWindow(WaylandWindow* window);
// Shown: the toplevel made and mapped, back once the compositor has configured it.
void showWaylandWindow(WaylandWindow& window, bool show);
bool waylandIsFullscreen(const WaylandWindow& window);
// F11 or Alt+Enter: fullscreen (the picture scaled where the compositor can), or a window again.
void toggleWaylandFullscreen(WaylandWindow& window);
// The client area the game sees.
void waylandClientSize(const WaylandWindow& window, int* width, int* height);

// The window's own pixels at width x height; true when they had another size, and start black.
bool resizeWaylandPixels(WaylandWindow& window, int width, int height);
Framebuffer waylandPixels(WaylandWindow& window);

// --- Frames ---

// A width x height block of shared pixels, or null: none that the compositor has released and
// no room for another, or shared memory failing (then it is never asked again).
std::uint32_t* takeWaylandPixels(WaylandWindow& window, int width, int height);
// Attaches the block when the frame is all of it, fills the window and needs no scaling by us;
// false otherwise.
bool presentWaylandBlock(WaylandWindow& window, int block, const SharedFrame& frame);
// Presents the window's own pixels through a released buffer; without one, as soon as one is.
void presentWaylandPixels(WaylandWindow& window);

// After the events: the pixels still waiting are presented, and what the frame callbacks said is
// told: +1 the window is from now on hidden, -1 it is seen again, 0 nothing changed.
int settleWaylandWindow(WaylandWindow& window, std::uint64_t now);
// The window is hidden or shown by the program: a frame callback outstanding is forgotten, and a
// window taken for hidden is told as seen again at the next settle.
void resetWaylandFrames(WaylandWindow& window);

// --- The display ---

// Waits up to timeoutMs for the compositor's events (less when a key repeat falls due), and
// dispatches them: the windows' changes and keys go to SDL's queue. A compositor gone ends the
// game. 0 only dispatches what has come.
void waitForWayland(WaylandDisplay& display, int timeoutMs);
// The compositor's keyboard repeat; false before it has told it.
bool readWaylandRepeat(const WaylandDisplay& display, RepeatTiming* timing);

}  // namespace w32
