// Frames presented on X straight from the back buffer: its pixels live in a shared image that
// the server reads itself, so the copy of the frame into the window surface is not made. One
// XShmPutImage a frame; the XSync after it waits until the server has read the block, as SDL's
// own present does. The shared images live as long as the process.
#include <X11/Xutil.h>

#include "x11/display.h"
#include "x11/error_trap.h"

namespace w32 {
namespace {

// 0x00RRGGBB words, rows exactly `width` pixels: the layout of our bitmaps.
bool holdsOurRows(const XImage& image, int width)
{
    return image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xFF0000 &&
           image.green_mask == 0xFF00 && image.blue_mask == 0xFF && image.bytes_per_line == width * 4;
}

// A new block in the slot, its image attached by the server; false when it cannot be had.
bool makeBlock(X11Window& window, int slot, int width, int height)
{
    X11Display& display = *window.display;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display.display, window.window, &attributes) == 0) return false;
    X11SharedImage& image = display.images[slot];
    if (!makeSharedImage(display.display, attributes.visual, attributes.depth, width, height, holdsOurRows, &image))
        return false;
    display.blocks->block[slot] = {
        reinterpret_cast<std::uint32_t*>(image.image->data), width, height, false, 0, false, false};
    return true;
}

}  // namespace

std::uint32_t* takeX11Pixels(X11Window& window, int width, int height)
{
    BlockPool& blocks = *window.display->blocks;
    if (blocks.refused) return nullptr;
    int slot = freeBlockOfSize(blocks, width, height);
    if (slot == NO_BLOCK) {
        slot = emptySlot(blocks);
        if (slot == NO_BLOCK) return nullptr;  // all slots busy: ordinary memory will do
        if (!makeBlock(window, slot, width, height)) {
            blocks.refused = true;
            return nullptr;
        }
    }
    blocks.block[slot].taken = true;
    return blocks.block[slot].pixels;
}

bool presentX11Block(X11Window& window, int block, const SharedFrame& frame)
{
    X11Display& display = *window.display;
    Display* connection = display.display;
    XImage* image = display.images[block].image;
    if (image == nullptr) return false;
    if (window.gc == nullptr) {
        window.gc = XCreateGC(connection, window.window, 0, nullptr);
        if (window.gc == nullptr) return false;
    }
    // A server that cannot read the block (it was detached under us, say) answers with an error:
    // the frame then goes the surface's way, and so do all the frames after it.
    X11Scaler& scaler = window.scaler;
    const auto width = static_cast<unsigned>(frame.width);
    const auto height = static_cast<unsigned>(frame.height);
    const int error = trapX11Errors(connection, [&] {
        if (isScaling(scaler)) {
            presentScaled(connection, window.window, window.gc, scaler,
                          {frame.pixels, frame.pitch, frame.sourceX, frame.sourceY, frame.width, frame.height, image},
                          window.width, window.height);
        } else {
            XShmPutImage(connection, window.window, window.gc, image, frame.sourceX, frame.sourceY, 0, 0, width, height,
                         False);
        }
    });
    if (error != 0) {
        display.blocks->refused = true;
        return false;
    }
    return true;
}

}  // namespace w32
