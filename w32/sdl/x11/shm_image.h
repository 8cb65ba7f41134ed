// The one maker of shared-memory images (MIT-SHM): an XImage whose pixels live in a System V
// segment that the server has attached and reads itself. A server on another machine cannot
// reach our memory; it refuses the attach, and the image is not had.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include "x11/error_trap.h"

namespace w32 {

// Lives where it is made: the image keeps a pointer to its segment's record.
struct X11SharedImage {
    XImage* image;  // null: none
    XShmSegmentInfo segment;
};

// Whether an image of that layout can hold the pixels it is made for (width pixels a row).
using ImageFits = bool (*)(const XImage& image, int width);
// 0x00RRGGBB words in this machine's order, rows exactly `width` pixels: the layout of our pixels.
bool holdsOurRows(const XImage& image, int width);

// A width x height image of the visual and depth, attached by the server; false (nothing made)
// when the display has no MIT-SHM, the layout does not fit, or the memory cannot be had or attached.
// With `late`, the attach is not waited for: a refusal comes later, as an error noted there.
bool makeSharedImage(Display* display, Visual* visual, int depth, int width, int height, ImageFits fits,
                     X11SharedImage* made, X11LateErrors* late = nullptr);
// Detaches the image, waits for the server to have let go of it, and frees it.
void dropSharedImage(Display* display, X11SharedImage* shared);

}  // namespace w32
