// Stroke letterforms for the game-over picture: only the letters it needs.
// Units: cap height 1, y down from the cap line, baseline at y = 1.
#pragma once
#include <string>
#include <vector>

#include "canvas.h"

namespace gen {

struct Glyph {
    std::vector<std::vector<Pt>> lines;
    double advance = 0;
};

Glyph glyphFor(char ch);

// The text's strokes laid out from (x, y) at the given cap height; returns the total width.
double layoutText(const std::string& text, double x, double y, double capHeight, double spacing,
                  std::vector<std::vector<Pt>>& out);

}  // namespace gen
