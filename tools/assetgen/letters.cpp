/*
 * Turns characters into polyline strokes and sets a line of text from them. glyphFor answers a
 * character with its strokes in cap-height units and the width to move on by; layoutText walks the
 * text, scales and shifts those strokes and appends them to the caller's list, leaving what is
 * already there.
 */
#include "letters.h"

namespace gen {

Glyph glyphFor(char ch)
{
    switch (ch) {
    case 'A':
        return {{{{0, 1}, {0.4, 0}, {0.8, 1}}, {{0.16, 0.66}, {0.64, 0.66}}}, 0.8};
    case 'E':
        return {{{{0.64, 0}, {0, 0}, {0, 1}, {0.64, 1}}, {{0, 0.5}, {0.52, 0.5}}}, 0.64};
    case 'G': {
        std::vector<Pt> bow = arc(0.42, 0.5, 0.42, 0.5, -0.12, -0.97, 28);
        return {{bow, {{0.46, 0.56}, {0.84, 0.56}, {0.84, 0.82}}}, 0.84};
    }
    case 'M':
        return {{{{0, 1}, {0, 0}, {0.46, 0.62}, {0.92, 0}, {0.92, 1}}}, 0.92};
    case 'O':
        return {{arc(0.45, 0.5, 0.45, 0.5, 0, 1, 36)}, 0.9};
    case 'P': {
        // The stem runs up from the baseline and on into the bowl, so both form one stroke; the
        // last point brings it back to the stem at y = 0.52.
        std::vector<Pt> bowl = {{0, 1}, {0, 0}, {0.36, 0}};
        for (const Pt& p : arc(0.36, 0.26, 0.26, 0.26, -0.25, 0.25, 12)) bowl.push_back(p);
        bowl.push_back({0, 0.52});
        return {{bowl}, 0.64};
    }
    case 'R': {
        std::vector<Pt> bowl = {{0, 1}, {0, 0}, {0.38, 0}};
        for (const Pt& p : arc(0.38, 0.26, 0.26, 0.26, -0.25, 0.25, 12)) bowl.push_back(p);
        bowl.push_back({0, 0.52});
        return {{bowl, {{0.34, 0.52}, {0.7, 1}}}, 0.72};
    }
    case 'V':
        return {{{{0, 0}, {0.4, 1}, {0.8, 0}}}, 0.8};
    // lower case: x-height from y = 0.42 to the baseline
    case 'a':
        return {{arc(0.27, 0.71, 0.27, 0.29, 0, 1, 24), {{0.54, 0.42}, {0.54, 1}}}, 0.56};
    case 'e': {
        std::vector<Pt> bow = {{0.02, 0.71}, {0.54, 0.71}};
        for (const Pt& p : arc(0.28, 0.71, 0.26, 0.29, 0, -0.86, 24)) bow.push_back(p);
        return {{bow}, 0.56};
    }
    case 'n':
        return {{{{0, 0.42}, {0, 1}},
                 [] {
                     std::vector<Pt> hump = arc(0.24, 0.66, 0.24, 0.24, 0.5, 1.0, 12);
                     hump.push_back({0.48, 1});
                     return hump;
                 }()},
                0.5};
    case 'o':
        return {{arc(0.27, 0.71, 0.27, 0.29, 0, 1, 24)}, 0.56};
    case 'r':
        return {{{{0, 0.42}, {0, 1}}, arc(0.3, 0.72, 0.3, 0.3, 0.5, 0.78, 8)}, 0.38};
    case 's': {
        std::vector<Pt> s = arc(0.23, 0.565, 0.2, 0.145, -0.05, -0.75, 10);
        std::vector<Pt> low = arc(0.23, 0.855, 0.22, 0.145, -0.25, 0.45, 10);
        s.insert(s.end(), low.begin(), low.end());
        return {{s}, 0.48};
    }
    case 't':
        return {{{{0.14, 0.16}, {0.14, 0.86}, {0.2, 0.97}, {0.34, 1}}, {{0, 0.42}, {0.34, 0.42}}}, 0.38};
    // Any other character, the space included, has no strokes but still moves the pen by 0.36, so
    // it leaves a gap.
    default:
        return {{}, 0.36};
    }
}

double layoutText(const std::string& text, double x, double y, double capHeight, double spacing,
                  std::vector<std::vector<Pt>>& out)
{
    // The pen counts in cap heights and is scaled on use: "AV" with spacing 0.1 ends at 0.8 + 0.1
    // + 0.8 = 1.7, which at a cap height of 50 returns 85. Empty text returns 0.
    double pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        Glyph g = glyphFor(text[i]);
        for (const auto& line : g.lines) {
            std::vector<Pt> placed;
            for (const Pt& p : line) placed.push_back(Pt{x + (pen + p.x) * capHeight, y + p.y * capHeight});
            out.push_back(placed);
        }
        // No spacing follows the last letter, so the width ends at its advance.
        pen += g.advance + (i + 1 < text.size() ? spacing : 0.0);
    }
    return pen * capHeight;
}

}  // namespace gen
