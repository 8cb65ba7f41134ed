// The shared back buffers of one display, whichever it is: blocks of pixels that the display
// reads itself (an MIT-SHM image on X11, a wl_shm buffer on Wayland), handed to bitmaps, held
// for a present, shown by a window. The pool keeps the books; the display's own part of each
// block (its image or buffer) lives in the display's record at the same slot. Plain values, no
// platform calls.
#pragma once
#include <cstdint>

#include "platform.h"

namespace w32 {

// Enough for Wayland's worst case: one block a frame is drawn into, one the compositor shows,
// one it has not released yet, and one for a copy of the window's pixels; two to spare for a
// second window.
inline constexpr int MAX_SHARED_BLOCKS = 6;

struct SharedBlock {
    std::uint32_t* pixels;  // null: an empty slot
    int width;              // rows are `width` pixels apart
    int height;
    bool taken;  // a bitmap holds it
    int held;    // frames blitted from it that are neither presented nor dropped yet
    bool shown;  // what a window shows while its own pixels are behind it
    bool busy;   // the display still reads it (Wayland: attached and not yet released)
};

struct BlockPool {
    SharedBlock block[MAX_SHARED_BLOCKS];
    int capacity;  // the slots this display may fill
    bool refused;  // a block could not be made once: bitmaps are in ordinary memory from then on
};

inline constexpr int NO_BLOCK = -1;

// The slot of the block whose pixels these are, or NO_BLOCK.
int blockIndexOf(const BlockPool& pool, const std::uint32_t* pixels);
// Neither taken, held, shown nor busy.
bool isFreeBlock(const SharedBlock& block);
// A free block of that size, or NO_BLOCK.
int freeBlockOfSize(const BlockPool& pool, int width, int height);
// An empty slot within the capacity, or NO_BLOCK.
int emptySlot(const BlockPool& pool);
// A free block of any size, whose slot may be reused for one of another size, or NO_BLOCK.
int anyFreeBlock(const BlockPool& pool);

// The bitmap's side: a block taken, given back, whether it is one and still taken.
bool giveBlock(BlockPool& pool, const std::uint32_t* pixels);
bool isBlockTaken(const BlockPool& pool, const std::uint32_t* pixels);
// A frame left in a block keeps it out of use until presented or dropped; a frame in no block of
// the pool changes nothing.
void holdBlock(BlockPool& pool, const SharedFrame& frame);
void dropBlock(BlockPool& pool, const SharedFrame& frame);

// What a window shows straight from a block, while its own pixels (its surface) are behind.
struct ShownFrame {
    int block;  // NO_BLOCK: the window's pixels are what it shows
    SharedFrame frame;
};
inline constexpr ShownFrame NOTHING_SHOWN = {NO_BLOCK, {}};

// The window now shows `frame` from its block: the block it showed before is free of it.
void showBlock(BlockPool& pool, ShownFrame* shown, int block, const SharedFrame& frame);
// Before the window's pixels are drawn into, read or presented another way: what it shows is
// copied into them (when they can be had) and its block is free again.
void restoreShown(BlockPool& pool, ShownFrame* shown, const Framebuffer& pixels);
// The window is going: its block is no longer shown, and nothing is copied.
void forgetShown(BlockPool& pool, ShownFrame* shown);

}  // namespace w32
