// The conversion of a frame to a visual's layout: one pass, the same shifts for every pixel, so
// that the compiler's vector code takes several pixels at a time.
#include "pixel_layout.h"

#include <cstddef>

namespace w32 {
namespace {

bool placeOf(std::uint32_t mask, ChannelPlace* place)
{
    if (mask == 0) return false;
    int shift = 0;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    int bits = 0;
    while ((mask & 1u) != 0) {
        mask >>= 1;
        ++bits;
    }
    if (mask != 0 || bits > 16) return false;
    *place = {shift, bits};
    return true;
}

}  // namespace

bool layoutOfMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue, PixelLayout* layout)
{
    return placeOf(red, &layout->red) && placeOf(green, &layout->green) && placeOf(blue, &layout->blue);
}

void convertFrame(const Framebuffer& from, const PixelLayout& layout, std::uint32_t* to, int pitch)
{
    // Copies of the places, so that the loop keeps them in registers.
    const ChannelPlace red = layout.red;
    const ChannelPlace green = layout.green;
    const ChannelPlace blue = layout.blue;
    for (int y = 0; y < from.height; ++y) {
        const std::uint32_t* source = from.pixels + static_cast<std::ptrdiff_t>(y) * from.pitch;
        std::uint32_t* target = to + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < from.width; ++x) {
            const std::uint32_t pixel = source[x];
            target[x] = placeChannel((pixel >> 16) & 0xFF, red) | placeChannel((pixel >> 8) & 0xFF, green) |
                        placeChannel(pixel & 0xFF, blue);
        }
    }
}

}  // namespace w32
