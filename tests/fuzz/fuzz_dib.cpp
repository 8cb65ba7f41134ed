// The decoder behind LoadBitmapA: the header and row checks of a 24-bit DIB resource, then its
// rows drawn with BitBlt and TransparentBlt, clipped at every edge, by each row loop the
// processor has. Every drawn picture must equal a plain pixel-by-pixel decode of the same
// bytes, and the GDI objects made for it must all be gone afterwards.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "blit.h"
#include "check.h"
#include "dib.h"
#include "gdi_objects.h"

namespace {

constexpr int MARGIN = 4;  // destination pixels around the picture
constexpr COLORREF KEY = RGB(255, 0, 0);
constexpr std::uint32_t KEY_PIXEL = 0x00FF0000u;  // the key as a 0x00RRGGBB pixel

struct Picture {
    const std::uint8_t* rows;
    w32::DibInfo info;

    // The pixel at (x, y), top row 0, as the plain reading of the layout gives it.
    std::uint32_t at(int x, int y) const
    {
        const std::uint8_t* p = rows + static_cast<std::size_t>(info.height - 1 - y) * info.stride + 3 * x;
        return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
    }
};

// Different at nearly every pixel, so that a pixel drawn in the wrong place shows.
std::uint32_t backdrop(int x, int y)
{
    return (0x00102030u + static_cast<std::uint32_t>(x) * 0x00010307u + static_cast<std::uint32_t>(y) * 0x00030501u) &
           0x00FFFFFFu;
}

struct Copy {
    int x, y, sourceX, sourceY, width, height;
};

// What a clipped copy leaves at destination pixel (x, y).
std::uint32_t expected(const Picture& picture, const Copy& copy, bool keyed, int x, int y)
{
    const bool inRect = x >= copy.x && x < copy.x + copy.width && y >= copy.y && y < copy.y + copy.height;
    const int sx = x - copy.x + copy.sourceX;
    const int sy = y - copy.y + copy.sourceY;
    if (!inRect || sx < 0 || sy < 0 || sx >= picture.info.width || sy >= picture.info.height) return backdrop(x, y);
    const std::uint32_t pixel = picture.at(sx, sy);
    return keyed && pixel == KEY_PIXEL ? backdrop(x, y) : pixel;
}

// The canvas's pixels are read and written directly, so they are asked for anew around every
// copy: handing them out makes any copy the subset still holds back (as the platform batches its
// drawing until GdiFlush).
void drawAndCompare(const Picture& picture, HDC source, HDC dest, HBITMAP canvas)
{
    const w32::Framebuffer& target = *w32::bitmapPixels(canvas);
    const int w = picture.info.width;
    const int h = picture.info.height;
    const Copy copies[] = {
        {MARGIN, MARGIN, 0, 0, w, h},                       // whole, unclipped
        {-1, -2, 0, 0, w, h},                               // cut at the left and the top
        {MARGIN, MARGIN, w / 2, h / 3, w, h},               // source runs out right and bottom
        {MARGIN + 1, MARGIN, 1, 0, w - 1, h},               // odd source column
        {target.width - 2, target.height - 3, 0, 0, w, h},  // cut at the right and the bottom
        {MARGIN, MARGIN, -3, -1, w + 6, h + 2},             // source rectangle starts before the picture
    };
    for (const Copy& copy : copies) {
        for (const bool keyed : {false, true}) {
            for (int y = 0; y < target.height; ++y)
                for (int x = 0; x < target.width; ++x)
                    target.pixels[static_cast<std::size_t>(y) * target.pitch + x] = backdrop(x, y);
            const BOOL drawn = keyed ? TransparentBlt(dest, copy.x, copy.y, copy.width, copy.height, source,
                                                      copy.sourceX, copy.sourceY, copy.width, copy.height, KEY)
                                     : BitBlt(dest, copy.x, copy.y, copy.width, copy.height, source, copy.sourceX,
                                              copy.sourceY, SRCCOPY);
            FUZZ_CHECK(drawn != FALSE);
            FUZZ_CHECK(w32::bitmapPixels(canvas) == &target);
            for (int y = 0; y < target.height; ++y)
                for (int x = 0; x < target.width; ++x)
                    FUZZ_CHECK(target.pixels[static_cast<std::size_t>(y) * target.pitch + x] ==
                               expected(picture, copy, keyed, x, y));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const DWORD objectsBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    w32::DibInfo info{};
    const bool valid = w32::parseDib(data, size, &info);
    const HBITMAP image = w32::createDibBitmap(data, size);
    FUZZ_CHECK(valid == (image != nullptr));
    if (!valid) return 0;

    // What the header claims holds, and every row lies inside the bytes.
    FUZZ_CHECK(info.width >= 1 && info.width <= w32::DIB_MAX_SIDE);
    FUZZ_CHECK(info.height >= 1 && info.height <= w32::DIB_MAX_SIDE);
    FUZZ_CHECK(info.stride % 4 == 0 && info.stride >= 3 * info.width && info.stride < 3 * info.width + 4);
    FUZZ_CHECK(info.rowsOffset >= 40 && info.rowsOffset <= size);
    FUZZ_CHECK(static_cast<std::uint64_t>(info.stride) * static_cast<std::uint64_t>(info.height) <=
               size - info.rowsOffset);

    BITMAP record{};
    FUZZ_CHECK(GetObjectA(image, sizeof record, &record) == static_cast<int>(sizeof record));
    FUZZ_CHECK(record.bmWidth == info.width && record.bmHeight == info.height);

    const HDC source = CreateCompatibleDC(nullptr);
    const HGDIOBJ oldSource = SelectObject(source, image);
    const HDC dest = CreateCompatibleDC(nullptr);
    const HBITMAP canvas = CreateCompatibleBitmap(nullptr, info.width + 2 * MARGIN, info.height + 2 * MARGIN);
    FUZZ_CHECK(canvas != nullptr);
    const HGDIOBJ oldDest = SelectObject(dest, canvas);
    const w32::Framebuffer* target = w32::bitmapPixels(canvas);
    FUZZ_CHECK(target != nullptr);

    const Picture picture{data + info.rowsOffset, info};
    for (const w32::RowLoopKind kind : {w32::RowLoopKind::scalar, w32::RowLoopKind::ssse3, w32::RowLoopKind::avx2}) {
        if (w32::useRowLoops(kind)) drawAndCompare(picture, source, dest, canvas);
    }
    w32::useRowLoops(w32::bestRowLoops());

    SelectObject(dest, oldDest);
    FUZZ_CHECK(DeleteObject(canvas) != FALSE);
    FUZZ_CHECK(DeleteDC(dest) != FALSE);
    SelectObject(source, oldSource);
    FUZZ_CHECK(DeleteObject(image) != FALSE);
    FUZZ_CHECK(DeleteDC(source) != FALSE);
    FUZZ_CHECK(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS) == objectsBefore);
    return 0;
}
