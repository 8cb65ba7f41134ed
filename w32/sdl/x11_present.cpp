// The shared blocks live as long as the process; a frame presents in one XShmPutImage, and the
// XSync after it waits until the server has read the block, as SDL's own presentation does.
// Everything here runs on the thread that paints.
#include "x11_present.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace w32 {

struct X11Block {
    Display* display;
    XImage* image;
    XShmSegmentInfo segment;
    std::uint32_t* pixels;  // null: a free slot
    int width;
    int height;
    bool taken;  // a bitmap holds it
    int held;    // frames blitted from it that are neither presented nor dropped yet
    bool shown;  // what a window shows
};

namespace {

using Block = X11Block;

// A frame needs two: the one the window shows stays untouched while the next is drawn.
constexpr int MAX_BLOCKS = 4;
Block blocks[MAX_BLOCKS] = {};

// Set once a display would not attach shared memory, or failed a present: it is not asked again.
bool refused = false;

bool attachFailed = false;
int noteAttachError(Display*, XErrorEvent*)
{
    attachFailed = true;
    return 0;
}

// The present's own request, whose error is caught; any other error goes where it went before.
unsigned long presentSerial = 0;
bool presentFailed = false;
XErrorHandler handlerBeforePresent = nullptr;
int notePresentError(Display* display, XErrorEvent* error)
{
    if (error->serial == presentSerial) {
        presentFailed = true;
        return 0;
    }
    return handlerBeforePresent != nullptr ? handlerBeforePresent(display, error) : 0;
}

Block* blockOf(const std::uint32_t* pixels)
{
    if (pixels == nullptr) return nullptr;
    for (Block& block : blocks) {
        if (block.pixels == pixels) return &block;
    }
    return nullptr;
}

bool isFree(const Block& block) { return block.pixels != nullptr && !block.taken && block.held == 0 && !block.shown; }

// 0x00RRGGBB words, rows exactly `width` pixels: the layout of our bitmaps.
bool layoutFits(const XImage& image, int width)
{
    return image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xFF0000 &&
           image.green_mask == 0xFF00 && image.blue_mask == 0xFF && image.bytes_per_line == width * 4;
}

void destroyImage(XImage* image)
{
    image->data = nullptr;  // the shared memory is not Xlib's to free
    XDestroyImage(image);
}

// A new shared image the server has attached; false when it cannot be had on this display.
bool makeBlock(Display* display, Window window, int width, int height, Block* block)
{
    if (XShmQueryExtension(display) == False) return false;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
    // The image keeps a pointer to its segment's record: it lives in the block.
    block->segment = {};
    XShmSegmentInfo& segment = block->segment;
    XImage* image = XShmCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                                    nullptr, &segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr) return false;
    if (!layoutFits(*image, width)) {
        destroyImage(image);
        return false;
    }
    const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        destroyImage(image);
        return false;
    }
    void* address = shmat(segment.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(segment.shmid, IPC_RMID, nullptr);
        destroyImage(image);
        return false;
    }
    segment.shmaddr = image->data = static_cast<char*>(address);
    segment.readOnly = True;
    // A server on another machine cannot reach our memory: it answers with an error, which
    // is caught here instead of ending the program.
    XSync(display, False);
    attachFailed = false;
    const auto previous = XSetErrorHandler(noteAttachError);
    const Bool attached = XShmAttach(display, &segment);
    XSync(display, False);
    XSetErrorHandler(previous);
    // Marked for removal now: it goes when the last process detaches, also on a crash.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (attached == False || attachFailed) {
        shmdt(address);
        destroyImage(image);
        return false;
    }
    block->display = display;
    block->image = image;
    block->pixels = static_cast<std::uint32_t*>(address);
    block->width = width;
    block->height = height;
    block->taken = false;
    block->held = 0;
    block->shown = false;
    return true;
}

}  // namespace

std::uint32_t* takeSharedPixels(const X11Output& output, int width, int height)
{
    Display* display = output.display;
    if (refused || display == nullptr) return nullptr;
    for (Block& block : blocks) {
        if (isFree(block) && block.display == display && block.width == width && block.height == height) {
            block.taken = true;
            return block.pixels;
        }
    }
    for (Block& block : blocks) {
        if (block.pixels != nullptr) continue;
        if (!makeBlock(display, output.window, width, height, &block)) {
            refused = true;
            return nullptr;
        }
        block.taken = true;
        return block.pixels;
    }
    return nullptr;  // all slots busy: ordinary memory will do
}

bool giveSharedPixels(std::uint32_t* pixels)
{
    Block* block = blockOf(pixels);
    if (block == nullptr) return false;
    block->taken = false;
    return true;
}

bool isSharedPixels(const std::uint32_t* pixels) { return blockOf(pixels) != nullptr; }

bool isSharedPixelsTaken(const std::uint32_t* pixels)
{
    const Block* block = blockOf(pixels);
    return block != nullptr && block->taken;
}

void holdSharedFrame(const SharedFrame& frame)
{
    if (Block* block = blockOf(frame.pixels)) ++block->held;
}

void dropSharedFrame(const SharedFrame& frame)
{
    Block* block = blockOf(frame.pixels);
    if (block != nullptr && block->held > 0) --block->held;
}

bool presentSharedFrame(X11Output& output, const SharedFrame& frame)
{
    Display* display = output.display;
    Block* block = blockOf(frame.pixels);
    if (block == nullptr || display == nullptr || block->display != display) return false;
    if (output.gc == nullptr) {
        output.gc = XCreateGC(display, output.window, 0, nullptr);
        if (output.gc == nullptr) return false;
    }
    // A server that cannot read the block (it was detached under us, say) answers with an error:
    // the frame then goes the surface's way, and so do all the frames after it.
    presentFailed = false;
    presentSerial = NextRequest(display);
    handlerBeforePresent = XSetErrorHandler(notePresentError);
    X11Scaler& scaler = output.scaler;
    if (scaler.pixmap != 0) {
        XShmPutImage(display, scaler.pixmap, scaler.gc, block->image, frame.sourceX, frame.sourceY, 0, 0,
                     static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height), False);
        compositeScaled(display, scaler, output.width, output.height);
    } else {
        XShmPutImage(display, output.window, output.gc, block->image, frame.sourceX, frame.sourceY, 0, 0,
                     static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height), False);
    }
    XSync(display, False);
    XSetErrorHandler(handlerBeforePresent);
    if (presentFailed) {
        refused = true;
        return false;
    }
    if (output.shown != nullptr) output.shown->shown = false;
    output.shown = block;
    output.frame = frame;
    block->shown = true;
    dropSharedFrame(frame);
    return true;
}

void restoreShownFrame(X11Output& output, const Framebuffer& surface)
{
    if (output.shown == nullptr) return;
    if (surface.pixels != nullptr) copySharedFrame(surface, output.frame);
    // The surface holds it now: the block is free for the next frame.
    output.shown->shown = false;
    output.shown = nullptr;
}

void presentScaledSurface(X11Output& output, const Framebuffer& surface)
{
    X11Scaler& scaler = output.scaler;
    if (scaler.pixmap == 0 || surface.pixels == nullptr) return;
    Display* display = output.display;
    XImage* image = XCreateImage(display, scaler.visual, static_cast<unsigned>(scaler.depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(surface.pixels), static_cast<unsigned>(surface.width),
                                 static_cast<unsigned>(surface.height), 32, surface.pitch * 4);
    if (image == nullptr) return;
    image->byte_order = LSBFirst;  // our words, in this machine's order
    if (image->bits_per_pixel != 32) {
        destroyImage(image);
        return;
    }
    XPutImage(display, scaler.pixmap, scaler.gc, image, 0, 0, 0, 0, static_cast<unsigned>(surface.width),
              static_cast<unsigned>(surface.height));
    destroyImage(image);
    compositeScaled(display, scaler, output.width, output.height);
    XSync(display, False);
}

void forgetX11Output(X11Output& output)
{
    stopScaling(output.display, &output.scaler);
    if (output.shown != nullptr) output.shown->shown = false;
    if (output.gc != nullptr) XFreeGC(output.display, output.gc);
    output = {};
}

}  // namespace w32
