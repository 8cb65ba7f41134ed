// Writes a window's pixels as the server holds them, read with XGetImage and decoded through its
// visual's masks, as a binary PPM of 8 bits a channel: a channel of more than 8 bits is narrowed
// to its top 8, one of fewer is put at the top of its 8 (the bits below 0). On stderr one line,
// "unwidened N": the pixels one of whose wider channels is not its top 8 bits repeated below (a
// correct widening of 8-bit values gives 0).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Channel {
    unsigned long mask;
    int shift;
    int bits;
};

Channel channelOf(unsigned long mask)
{
    Channel channel = {mask, 0, 0};
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++channel.shift;
    }
    while ((mask & 1) != 0) {
        mask >>= 1;
        ++channel.bits;
    }
    return channel;
}

// The channel's top 8 bits; `widened` false when a wider channel is not those repeated.
unsigned narrowed(unsigned long pixel, const Channel& channel, bool* widened)
{
    const unsigned long value = (pixel & channel.mask) >> channel.shift;
    if (channel.bits < 8) return static_cast<unsigned>(value << (8 - channel.bits));
    const int extra = channel.bits - 8;
    const unsigned top = static_cast<unsigned>(value >> extra);
    const unsigned long again = (static_cast<unsigned long>(top) << extra) | (top >> (8 - extra));
    if (again != value) *widened = false;
    return top;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x_pixels: cannot open the display\n");
        return 1;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return 1;
    const Channel channels[3] = {channelOf(attributes.visual->red_mask), channelOf(attributes.visual->green_mask),
                                 channelOf(attributes.visual->blue_mask)};
    for (const Channel& channel : channels) {
        if (channel.bits < 1 || channel.bits > 16) {
            std::fprintf(stderr, "x_pixels: a channel of %d bits; only 1 to 16 are read\n", channel.bits);
            return 1;
        }
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return 1;
    std::printf("P6\n%d %d\n255\n", attributes.width, attributes.height);
    long unwidened = 0;
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            bool widened = true;
            for (const Channel& channel : channels) std::putchar(static_cast<int>(narrowed(pixel, channel, &widened)));
            unwidened += widened ? 0 : 1;
        }
    }
    std::fprintf(stderr, "unwidened %ld\n", unwidened);
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
