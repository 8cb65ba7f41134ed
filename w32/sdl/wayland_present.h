// Presenting a window's frames on Wayland from shared memory (wl_shm) of our own, on the surface
// SDL made: the back buffer's pixels live in a buffer the compositor reads itself, attached,
// damaged and committed with a frame callback asked for. SDL 2.26 has only its renderer (GL, in
// software where there is no GPU) for a window surface there; where no buffer can be had at the
// window's start (no wl_shm, no shared memory), nothing here is used and the renderer is.
#pragma once
#include <wayland-client.h>

#include <cstdint>
#include <vector>

#include "platform.h"
#include "wayland_frames.h"

namespace w32 {

struct WaylandBlock;  // one shared-memory buffer

// A window on Wayland as its frames need it.
struct WaylandOutput {
    wl_display* display;  // null: the window's frames are SDL's (not on Wayland, or no buffer)
    wl_surface* surface;
    std::vector<std::uint32_t> pixels;  // the client area's own pixels, presented by copy
    int width;
    int height;
    WaylandBlock* shown;  // the block the window shows while its pixels are behind it, or null
    SharedFrame frame;    // the part of that block it shows
    bool pending;         // the pixels wait for a buffer the compositor has released
    wl_callback* callback;
    FrameWatch watch;
    bool seenAgain;  // the compositor asked again for the frames of a window taken for hidden
};

// The output for a window on `display` (a registry of our own finds wl_shm), its first buffer
// made; false, the output left empty, where it cannot be had.
bool startWaylandOutput(wl_display* display, wl_surface* surface, int width, int height, WaylandOutput* output);
void forgetWaylandOutput(WaylandOutput& output);

// The client area's pixels, at the window's size (they start black after a resize).
Framebuffer waylandPixels(WaylandOutput& output, int width, int height);

// A width x height block of shared pixels (rows `width` apart), or null: none that the
// compositor has released and no room for another, or shared memory failing.
std::uint32_t* takeWaylandPixels(const WaylandOutput& output, int width, int height);
bool giveWaylandPixels(std::uint32_t* pixels);
bool isWaylandPixels(const std::uint32_t* pixels);
bool isWaylandPixelsTaken(const std::uint32_t* pixels);
void holdWaylandFrame(const SharedFrame& frame);
// False when `frame` is not in a block of ours.
bool dropWaylandFrame(const SharedFrame& frame);

// Attaches the frame's block when the frame is all of it and fills the window; false otherwise
// (the frame still held). The window's pixels are then behind it: see restoreWaylandShown.
bool presentWaylandFrame(WaylandOutput& output, const SharedFrame& frame);
// Copies what the window shows into its pixels when a frame presented straight left them behind.
void restoreWaylandShown(WaylandOutput& output);
// Presents the window's pixels through a released buffer; without one, as soon as one is.
void presentWaylandPixels(WaylandOutput& output);

// After the events: the pixels still waiting are presented, and what the frame callbacks said is
// told: +1 the window is from now on hidden, -1 it is seen again, 0 nothing changed.
int settleWaylandOutput(WaylandOutput& output, std::uint64_t now);
// The window is hidden or shown by the program: a frame callback outstanding is forgotten.
// True when the window was taken for hidden.
bool resetWaylandFrames(WaylandOutput& output);

}  // namespace w32
