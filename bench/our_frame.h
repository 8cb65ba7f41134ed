// Our own frame: frameStep through the compositor and the Win32 subset, into a game window of
// the dummy video driver, whose client pixels live in memory.
#pragma once
#include <cstdint>

namespace bench {

// The window's client pixels: 0x00RRGGBB, rows `pitch` pixels apart.
struct WindowPixels {
    const std::uint32_t* pixels;
    int width;
    int height;
    int pitch;
};

// Starts the host on the dummy drivers (set here, before SDL starts), sets appInstance and
// creates the game window with an outer size of 800 x 600. False, with a line on stderr, when
// it cannot be had.
bool ourFrameStart();

// One repaint: exactly what the game window's WM_PAINT runs.
void ourFrame();

// What the game window shows now.
WindowPixels ourWindowPixels();

}  // namespace bench
