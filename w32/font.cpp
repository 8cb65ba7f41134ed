// The system font and TextOutA. The glyphs are DejaVu Sans Bold at 13 pixels, converted once by
// tools/fontconv into font_data.inc (licence in font_data.LICENSE); nothing is read at run time.
#include "font.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "gdi_objects.h"

namespace w32 {

namespace {

struct Glyph {
    std::uint8_t advance;
    std::uint16_t rows[FONT_CELL_HEIGHT];  // bit x is column x from the left
};

constexpr int FIRST_CHAR = 32;
constexpr int LAST_CHAR = 126;

constexpr Glyph GLYPHS[] = {
#include "font_data.inc"
};
static_assert(std::size(GLYPHS) == LAST_CHAR - FIRST_CHAR + 2, "one glyph per printable character and a default");

const Glyph& glyphFor(unsigned char byte)
{
    if (byte < FIRST_CHAR || byte > LAST_CHAR) return GLYPHS[LAST_CHAR - FIRST_CHAR + 1];
    return GLYPHS[byte - FIRST_CHAR];
}

}  // namespace

int glyphAdvance(unsigned char byte) { return glyphFor(byte).advance; }

long long textWidth(const char* text, int length)
{
    long long width = 0;
    for (int i = 0; i < length; ++i) width += glyphFor(static_cast<unsigned char>(text[i])).advance;
    return width;
}

}  // namespace w32

using namespace w32;

// The text stands on a box of the background colour, as tall as the cells and as wide as the
// text, placed by the DC's alignment: x is the left edge, the right edge or the centre; y is the top.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    W32Dc* target = asDc(dc);
    Framebuffer frame;
    if (target == nullptr || length < 0 || (length > 0 && text == nullptr) || !pixelsToWrite(*target, &frame))
        return FALSE;
    const long long width = textWidth(text, length);
    long long left = x;
    if ((target->textAlign & TA_CENTER) == TA_CENTER)
        left -= width / 2;
    else if ((target->textAlign & TA_CENTER) != 0)  // TA_RIGHT
        left -= width;
    const long long top = y;
    const long long firstRow = std::max<long long>(top, 0);
    const long long endRow = std::min<long long>(top + FONT_CELL_HEIGHT, frame.height);
    if (firstRow >= endRow) return TRUE;
    const std::uint32_t ink = pixelFromColor(target->textColor);
    const std::uint32_t paper = pixelFromColor(target->bkColor);
    const bool opaque = target->bkMode == OPAQUE;
    long long penX = left;
    for (int i = 0; i < length && penX < frame.width; ++i) {
        const Glyph& glyph = glyphFor(static_cast<unsigned char>(text[i]));
        const long long cellX = penX;
        penX += glyph.advance;
        if (penX <= 0) continue;
        const int firstColumn = static_cast<int>(std::max<long long>(0, -cellX));
        const int endColumn = static_cast<int>(std::min<long long>(glyph.advance, frame.width - cellX));
        for (long long row = firstRow; row < endRow; ++row) {
            const unsigned bits = glyph.rows[row - top];
            std::uint32_t* out = frame.pixels + row * frame.pitch;
            for (int column = firstColumn; column < endColumn; ++column) {
                if ((bits >> column) & 1u)
                    out[cellX + column] = ink;
                else if (opaque)
                    out[cellX + column] = paper;
            }
        }
    }
    return TRUE;
}
