// The converted present on X. One image at the window's size, made anew when that changes; the
// XSync after a put waits until the server has read it, as every present here does.
#include "x11/converted.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

#include "x11/error_trap.h"
#include "x11/pixel_layout.h"
#include "x11/shm_image.h"
#include "x11/visual.h"

namespace w32 {

struct X11Converted {
    Display* display;
    Window window;
    Visual* visual;
    int depth;
    PixelLayout layout;
    GC gc;
    XImage* image;          // the converted frame; null until a present needs it
    X11SharedImage shared;  // the image while it is shared (shared.image set)
    bool sharedRefused;     // the server would not take shared memory: through the connection
};

namespace {

// Our words as the machine holds them.
int hostByteOrder()
{
    const std::uint32_t one = 1;
    return *reinterpret_cast<const unsigned char*>(&one) == 1 ? LSBFirst : MSBFirst;
}

bool holdsWords(const XImage& image, int) { return image.bits_per_pixel == 32 && image.bytes_per_line % 4 == 0; }

bool holdsOurWords(const XImage& image, int width)
{
    return holdsWords(image, width) && image.byte_order == hostByteOrder();
}

void dropImage(X11Converted& c)
{
    if (c.image == nullptr) return;
    if (c.shared.image != nullptr) {
        dropSharedImage(c.display, &c.shared);
    } else {
        XDestroyImage(c.image);  // frees our own memory with it
    }
    c.image = nullptr;
}

XImage* ownImage(X11Converted& c, int width, int height)
{
    XImage* image = XCreateImage(c.display, c.visual, static_cast<unsigned>(c.depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image == nullptr) return nullptr;
    // Our words in this machine's order; Xlib swaps them for a server of the other.
    image->byte_order = hostByteOrder();
    image->data = holdsWords(*image, width)
                      ? static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) *
                                                       static_cast<std::size_t>(height)))
                      : nullptr;
    if (image->data == nullptr) {
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

// The image for a frame of width x height, made anew when the size changed.
bool imageFor(X11Converted& c, int width, int height, std::string* failure)
{
    if (c.image != nullptr && c.image->width == width && c.image->height == height) return true;
    dropImage(c);
    if (!c.sharedRefused) {
        c.sharedRefused = !makeSharedImage(c.display, c.visual, c.depth, width, height, holdsOurWords, &c.shared);
        c.image = c.shared.image;
    }
    if (c.image == nullptr) c.image = ownImage(c, width, height);
    if (c.image == nullptr) *failure = "not enough memory for the window's converted pixels";
    return c.image != nullptr;
}

}  // namespace

X11Converted* startConverting(Display* display, Window window, std::string* failure)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        *failure = "the X server does not tell the window's visual";
        return nullptr;
    }
    const Visual& visual = *attributes.visual;
    PixelLayout layout{};
    const bool colour = visual.c_class == TrueColor || visual.c_class == DirectColor;
    if (!colour || attributes.depth < 15 || !x11PixmapsHoldWords(display, attributes.depth) ||
        !layoutOfMasks(static_cast<std::uint32_t>(visual.red_mask), static_cast<std::uint32_t>(visual.green_mask),
                       static_cast<std::uint32_t>(visual.blue_mask), &layout)) {
        *failure = "SDL has no window surface for its " + std::to_string(attributes.depth) +
                   "-bit X visual, and the game cannot convert its pixels to that visual either";
        return nullptr;
    }
    GC gc = XCreateGC(display, window, 0, nullptr);
    if (gc == nullptr) {
        *failure = "the X server gives the window no graphics context";
        return nullptr;
    }
    return new X11Converted{display, window, attributes.visual, attributes.depth, layout, gc, nullptr, {}, false};
}

namespace {

// The image's part at (x, y) on the window, waited for; the error code, or 0.
int putImage(X11Converted& c, int x, int y, unsigned width, unsigned height)
{
    const bool shared = c.shared.image != nullptr;
    return trapX11Errors(c.display, [&] {
        if (shared) {
            XShmPutImage(c.display, c.window, c.gc, c.image, x, y, x, y, width, height, False);
        } else {
            XPutImage(c.display, c.window, c.gc, c.image, x, y, x, y, width, height);
        }
    });
}

}  // namespace

bool presentConverted(X11Converted& c, const Framebuffer& pixels, std::string* failure)
{
    if (pixels.pixels == nullptr) {
        *failure = "not enough memory for the window's pixels";
        return false;
    }
    if (pixels.width <= 0 || pixels.height <= 0) return true;  // nothing to show
    for (;;) {
        if (!imageFor(c, pixels.width, pixels.height, failure)) return false;
        convertFrame(pixels, c.layout, reinterpret_cast<std::uint32_t*>(c.image->data), c.image->bytes_per_line / 4);
        const bool shared = c.shared.image != nullptr;
        const int error = putImage(c, 0, 0, static_cast<unsigned>(pixels.width), static_cast<unsigned>(pixels.height));
        if (error == 0) return true;
        if (!shared) {
            char words[128] = {};
            XGetErrorText(c.display, error, words, sizeof words);
            *failure = std::string("the X server refused the frame (") + words + ")";
            return false;
        }
        // Shared memory that fails once goes the connection's way from then on.
        c.sharedRefused = true;
        dropImage(c);
    }
}

bool reputConverted(X11Converted& c, int x, int y, int width, int height)
{
    if (c.image == nullptr) return false;
    const int right = std::min(x + width, c.image->width);
    const int bottom = std::min(y + height, c.image->height);
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (x >= right || y >= bottom) return true;
    return putImage(c, x, y, static_cast<unsigned>(right - x), static_cast<unsigned>(bottom - y)) == 0;
}

void stopConverting(X11Converted* converted)
{
    if (converted == nullptr) return;
    dropImage(*converted);
    XFreeGC(converted->display, converted->gc);
    delete converted;
}

}  // namespace w32
