// The system font: the one font of every DC, a bitmap font in cells 16 pixels tall.
#pragma once

namespace w32 {

inline constexpr int FONT_CELL_HEIGHT = 16;

// How far the pen moves for one byte of text; bytes outside 32..126 take the default glyph.
int glyphAdvance(unsigned char byte);

// The width of a line of text: the sum of its advances, spaces included.
long long textWidth(const char* text, int length);

}  // namespace w32
