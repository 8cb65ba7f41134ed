// The X11 room as the SDL part sees it: the X11 side of a window SDL made, and of the display
// beneath SDL's connection. No X header is needed to use it: the records are X11's own.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

#include "block_pool.h"
#include "platform.h"

namespace w32 {

struct X11Display;  // the display: its shared images, the wait on its connection
struct X11Window;   // a window: its graphics context, its scaled picture, its converted frames

// --- Windows ---

// The X11 side of a window SDL made (width x height), or null when the window is not on X11. The
// display's record is made with the first such window (SDL shows its connection only through a
// window) into *display, its shared blocks from `blocks`; from then on floods of X events are
// cut down inside SDL's own loop.
X11Window* openX11Window(SDL_Window* window, int width, int height, BlockPool* blocks, X11Display** display);
void closeX11Window(X11Window* window);
// Maps the window within a bound, before SDL shows it (SDL then waits for nothing).
void mapX11Window(X11Window& window);
// Sets the window's title itself (WM_NAME, _NET_WM_NAME): SDL's needs the locale's converters,
// which a process short of descriptors cannot open, and the window then has none.
void setX11Title(X11Window& window, const char* title);
// The window's size changed: the scaled picture fills the new one.
void noteX11Size(X11Window& window, int width, int height);

// --- Frames straight from shared memory ---

// A width x height block of shared pixels, or null: the display has no MIT-SHM or will not attach
// the memory (then it is never asked again), or every slot is in use.
std::uint32_t* takeX11Pixels(X11Window& window, int width, int height);
// Puts the frame in `block` on the window (scaled, while the window is) without waiting: the
// block is busy until the server tells it read it, and is handed out only then. False when it
// cannot be put; should the server refuse it later, no block is handed out from then on. A block
// still taken (a back buffer kept beyond the paint) is waited for: it may be drawn into next.
bool presentX11Block(X11Window& window, int block, const SharedFrame& frame);
// Whether a back buffer was asked for since the last look while every block was still read by
// the server: that frame was drawn elsewhere, and is dropped rather than waited for.
bool x11FrameLackedBlock(X11Window& window);

// --- Uncovered parts, put back from the last frame ---

// A part of the client area; right and bottom exclusive.
struct X11Area {
    bool any;  // false: nothing
    int left;
    int top;
    int right;
    int bottom;
};
// What of the window was uncovered (Expose) since the last take.
X11Area takeX11Exposure(X11Window& window);
// Puts the part back from the frame the window shows from `block`; false when it cannot.
bool reputX11Block(X11Window& window, int block, const SharedFrame& frame, const X11Area& area);
// Puts the part back from the last converted frame; false when there is none of the window's size.
bool reputX11Converted(X11Window& window, const X11Area& area);

// --- Scaled: at the desktop's scale, and fullscreen ---

// The desktop's scale (x11/desktop_scale.h): GDK_SCALE, else Xft.dpi / 96, else 1.
double x11DesktopScale(const X11Window& window);

// Whether the window is shown fullscreen: the window manager's state of it, or ours where none runs.
bool x11IsFullscreen(const X11Window& window);
// Fullscreen, or back to the window: asked of the window manager where one runs; where none does
// (or it is gone), the window is sized to `screen` (the monitor's bounds, the window's corner in
// them) and back to where it was before, or to width x height at the screen's corner when what
// it was is not known.
struct X11Bounds {
    int x;
    int y;
    int width;
    int height;
};
void requestX11Fullscreen(X11Window& window, bool fullscreen, const X11Bounds& screen, int width, int height);
// The picture of width x height scaled to fill the window (fullscreen) or shown `scale` times its
// size at the window's corner; false where the display cannot scale it.
bool startX11Scaled(X11Window& window, int width, int height, bool fill, double scale);
void stopX11Scaled(X11Window& window);
bool isX11Scaled(const X11Window& window);
// Puts pixels of our own memory on a scaled window.
void presentX11Scaled(X11Window& window, const Framebuffer& pixels);

// --- Frames converted to a visual SDL has no surface for ---

// Whether the window's frames can be converted; false, with the cause in words for the player,
// when they cannot. The converter is made at the first ask.
bool canConvertX11(X11Window& window, std::string* failure);
// Converts the pixels and puts them on the window; false, with the cause, when the server takes
// them neither from shared memory nor through the connection.
bool presentX11Converted(X11Window& window, const Framebuffer& pixels, std::string* failure);

// --- The display ---

// The connection's descriptor.
int x11Connection(const X11Display& display);
// Waits up to timeoutMs for something for SDL's pump (wait.h); true when the pump should run now.
bool waitForX11Input(X11Display& display, int timeoutMs, std::uint64_t nowMs);

// The server's keyboard auto-repeat on the display DISPLAY names (repeat.h).
struct X11Repeat {
    bool on;
    unsigned delayMs;
    unsigned intervalMs;
};
bool readX11Repeat(X11Repeat* repeat);

// From now on a broken X connection ends the game with the line of a display that went away
// (display_gone.h), whichever call was waiting on it.
void endGameWhenX11Goes();

}  // namespace w32
