// The conversion of a frame to a visual's layout, in one pass of the same few operations for
// every pixel, so that the compiler's vector code takes several pixels at once. Each channel's 8
// bits go with one shift and a mask to the top of its place in the visual; a wider place's
// bits below them are those same bits' top ones, for every channel at once 8 bits further
// down (a place is at most 16 bits wide).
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

// One channel's 8 bits, at `from` in our pixels, moved to the top of its place.
struct Move {
    int left;  // one of the two is 0
    int right;
    std::uint32_t mask;
};

Move moveOf(int from, ChannelPlace place)
{
    const int by = place.shift + place.bits - 8 - from;
    const int kept = place.bits < 8 ? place.bits : 8;
    const std::uint32_t mask = ((1u << kept) - 1) << (place.shift + place.bits - kept);
    return {by > 0 ? by : 0, by < 0 ? -by : 0, mask};
}

// The places' bits below their top 8 (none where a place is 8 bits or fewer).
std::uint32_t belowTopBits(ChannelPlace place)
{
    return place.bits > 8 ? ((1u << (place.bits - 8)) - 1) << place.shift : 0;
}

struct Moves {
    Move red, green, blue;
    std::uint32_t below;
};

#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#define W32_CONVERT_AVX2 1
#endif

using ConvertRows = void (*)(const std::uint32_t*, int, int, int, Moves, std::uint32_t*, int);

inline __attribute__((always_inline)) void convertRowsBody(const std::uint32_t* from, int fromPitch, int width,
                                                           int height, Moves m, std::uint32_t* to, int pitch)
{
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* source = from + static_cast<std::ptrdiff_t>(y) * fromPitch;
        std::uint32_t* target = to + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = source[x];
            const std::uint32_t top = (((p << m.red.left) >> m.red.right) & m.red.mask) |
                                      (((p << m.green.left) >> m.green.right) & m.green.mask) |
                                      (((p << m.blue.left) >> m.blue.right) & m.blue.mask);
            target[x] = top | ((top >> 8) & m.below);
        }
    }
}

void convertRowsPlain(const std::uint32_t* from, int fromPitch, int width, int height, Moves m, std::uint32_t* to,
                      int pitch)
{
    convertRowsBody(from, fromPitch, width, height, m, to, pitch);
}

#ifdef W32_CONVERT_AVX2
// The same loop with 32-byte vectors: twice the pixels a step.
__attribute__((target("avx2"))) void convertRowsAvx2(const std::uint32_t* from, int fromPitch, int width, int height,
                                                     Moves m, std::uint32_t* to, int pitch)
{
    convertRowsBody(from, fromPitch, width, height, m, to, pitch);
}
#endif

// Chosen when first asked, not by an ifunc at load: a resolver runs before the sanitizers'
// run time starts.
ConvertRows chosenConvertRows()
{
#ifdef W32_CONVERT_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return convertRowsAvx2;
#endif
    return convertRowsPlain;
}

}  // namespace

bool layoutOfMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue, PixelLayout* layout)
{
    return placeOf(red, &layout->red) && placeOf(green, &layout->green) && placeOf(blue, &layout->blue);
}

void convertFrame(const Framebuffer& from, const PixelLayout& layout, std::uint32_t* to, int pitch)
{
    const Moves moves = {moveOf(16, layout.red), moveOf(8, layout.green), moveOf(0, layout.blue),
                         belowTopBits(layout.red) | belowTopBits(layout.green) | belowTopBits(layout.blue)};
    static const ConvertRows convertRows = chosenConvertRows();
    convertRows(from.pixels, from.pitch, from.width, from.height, moves, to, pitch);
}

}  // namespace w32
