// The head's colours, which its drawing (head.cpp) and the icon drawn pixel by pixel at its two
// smallest sizes (icon.cpp) share, and the icon as the head's drawing makes it.
#pragma once
#include "canvas.h"
#include "image.h"

namespace gen {

inline const Colour INK = rgb(30, 22, 28);
inline const Colour CAP = rgb(44, 48, 76);
inline const Colour CAP_LIGHT = rgb(78, 86, 124);
inline const Colour CAP_DARK = rgb(27, 29, 48);
inline const Colour BILL_EDGE = rgb(96, 106, 150);
inline const Colour HAIR = rgb(64, 42, 32);
inline const Colour FRAME = rgb(26, 24, 32);
inline const Colour SKIN = rgb(238, 196, 162);
inline const Colour LIP = rgb(150, 62, 58);

// The calm head at `size` pixels square, from 32 up: below 64 the finest lines and the brows
// are left out, and the glasses, the closed eyes and the mouth are fitted to the pixel grid.
ImageRgba drawnIcon(int size);

}  // namespace gen
