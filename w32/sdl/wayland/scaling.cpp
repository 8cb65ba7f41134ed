// The picture's size fullscreen, and its pixels enlarged for an output's scale.
#include "wayland/scaling.h"

#include <algorithm>
#include <cstring>

namespace w32 {

ShownSize fitToOutput(int width, int height, int outputWidth, int outputHeight)
{
    if (width <= 0 || height <= 0 || outputWidth <= 0 || outputHeight <= 0) return {width, height};
    // Compared across: the output's height filled when it is the narrower side for the picture.
    const long long across = static_cast<long long>(outputWidth) * height;
    const long long down = static_cast<long long>(outputHeight) * width;
    if (across >= down) {
        const long long shown = down / height;
        return {static_cast<int>(std::max(1LL, shown)), outputHeight};
    }
    return {outputWidth, static_cast<int>(std::max(1LL, across / width))};
}

void copyEnlarged(const Framebuffer& from, std::uint32_t* to, int pitch, int scale)
{
    const std::size_t rowBytes = static_cast<std::size_t>(from.width) * static_cast<std::size_t>(scale) * 4;
    for (int y = 0; y < from.height; ++y) {
        const std::uint32_t* source = from.pixels + static_cast<std::ptrdiff_t>(y) * from.pitch;
        std::uint32_t* row = to + static_cast<std::ptrdiff_t>(y) * scale * pitch;
        for (int x = 0; x < from.width; ++x) std::fill_n(row + x * scale, scale, source[x]);
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(row + static_cast<std::ptrdiff_t>(copy) * pitch, row, rowBytes);
    }
}

}  // namespace w32
