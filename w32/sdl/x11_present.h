// Presenting a window's frame straight from the back buffer on an X display: the back buffer's
// pixels live in a shared-memory image (MIT-SHM) that the server reads itself, so the one copy
// of the frame into the window surface is not made. Where the display cannot (no MIT-SHM, a
// remote server, a present that fails), nothing here is used and the window surface is
// presented as before.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

#include "platform.h"
#include "x11_scale.h"

namespace w32 {

struct X11Block;  // one shared-memory image

// A window on X as a frame presented straight needs it, and what it shows after one.
struct X11Output {
    Display* display;  // null: the window is not on X11
    Window window;
    GC gc;              // made at the first present
    X11Block* shown;    // the block the window shows while its surface is behind it, or null
    SharedFrame frame;  // the part of that block it shows
    X11Scaler scaler;   // while fullscreen: the picture scaled to the window (pixmap 0: not scaled)
    int width;          // the window's size, for the scaled picture
    int height;
};

// A width x height block of shared pixels (rows `width` apart) for the window's display, or null
// when the display has no MIT-SHM or will not attach the memory; then it is never asked again.
std::uint32_t* takeSharedPixels(const X11Output& output, int width, int height);
// Gives the block back; false, doing nothing, when `pixels` is not a shared block.
bool giveSharedPixels(std::uint32_t* pixels);
bool isSharedPixels(const std::uint32_t* pixels);
// True when `pixels` is a shared block that a bitmap still holds.
bool isSharedPixelsTaken(const std::uint32_t* pixels);
// Keeps the block alive and out of use until the frame in it is presented or dropped.
void holdSharedFrame(const SharedFrame& frame);
void dropSharedFrame(const SharedFrame& frame);

// Puts the frame on the window (scaled, while the window is) and waits for the server to have read
// it; false (the frame still held) when it cannot, and from then on no block is handed out. The block then stays what
// the window shows until the next presentation, and the window's surface is behind: see restoreShownFrame.
bool presentSharedFrame(X11Output& output, const SharedFrame& frame);
// Before the window surface is drawn into, read or presented another way: copies what the window
// shows into it when a direct presentation left it behind.
void restoreShownFrame(X11Output& output, const Framebuffer& surface);
// Puts pixels of our own memory on a scaled window (the surface of a fullscreen window).
void presentScaledSurface(X11Output& output, const Framebuffer& surface);
// The window is going: what it showed is forgotten, its GC freed.
void forgetX11Output(X11Output& output);

}  // namespace w32
