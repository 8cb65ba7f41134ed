// Our 0x00RRGGBB pixels in the layout of a visual whose channels sit elsewhere or are wider
// (a 30-bit screen's 10 bits a channel): each 8-bit channel is widened by repeating its top
// bits (0xFF becomes 0x3FF, 0x80 becomes 0x202), or narrowed to its top bits, and moved under
// the visual's mask.
#pragma once
#include <cstdint>

#include "platform.h"

namespace w32 {

struct ChannelPlace {
    int shift;  // the mask's lowest bit
    int bits;   // its width, 1..16
};

struct PixelLayout {
    ChannelPlace red;
    ChannelPlace green;
    ChannelPlace blue;
};

// The layout of the three masks; false when one is empty, has a gap or is wider than 16 bits.
bool layoutOfMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue, PixelLayout* layout);

inline std::uint32_t placeChannel(std::uint32_t value, ChannelPlace place)
{
    // value * 0x101 is the channel as 16 bits, its top bits repeated below: its top `bits` bits
    // are the channel widened or narrowed.
    return ((value * 0x101u) >> (16 - place.bits)) << place.shift;
}

inline std::uint32_t convertPixel(std::uint32_t xrgb, const PixelLayout& layout)
{
    return placeChannel((xrgb >> 16) & 0xFF, layout.red) | placeChannel((xrgb >> 8) & 0xFF, layout.green) |
           placeChannel(xrgb & 0xFF, layout.blue);
}

// The frame's pixels converted into 32-bit words, rows `pitch` words apart.
void convertFrame(const Framebuffer& from, const PixelLayout& layout, std::uint32_t* to, int pitch);

}  // namespace w32
