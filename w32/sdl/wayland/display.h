// The Wayland room's records: one for the display, one for each window whose frames are ours.
#pragma once
#include <wayland-client.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "block_pool.h"
#include "wayland/frames.h"
#include "wayland/wayland.h"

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

struct WaylandDisplay {
    wl_display* display;  // SDL's connection
    wl_shm* shm;
    BlockPool* blocks;
    WaylandBuffer buffers[MAX_SHARED_BLOCKS];  // each shared block's, at its slot
};

struct WaylandWindow {
    WaylandDisplay* display;
    wl_surface* surface;
    std::vector<std::uint32_t> pixels;  // the client area's own pixels, presented by copy
    int width;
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

}  // namespace w32
