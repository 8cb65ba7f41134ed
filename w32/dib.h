// The 24-bit DIB resources that LoadBitmapA turns into bitmaps.
#pragma once
#include <cstddef>
#include <cstdint>

#include "w32.h"

namespace w32 {

// Larger sides than this are taken for a damaged header.
inline constexpr int DIB_MAX_SIDE = 16384;

// Where the picture lies in a DIB: a 40-byte BITMAPINFOHEADER, then `height` rows of `width`
// blue-green-red pixels, bottom row first, each row padded to a multiple of 4 bytes.
struct DibInfo {
    int width;
    int height;
    int stride;              // bytes per stored row, padding included
    std::size_t rowsOffset;  // where the bottom row starts
};

// Checks the header of the `size` bytes at `data` and that all rows lie inside them: a 40-byte
// header, 1 plane, 24 bits, BI_RGB, no colour table, width and height from 1 to DIB_MAX_SIDE.
// Reads nothing outside the bytes; false for anything else.
bool parseDib(const std::uint8_t* data, std::size_t size, DibInfo* info);

// A new bitmap over the rows of a DIB, which it reads in place: they must outlive the bitmap
// (a resource lives as long as the process). Null when parseDib rejects the bytes.
HBITMAP createDibBitmap(const std::uint8_t* data, std::size_t size);

}  // namespace w32
