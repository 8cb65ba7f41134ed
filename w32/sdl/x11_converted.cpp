// The converted present on X. One image at the window's size, made anew when that changes; the
// XSync after a put waits until the server has read it, as every present here does.
#include "x11_converted.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

#include "pixel_layout.h"

namespace w32 {

struct X11Converted {
    Display* display;
    Window window;
    Visual* visual;
    int depth;
    PixelLayout layout;
    GC gc;
    XImage* image;            // the converted frame; null until a present needs it
    XShmSegmentInfo segment;  // the image's memory while it is shared (shmaddr set)
    bool sharedRefused;       // the server would not take shared memory: through the connection
};

namespace {

// Our words as the machine holds them.
int hostByteOrder()
{
    const std::uint32_t one = 1;
    return *reinterpret_cast<const unsigned char*>(&one) == 1 ? LSBFirst : MSBFirst;
}

// The request whose error is caught; any other error goes where it went before.
unsigned long caughtSerial = 0;
int caughtError = 0;
XErrorHandler handlerBefore = nullptr;
int noteError(Display* display, XErrorEvent* error)
{
    if (error->serial >= caughtSerial) {
        caughtError = error->error_code;
        return 0;
    }
    return handlerBefore != nullptr ? handlerBefore(display, error) : 0;
}

// Makes the requests that `send` makes and waits for the server to have done them; the error
// code of one that failed, or 0. Errors of earlier requests go to the handler before.
template <typename Send>
int caught(Display* display, Send send)
{
    caughtError = 0;
    caughtSerial = NextRequest(display);
    handlerBefore = XSetErrorHandler(noteError);
    send();
    XSync(display, False);
    XSetErrorHandler(handlerBefore);
    return caughtError;
}

void dropImage(X11Converted& c)
{
    if (c.image == nullptr) return;
    if (c.segment.shmaddr != nullptr) {
        XShmDetach(c.display, &c.segment);
        XSync(c.display, False);
        shmdt(c.segment.shmaddr);
        c.image->data = nullptr;  // the shared memory is not Xlib's to free
        c.segment = {};
    }
    XDestroyImage(c.image);  // frees our own memory with it
    c.image = nullptr;
}

bool fits(const XImage& image) { return image.bits_per_pixel == 32 && image.bytes_per_line % 4 == 0; }

XImage* sharedImage(X11Converted& c, int width, int height)
{
    if (XShmQueryExtension(c.display) == False) return nullptr;
    c.segment = {};
    XImage* image = XShmCreateImage(c.display, c.visual, static_cast<unsigned>(c.depth), ZPixmap, nullptr, &c.segment,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr) return nullptr;
    if (!fits(*image) || image->byte_order != hostByteOrder()) {
        XDestroyImage(image);
        return nullptr;
    }
    const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
    c.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* address = c.segment.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(c.segment.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        if (c.segment.shmid >= 0) shmctl(c.segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        c.segment = {};
        return nullptr;
    }
    c.segment.shmaddr = image->data = static_cast<char*>(address);
    c.segment.readOnly = True;
    // A server on another machine cannot reach our memory: it answers with an error.
    Bool attached = False;
    const int error = caught(c.display, [&] { attached = XShmAttach(c.display, &c.segment); });
    // Marked for removal now: it goes when the last process detaches, also on a crash.
    shmctl(c.segment.shmid, IPC_RMID, nullptr);
    if (attached == False || error != 0) {
        shmdt(address);
        image->data = nullptr;
        XDestroyImage(image);
        c.segment = {};
        return nullptr;
    }
    return image;
}

XImage* ownImage(X11Converted& c, int width, int height)
{
    XImage* image = XCreateImage(c.display, c.visual, static_cast<unsigned>(c.depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image == nullptr) return nullptr;
    // Our words in this machine's order; Xlib swaps them for a server of the other.
    image->byte_order = hostByteOrder();
    image->data = fits(*image) ? static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) *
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
        c.image = sharedImage(c, width, height);
        c.sharedRefused = c.image == nullptr;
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
    // 32-bit words: what a ZPixmap of the depth holds, asked of Xlib's own list.
    int formats = 0;
    bool words = false;
    if (XPixmapFormatValues* list = XListPixmapFormats(display, &formats)) {
        for (int i = 0; i < formats; ++i) words |= list[i].depth == attributes.depth && list[i].bits_per_pixel == 32;
        XFree(list);
    }
    if (!colour || attributes.depth < 15 || !words ||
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
        const bool shared = c.segment.shmaddr != nullptr;
        const auto width = static_cast<unsigned>(pixels.width);
        const auto height = static_cast<unsigned>(pixels.height);
        const int error = caught(c.display, [&] {
            if (shared) {
                XShmPutImage(c.display, c.window, c.gc, c.image, 0, 0, 0, 0, width, height, False);
            } else {
                XPutImage(c.display, c.window, c.gc, c.image, 0, 0, 0, 0, width, height);
            }
        });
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

void stopConverting(X11Converted* converted)
{
    if (converted == nullptr) return;
    dropImage(*converted);
    XFreeGC(converted->display, converted->gc);
    delete converted;
}

}  // namespace w32
