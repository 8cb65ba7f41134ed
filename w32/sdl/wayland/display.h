// The Wayland room's records: one for the display (our own connection to the compositor, its
// globals, the keyboard), one for each window.
#pragma once
#include <wayland-client.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "block_pool.h"
#include "wayland/frames.h"
#include "wayland/repeat.h"
#include "wayland/wayland.h"

struct libdecor;
struct libdecor_frame;
struct wp_viewporter;
struct wp_viewport;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace w32 {

// A shared block's side on Wayland: a memfd mapped here, and one wl_buffer over the part of it
// a window shows.
struct WaylandBuffer {
    wl_shm_pool* pool;
    wl_buffer* buffer;  // over the part of the block at `offset`, width x height
    std::size_t offset;
    int width;
    int height;
    std::size_t bytes;  // the whole block's
};

struct WaylandOutput {
    wl_output* output;
    std::uint32_t name;  // the registry's
    int scale;           // 1 until the compositor says otherwise
};

// The keyboard: its keymap and state from the compositor, the keys held, the key repeating.
struct WaylandKeys {
    wl_keyboard* keyboard;
    xkb_context* context;
    xkb_keymap* keymap;
    xkb_state* state;
    std::uint32_t focus;              // the window that has the keyboard; 0: none of ours
    std::vector<std::uint32_t> held;  // the keys down (the compositor's codes), in order
    KeyRepeat repeat;
};

struct WaylandWindow;

struct WaylandDisplay {
    wl_display* display;
    std::string name;  // as WAYLAND_DISPLAY gives it, for the line of a display that went away
    wl_registry* registry;
    wl_compositor* compositor;
    wl_shm* shm;
    wl_seat* seat;
    wp_viewporter* viewporter;  // null where the compositor cannot scale a surface
    libdecor* decor;
    std::vector<std::unique_ptr<WaylandOutput>> outputs;
    WaylandKeys keys;
    std::vector<WaylandWindow*> windows;
    std::uint32_t lastId;  // the number the last window was given
    BlockPool* blocks;
    WaylandBuffer buffers[MAX_SHARED_BLOCKS];  // each shared block's, at its slot
};

struct WaylandWindow {
    WaylandDisplay* display;
    std::uint32_t id;
    std::string title;
    wl_surface* surface;
    wp_viewport* viewport;  // null without the compositor's viewporter
    libdecor_frame* frame;  // while shown
    bool configured;        // the compositor has told the window's size since it was shown
    // The client area as the compositor last configured it; the pixels follow at the next paint.
    int configuredWidth;
    int configuredHeight;
    bool fullscreen;
    bool fullscreenAsked;  // by the player: the picture is then scaled
    // While fullscreen with the picture scaled: the size it has as a window (the client area the
    // game sees), and what the compositor shows it at, in its own pixels.
    bool scaled;
    int shownWidth;
    int shownHeight;
    std::vector<WaylandOutput*> on;  // the outputs the surface is on
    int scale;                       // the buffers' scale: the largest of those outputs'
    // What the compositor was last told of the buffers' scale and the viewport's size.
    int sentScale;
    int sentWidth;
    int sentHeight;
    std::vector<std::uint32_t> pixels;  // the client area's own pixels, presented by copy; none before the first paint
    int width;                          // theirs: 0 x 0 until then
    int height;
    bool pending;  // the pixels wait for a buffer the compositor has released
    wl_callback* callback;
    FrameWatch watch;
    bool seenAgain;  // the compositor asked again for the frames of a window taken for hidden
};

// The slot of a block of width x height that the compositor has released: one there is, or one
// made in an empty slot or in place of a released block of another size; NO_BLOCK when every
// block is held or shared memory fails.
int releasedBlock(WaylandDisplay& display, int width, int height);

// The connection after a request or a read: a compositor gone, or one that ended the connection,
// ends the game (display_gone.h).
void checkWaylandConnection(WaylandDisplay& display);
// Sends what is queued; a compositor gone ends the game.
void flushWayland(WaylandDisplay& display);

// An output gone: the window is no longer on it.
void forgetWaylandOutput(WaylandWindow& window, WaylandOutput* output);

// The window's keyboard events and its changes go to SDL's queue, which the pump empties.
void pushWindowEvent(std::uint32_t id, Uint8 event);

// Sets up the seat's keyboard (keyboard.cpp), as the seat tells of one.
void noteSeatCapabilities(WaylandDisplay& display, std::uint32_t capabilities);
// The key repeating, as due at `now`: its events pushed.
void sendKeyRepeats(WaylandDisplay& display, std::uint64_t now);

}  // namespace w32
