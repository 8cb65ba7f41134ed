// Presenting a window's frame straight from the back buffer on an X display: the back buffer's
// pixels live in a shared-memory image (MIT-SHM) that the server reads itself, so the one copy
// of the frame into the window surface is not made. Where the display cannot (no MIT-SHM, a
// remote server), nothing here is used and the window surface is presented as before.
#pragma once
#include <cstdint>

#include "internal.h"

namespace w32 {

// The X display and window behind a host window.
struct X11Window {
    void* display;        // Display*
    unsigned long window; // Window
};

// A width x height block of shared pixels (rows `width` apart) for the display, or null when
// it has no MIT-SHM or will not attach the memory; then it is never asked again.
std::uint32_t* takeSharedPixels(const X11Window& target, int width, int height);
// Gives the block back; false, doing nothing, when `pixels` is not a shared block.
bool giveSharedPixels(std::uint32_t* pixels);
// True when `pixels` is a shared block.
bool isSharedPixels(const std::uint32_t* pixels);
// True when `pixels` is a shared block that a bitmap still holds.
bool isSharedPixelsTaken(const std::uint32_t* pixels);
// Keeps the block alive and out of use until the frame in it is presented or dropped.
void holdSharedPixels(const std::uint32_t* pixels);
void dropDirectFrame(const DirectFrame& frame);

// Puts the frame on the window and waits for the server to have read it; false (the frame
// still held) when it cannot. The block then stays what the window shows until the next
// presentation, and the window's surface is behind: see restoreShownFrame.
bool presentDirectFrame(const X11Window& target, const DirectFrame& frame);
// Before the window surface is drawn into, read or presented another way: copies what the
// window shows into it when a direct presentation left it behind.
void restoreShownFrame(unsigned long window, const Framebuffer& surface);
// Copies the frame into a window surface (the corner of both at the top left), clipped to it.
void copyDirectFrame(const Framebuffer& surface, const DirectFrame& frame);
// The window is gone: what it showed is forgotten.
void forgetX11Window(unsigned long window);

}  // namespace w32
