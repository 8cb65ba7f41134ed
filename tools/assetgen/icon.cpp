// The game's icon, the boss's calm face, at each size the desktop's icon theme holds: drawn
// as the head is from 32 px up, and pixel by pixel at 16 and 24 px, where the drawing's lines
// would blur into each other; there only the cap, the glasses, the ears and the smile are left.
#include <cstring>
#include <stdexcept>
#include <string>

#include "head.h"
#include "pictures.h"

namespace gen {
namespace {

struct Ink {
    char key;
    Colour colour;
};

// The head's colours, flat; '.' is transparency.
const Ink INKS[] = {
    {'k', INK},
    {'c', CAP},
    {'l', CAP_LIGHT},
    {'d', CAP_DARK},
    {'b', BILL_EDGE},
    {'h', HAIR},
    {'f', FRAME},
    {'s', SKIN},
    {'t', mix(SKIN, rgb(170, 104, 88), 0.35)},   // shade under the bill and beside the nose
    {'e', mix(SKIN, rgb(200, 130, 105), 0.35)},  // ear
    {'p', mix(SKIN, rgb(240, 140, 132), 0.35)},  // blush
    {'g', mix(SKIN, rgb(205, 228, 250), 0.4)},   // lens
    {'w', mix(SKIN, rgb(255, 255, 255), 0.6)},   // the lens's glint
    {'y', rgb(62, 36, 32)},                      // closed eye
    {'m', LIP},
};

// clang-format off
const char* const ICON_16[16] = {
    ".....kkkkkk.....",
    "...kkllcccckk...",
    "..kllllcccccdk..",
    ".kcllccccccccdk.",
    ".kccccccccccddk.",
    "kbbbbbbbbbbbbbbk",
    ".khtttttttttthk.",
    "khfffffssfffffhk",
    "kefgggffffgggfek",
    "kefgggfssfgggfek",
    ".kfffffssfffffk.",
    ".ksssssttsssssk.",
    "..ksstsssstssk..",
    "...kssmmmmssk...",
    "....kssssssk....",
    ".....kkkkkk.....",
};

const char* const ICON_24[24] = {
    "........kkkkkkkk........",
    "......kkcllllccckk......",
    "....kkcllllcccccddkk....",
    "...kccllllcccccccdddk...",
    "..kcclllccccccccccdddk..",
    ".kccccccccccccccccccddk.",
    ".kcccccccccccccccccdddk.",
    ".kdcccccccccccccccccddk.",
    "kbbbbbbbbbbbbbbbbbbbbbbk",
    ".kddddddddddddddddddddk.",
    ".khhtttttttttttttttthhk.",
    "khsfffffffssssfffffffshk",
    "kefwggggggffffwggggggfek",
    "kefgygggygfssfgygggygfek",
    "kefggyyyggfssfggyyyggfek",
    ".ksfffffffssssfffffffsk.",
    ".kspsssssssttssssssspsk.",
    ".kssssssssssssssssssssk.",
    "..ksssssmssssssmsssssk..",
    "...ksssssmmmmmmsssssk...",
    "...kssssssssssssssssk...",
    "....kksssssssssssskk....",
    "......kksssssssskk......",
    "........kkkkkkkk........",
};
// clang-format on

Colour inkFor(char key)
{
    for (const Ink& ink : INKS) {
        if (ink.key == key) return ink.colour;
    }
    throw std::logic_error(std::string("no colour for '") + key + "' in the small icons");
}

ImageRgba fromPixels(const char* const* rows, int size)
{
    Canvas c = makeCanvas(size, size, 1, 1, 0, 0);
    for (int y = 0; y < size; ++y) {
        if (std::strlen(rows[y]) != static_cast<size_t>(size)) throw std::logic_error("a row of the wrong length");
        for (int x = 0; x < size; ++x) {
            if (rows[y][x] == '.') continue;
            c.col[static_cast<size_t>(y) * size + x] = inkFor(rows[y][x]);
            c.solid[static_cast<size_t>(y) * size + x] = 1;
        }
    }
    return toRgba(c);
}

}  // namespace

ImageRgba makeIcon(int size)
{
    if (size == 16) return fromPixels(ICON_16, 16);
    if (size == 24) return fromPixels(ICON_24, 24);
    return drawnIcon(size);
}

}  // namespace gen
