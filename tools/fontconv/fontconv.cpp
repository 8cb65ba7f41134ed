// Converts a scalable or bitmap font into the system font of w32/ (w32/font_data.inc): printable
// ASCII 32..126 and a default glyph, in cells 16 pixels tall, one bit per pixel.
// Run at development time only; the game never reads a font file.
//
//   g++ -O2 -std=c++20 tools/fontconv/fontconv.cpp $(pkg-config --cflags --libs freetype2) -o fontconv
//   ./fontconv /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf 13 12 > w32/font_data.inc
//
// Arguments: the font file, the pixel size, and the cell row on which the baseline lies.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int CELL_HEIGHT = 16;
constexpr int MAX_WIDTH = 16;  // one 16-bit word per row

struct Cell {
    int advance;
    unsigned rows[CELL_HEIGHT];
};

// Renders the glyph `index` into a cell as wide as its advance; ink that would fall outside the
// cell is moved in, or dropped with a note on stderr.
bool renderGlyph(FT_Face face, FT_UInt index, int baseline, const char* name, Cell* cell)
{
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
        std::fprintf(stderr, "%s: cannot render\n", name);
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    std::memset(cell, 0, sizeof *cell);
    cell->advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (cell->advance > MAX_WIDTH) {
        std::fprintf(stderr, "%s: advance %d clipped to %d\n", name, cell->advance, MAX_WIDTH);
        cell->advance = MAX_WIDTH;
    }
    int left = slot->bitmap_left;
    const int width = static_cast<int>(bitmap.width);
    if (left < 0) {
        std::fprintf(stderr, "%s: moved right by %d\n", name, -left);
        left = 0;
    }
    if (left + width > cell->advance) {
        const int shift = left + width - cell->advance;
        const int moved = shift <= left ? shift : left;
        if (moved > 0) {
            std::fprintf(stderr, "%s: moved left by %d\n", name, moved);
            left -= moved;
        }
        if (left + width > cell->advance)
            std::fprintf(stderr, "%s: %d columns of ink dropped\n", name, left + width - cell->advance);
    }
    const int top = baseline + 1 - slot->bitmap_top;
    for (int r = 0; r < static_cast<int>(bitmap.rows); ++r) {
        const int y = top + r;
        const unsigned char* row = bitmap.buffer + r * bitmap.pitch;
        for (int c = 0; c < width; ++c) {
            if (((row[c >> 3] >> (7 - (c & 7))) & 1) == 0) continue;
            const int x = left + c;
            if (y < 0 || y >= CELL_HEIGHT || x >= cell->advance) {
                std::fprintf(stderr, "%s: ink at (%d, %d) outside the cell dropped\n", name, x, y);
                continue;
            }
            cell->rows[y] |= 1u << x;
        }
    }
    return true;
}

void printCell(const Cell& cell, const char* comment)
{
    std::printf("    {%2d, {", cell.advance);
    for (int y = 0; y < CELL_HEIGHT; ++y) std::printf("0x%04x%s", cell.rows[y], y + 1 < CELL_HEIGHT ? ", " : "");
    std::printf("}},  // %s\n", comment);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: fontconv FONT PIXEL_SIZE BASELINE_ROW\n");
        return 2;
    }
    const int pixelSize = std::atoi(argv[2]);
    const int baseline = std::atoi(argv[3]);
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        std::fprintf(stderr, "fontconv: cannot open %s at %d px\n", argv[1], pixelSize);
        return 1;
    }
    const char* base = std::strrchr(argv[1], '/');
    std::printf("// The system font: %s at %d px, baseline on row %d, converted by tools/fontconv.\n",
                base != nullptr ? base + 1 : argv[1], pixelSize, baseline);
    std::printf("// Licence: font_data.LICENSE. One entry per character 32..126, then the default glyph;\n");
    std::printf("// {advance, rows top to bottom}, bit x of a row is column x from the left.\n");
    bool ok = true;
    for (int ch = 32; ch <= 126; ++ch) {
        char name[16];
        std::snprintf(name, sizeof name, "'%c'", ch);
        Cell cell;
        ok = renderGlyph(face, FT_Get_Char_Index(face, static_cast<FT_ULong>(ch)), baseline, name, &cell) && ok;
        char comment[16];
        if (ch == '\\')
            std::snprintf(comment, sizeof comment, "backslash");
        else
            std::snprintf(comment, sizeof comment, "'%c'", ch);
        printCell(cell, comment);
    }
    Cell missing;
    ok = renderGlyph(face, 0, baseline, "default", &missing) && ok;
    printCell(missing, "default glyph, for every other byte");
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok ? 0 : 1;
}
