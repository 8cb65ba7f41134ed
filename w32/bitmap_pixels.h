// The pixels of screen-format bitmaps: a back buffer shared with the display where the platform
// has one, else ordinary memory, the last large block kept for the next bitmap of its size.
#pragma once
#include <cstdint>

namespace w32 {

// width x height pixels, rows `width` apart, for a bitmap compatible with the DC of the platform
// window `platformWindow` (0: none, or not a window DC); null when no memory can be had.
std::uint32_t* takeBitmapPixels(std::uint32_t platformWindow, int width, int height);
// Gives back pixels from takeBitmapPixels.
void giveBitmapPixels(std::uint32_t* pixels, int width, int height);

}  // namespace w32
