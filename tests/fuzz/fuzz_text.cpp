// TextOutA: any bytes as the text, drawn at any place, left-aligned or centred, onto a small
// black bitmap. The input is two bytes of x, one of y, one choosing the alignment, and the
// bytes of the text.
// What must hold: the box is exactly as wide as the advances of the bytes (a byte outside the
// printable range takes the default glyph's) and 16 rows tall, placed by the alignment and
// clipped to the bitmap; nothing outside it changes and every pixel in it is ink or paper; the
// text looks exactly as its bytes drawn one at a time at their pens; no GDI object is left.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "font.h"
#include "internal.h"

namespace {

constexpr int WIDTH = 160;
constexpr int HEIGHT = 40;
constexpr COLORREF INK = RGB(255, 255, 255);
constexpr COLORREF PAPER = RGB(42, 46, 115);

struct Canvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, WIDTH, HEIGHT);
    HGDIOBJ kept = SelectObject(dc, bitmap);

    Canvas()
    {
        SetTextColor(dc, INK);
        SetBkColor(dc, PAPER);
    }
    ~Canvas()
    {
        SelectObject(dc, kept);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    std::vector<std::uint32_t> pixels() const
    {
        const w32::Framebuffer* frame = w32::bitmapPixels(bitmap);
        FUZZ_CHECK(frame != nullptr && frame->width == WIDTH && frame->height == HEIGHT);
        std::vector<std::uint32_t> copy;
        for (int y = 0; y < HEIGHT; ++y)
            copy.insert(copy.end(), frame->pixels + y * frame->pitch, frame->pixels + y * frame->pitch + WIDTH);
        return copy;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) return 0;
    const int x = static_cast<std::int16_t>(data[0] | data[1] << 8) % 400;
    const int y = static_cast<std::int8_t>(data[2]);
    const UINT align = data[3] % 2 == 0 ? TA_LEFT : TA_CENTER;
    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    const int length = static_cast<int>(text.size());

    long long width = 0;
    for (const char byte : text) {
        const auto b = static_cast<unsigned char>(byte);
        const int advance = w32::glyphAdvance(b);
        FUZZ_CHECK(advance > 0);
        if (b < 32 || b > 126) FUZZ_CHECK(advance == w32::glyphAdvance(0));
        width += advance;
    }
    FUZZ_CHECK(w32::textWidth(text.data(), length) == width);
    long long left = x;
    if (align == TA_CENTER) left -= width / 2;

    const DWORD objectsBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    {
        Canvas whole;
        SetTextAlign(whole.dc, align | TA_TOP);
        FUZZ_CHECK(TextOutA(whole.dc, x, y, text.data(), length) == TRUE);
        const std::vector<std::uint32_t> drawn = whole.pixels();

        // The same bytes one at a time, each at its own pen, from the left.
        Canvas single;
        SetTextAlign(single.dc, TA_LEFT | TA_TOP);
        long long pen = left;
        for (const char byte : text) {
            if (pen > -64 && pen < WIDTH) FUZZ_CHECK(TextOutA(single.dc, static_cast<int>(pen), y, &byte, 1) == TRUE);
            pen += w32::glyphAdvance(static_cast<unsigned char>(byte));
        }
        FUZZ_CHECK(drawn == single.pixels());

        for (int row = 0; row < HEIGHT; ++row) {
            for (int column = 0; column < WIDTH; ++column) {
                const std::uint32_t pixel = drawn[static_cast<std::size_t>(row) * WIDTH + column];
                const bool inBox =
                    column >= left && column < left + width && row >= y && row < y + w32::FONT_CELL_HEIGHT;
                FUZZ_CHECK(inBox ? pixel == 0xFFFFFFu || pixel == 0x2A2E73u : pixel == 0);
            }
        }
    }
    FUZZ_CHECK(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS) == objectsBefore);
    return 0;
}
