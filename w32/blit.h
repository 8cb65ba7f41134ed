// The copies behind BitBlt and TransparentBlt: clipping and the row loops.
#pragma once
#include <cstdint>

#include "internal.h"

namespace w32 {

// The pixels a copy reads: 32-bit rows (a bitmap in the screen format or a window), or the
// 24-bit rows of a DIB resource, converted while they are copied.
struct BlitSource {
    const std::uint32_t* pixels32;  // 0x00RRGGBB, top row first, `pitch32` pixels apart; null for a DIB
    int pitch32;
    const std::uint8_t* rows24;  // blue-green-red, bottom row first, `stride24` bytes apart
    int stride24;
    int width;
    int height;
};

// A copy of width x height pixels from (sourceX, sourceY) to (x, y).
struct BlitRect {
    int x;
    int y;
    int sourceX;
    int sourceY;
    int width;
    int height;
};

// Cuts the copy down to what lies inside both the destination and the source; false when
// nothing is left (also for a zero or negative width or height).
bool clipBlit(int destWidth, int destHeight, int sourceWidth, int sourceHeight, BlitRect* rect);

// Copies a clipped rectangle. The source may be the destination itself.
void copyRect(const Framebuffer& dest, const BlitSource& source, const BlitRect& rect);

// Two clipped copies from the same DIB into the same destination over the same rows, done in
// one pass: each destination row gets the first copy's pixels, then the second's. The DIB is
// never written, so this gives the pixels of the two copies made one after the other.
void copyRectPair(const Framebuffer& dest, const BlitSource& source, const BlitRect& first, const BlitRect& second);

// Copies a clipped rectangle, leaving out every source pixel equal to `keyPixel` (0x00RRGGBB).
// The source must not overlap the destination.
void copyRectKeyed(const Framebuffer& dest, const BlitSource& source, const BlitRect& rect, std::uint32_t keyPixel);

// The row loops in use: the best the processor has, picked at start. Tests run each kind.
enum class RowLoopKind { scalar, ssse3, avx2 };
RowLoopKind bestRowLoops();
// Switches to `kind`; false, changing nothing, when the processor lacks it.
bool useRowLoops(RowLoopKind kind);

}  // namespace w32
