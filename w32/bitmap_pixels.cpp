// Every frame makes and deletes an 800 x 600 back buffer; handing the same block to the next one
// spares zeroing 1.9 MB a frame (a new bitmap's contents are undefined: this one holds the last
// frame). Bitmaps belong to the thread that paints: nothing here takes a lock.
#include "bitmap_pixels.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform.h"

namespace w32 {
namespace {

// Smaller blocks go straight back to the heap, so that they never push a back buffer out.
constexpr std::size_t WORTH_KEEPING = 64 * 1024;

// The last large block given back, of `count` pixels; null for none.
std::uint32_t* spare = nullptr;
std::size_t spareCount = 0;

std::uint32_t* allocate(std::size_t count)
{
    if (spare != nullptr && spareCount == count) {
        std::uint32_t* pixels = spare;
        spare = nullptr;
        spareCount = 0;
        return pixels;
    }
    // Rows on cache-line boundaries: an 800-pixel row is 50 lines, so no wide store of the row
    // loops straddles two lines.
    constexpr std::size_t LINE = 64;
    const std::size_t bytes = (count * sizeof(std::uint32_t) + LINE - 1) / LINE * LINE;
    void* pixels = std::aligned_alloc(LINE, bytes);
    if (pixels != nullptr) std::memset(pixels, 0, bytes);
    return static_cast<std::uint32_t*>(pixels);
}

}  // namespace

std::uint32_t* takeBitmapPixels(std::uint32_t platformWindow, int width, int height)
{
    if (platformWindow != 0) {
        if (std::uint32_t* shared = platformTakeSharedPixels(platformWindow, width, height)) return shared;
    }
    return allocate(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

void giveBitmapPixels(std::uint32_t* pixels, int width, int height)
{
    if (platformGiveSharedPixels(pixels)) return;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (count < WORTH_KEEPING) {
        std::free(pixels);
        return;
    }
    std::free(spare);
    spare = pixels;
    spareCount = count;
}

}  // namespace w32
