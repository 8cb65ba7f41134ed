// A picture as the tests read it (a screenshot of ImageMagick's import in binary PPM) and keep it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

// Pixels as 0xRRGGBB, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// A binary PPM (P6) of 8 bits a sample; throws std::runtime_error on anything else.
Image parsePpm(const std::string& bytes);
// Writes the picture as a binary PPM; false when the file cannot be written.
bool writePpm(const std::string& path, const Image& picture);

}  // namespace testkit
