// The game's bitmaps as the executable carries them: each a 40-byte BITMAPINFOHEADER followed by
// 24-bit bottom-up rows, with no file header. The SDL2 frame also needs them as .bmp files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

struct EmbeddedImage {
    std::int32_t id;
    const std::uint8_t* dib;  // the resource's bytes, in place
    std::size_t dibSize;
    int width;
    int height;
    int stride;                      // bytes per stored row, padding included
    const std::uint8_t* bottomRow;   // the first stored row: the picture's bottom row
    std::vector<std::uint8_t> file;  // BITMAPFILEHEADER + the resource: a whole .bmp file
};

// Finds the 11 bitmaps in the program's resources and builds their file bytes; false, with a
// line on stderr, when one is missing or is not a 24-bit uncompressed DIB.
bool loadEmbeddedImages();

// The image with this ID (the low 16 bits of a sprite field); null for an unknown ID.
const EmbeddedImage* embeddedImage(std::int32_t imageId);

}  // namespace bench
