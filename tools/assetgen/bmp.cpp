/*
 * Encodes an image in memory as an uncompressed 24-bit BMP, the two headers first and then the
 * pixel rows.
 */
#include "bytes.h"
#include "writers.h"

namespace gen {

Bytes encodeBmp(const Image& img)
{
    // Rows are padded to a multiple of four bytes: a width of 5 gives 15 + 3 = 18, masked to 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(img.w) * 3u + 3u) & ~3u;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(img.h);
    const uint32_t headerBytes = 14u + 40u;
    Bytes out;
    out.reserve(headerBytes + imageBytes);
    out.push_back('B');
    out.push_back('M');
    putLe32(out, headerBytes + imageBytes);
    putLe32(out, 0);
    putLe32(out, headerBytes);
    putLe32(out, 40);
    putLe32(out, static_cast<uint32_t>(img.w));
    putLe32(out, static_cast<uint32_t>(img.h));  // positive: bottom-up
    putLe16(out, 1);
    putLe16(out, 24);
    putLe32(out, 0);  // BI_RGB
    putLe32(out, imageBytes);
    putLe32(out, 2835);  // 72 dpi
    putLe32(out, 2835);
    putLe32(out, 0);
    putLe32(out, 0);
    // Rows go out last first, as the positive height promises.
    for (int y = img.h - 1; y >= 0; --y) {
        for (int x = 0; x < img.w; ++x) {
            const Rgb& p = pixel(img, x, y);
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
        for (uint32_t pad = static_cast<uint32_t>(img.w) * 3u; pad < rowBytes; ++pad) out.push_back(0);
    }
    return out;
}

}  // namespace gen
