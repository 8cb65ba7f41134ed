// Frames presented on X straight from the back buffer: its pixels live in a shared image that
// the server reads itself, so the copy of the frame into the window surface is not made. One
// XShmPutImage a frame, and no wait for the server: each put asks for MIT-SHM's completion
// event, and until it comes the block is busy, drawn into by no one. Its errors are checked when
// they come (by serial). The shared images live as long as the process.
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>

#include "x11/display.h"
#include "x11/error_trap.h"
#include "x11/present.h"

namespace w32 {
namespace {

// A new block in the slot, its image attached by the server; false when it cannot be had.
bool makeBlock(X11Window& window, int slot, int width, int height)
{
    X11Display& display = *window.display;
    if (window.visual == nullptr) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display.display, window.window, &attributes) == 0) return false;
        window.visual = attributes.visual;
        window.depth = attributes.depth;
    }
    X11SharedImage& image = display.images[slot];
    // Not waited for: a refused attach fails the puts after it too, and the frames then go the
    // surface's way.
    if (!makeSharedImage(display.display, window.visual, window.depth, width, height, holdsOurRows, &image,
                         &display.late))
        return false;
    display.completionType = XShmGetEventBase(display.display) + ShmCompletion;
    display.blocks->block[slot] = {
        reinterpret_cast<std::uint32_t*>(image.image->data), width, height, false, 0, false, false};
    return true;
}

void markBusy(X11Display& display)
{
    for (int slot = 0; slot < display.blocks->capacity; ++slot) {
        const X11Put* first = display.puts;
        display.blocks->block[slot].busy =
            std::any_of(first, first + display.putCount, [slot](const X11Put& put) { return put.block == slot; });
    }
}

void forgetPut(X11Display& display, int at)
{
    std::copy(display.puts + at + 1, display.puts + display.putCount, display.puts + at);
    --display.putCount;
    markBusy(display);
}

// A put the server refused never completes; from then on frames go the surface's way.
void takeRefusal(X11Display& display)
{
    unsigned long serial = 0;
    if (takeLateError(display.late, &serial) == 0) return;
    display.blocks->refused = true;
    for (int i = 0; i < display.putCount; ++i) {
        if (display.puts[i].serial == serial) {
            forgetPut(display, i);
            return;
        }
    }
}

// The completions that came already, without waiting for more.
void takeCompletions(X11Display& display)
{
    XEvent event;
    while (display.putCount > 0 && XCheckTypedEvent(display.display, display.completionType, &event) == True)
        noteX11Completion(display, event);
}

// The part of the block's image at (x, y) put on the window at (toX, toY) without waiting; the
// block is busy until the server tells it read it. False when as many puts are on their way as are
// kept count of: the frame is dropped then.
bool putBlock(X11Window& window, int block, int x, int y, int toX, int toY, int width, int height)
{
    X11Display& display = *window.display;
    if (display.putCount == X11_PUTS_IN_FLIGHT) takeCompletions(display);
    if (display.putCount == X11_PUTS_IN_FLIGHT || !roomForLateRequests(display.late)) return false;
    Display* connection = display.display;
    const unsigned long first = NextRequest(connection);
    XShmPutImage(connection, window.window, window.gc, display.images[block].image, x, y, toX, toY,
                 static_cast<unsigned>(width), static_cast<unsigned>(height), True);
    noteLateRequests(display.late, first);
    display.puts[display.putCount++] = {first, block};
    display.blocks->block[block].busy = true;
    return true;
}

}  // namespace

bool haveGc(X11Window& window)
{
    if (window.gc == nullptr) window.gc = XCreateGC(window.display->display, window.window, 0, nullptr);
    return window.gc != nullptr;
}

std::uint32_t* takeX11Pixels(X11Window& window, int width, int height)
{
    X11Display& display = *window.display;
    BlockPool& blocks = *display.blocks;
    takeRefusal(display);
    if (blocks.refused) return nullptr;
    int slot = freeBlockOfSize(blocks, width, height);
    if (slot == NO_BLOCK && display.putCount > 0) {
        takeCompletions(display);
        slot = freeBlockOfSize(blocks, width, height);
    }
    if (slot == NO_BLOCK) {
        slot = emptySlot(blocks);
        if (slot == NO_BLOCK) {
            // All slots busy: ordinary memory will do, and a frame drawn there is dropped when it
            // waits only for the server.
            window.lackedBlock = display.putCount > 0;
            return nullptr;
        }
        if (!makeBlock(window, slot, width, height)) {
            blocks.refused = true;
            return nullptr;
        }
    }
    blocks.block[slot].taken = true;
    return blocks.block[slot].pixels;
}

bool x11FrameLackedBlock(X11Window& window)
{
    const bool lacked = window.lackedBlock;
    window.lackedBlock = false;
    return lacked;
}

bool presentX11Block(X11Window& window, int block, const SharedFrame& frame)
{
    X11Display& display = *window.display;
    takeRefusal(display);
    if (display.blocks->refused || display.images[block].image == nullptr || !haveGc(window)) return false;
    // A server that cannot read the block (it was detached under us, say) answers with an error,
    // later: the frames after it then go the surface's way.
    X11Scaler& scaler = window.scaler;
    if (isScaling(scaler)) {
        // Scaled, the frame is read while it is scaled (into our own image or by the server), and
        // waited for: the scaled picture is one image, written anew for every frame.
        XImage* image = display.images[block].image;
        const int error = trapX11Errors(display.display, [&] {
            presentScaled(display.display, window.window, window.gc, scaler, frame, image, window.width, window.height);
        });
        if (error != 0) {
            display.blocks->refused = true;
            return false;
        }
        return true;
    }
    putBlock(window, block, frame.sourceX, frame.sourceY, 0, 0, frame.width, frame.height);
    // A back buffer kept beyond the paint may be drawn into at once: it is read before that.
    // The game's own are made anew for every frame and never wait here.
    if (display.blocks->block[block].taken) {
        XSync(display.display, False);
        takeCompletions(display);
    }
    return true;
}

void noteX11Completion(X11Display& display, const XEvent& event)
{
    const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
    for (int i = 0; i < display.putCount; ++i) {
        const int block = display.puts[i].block;
        if (display.images[block].image != nullptr && display.images[block].segment.shmseg == done.shmseg) {
            forgetPut(display, i);
            return;
        }
    }
}

bool reputX11Block(X11Window& window, int block, const SharedFrame& frame, const X11Area& area)
{
    X11Display& display = *window.display;
    if (display.blocks->refused || display.images[block].image == nullptr || !haveGc(window)) return false;
    const int left = std::max(area.left, 0);
    const int top = std::max(area.top, 0);
    const int right = std::min(area.right, frame.width);
    const int bottom = std::min(area.bottom, frame.height);
    if (left >= right || top >= bottom) return true;  // nothing of the frame there
    return putBlock(window, block, frame.sourceX + left, frame.sourceY + top, left, top, right - left, bottom - top);
}

}  // namespace w32
