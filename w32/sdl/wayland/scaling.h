// The picture's size on Wayland: fullscreen, as large as the output takes with its aspect kept;
// at an integer output scale, each of its pixels a block of scale x scale.
#pragma once
#include <cstdint>

#include "platform.h"

namespace w32 {

struct ShownSize {
    int width;
    int height;
};

// The picture of width x height as large as fits in the output's width x height, aspect kept
// (the bars beside or above it are the compositor's black); the picture itself where either is
// empty.
ShownSize fitToOutput(int width, int height, int outputWidth, int outputHeight);

// `from` into rows `pitch` pixels apart, each pixel a block of scale x scale.
void copyEnlarged(const Framebuffer& from, std::uint32_t* to, int pitch, int scale);

}  // namespace w32
