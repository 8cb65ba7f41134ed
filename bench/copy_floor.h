// The copy floor: the least memory traffic any frame of the scene must cause, moved with memcpy.
// Every source byte the frame must read is read once (the sky's 24-bit rows, the stored rows of
// every sprite drawn, the game-over picture), the 800 x 600 x 4 back buffer is written once in
// full, and the 784 x 561 x 4 visible part of it is copied to the window once. No conversion,
// no colour key, no decode: whatever a real frame does beyond this costs time above the floor.
#pragma once
#include <cstdint>

namespace bench {

// Makes the floor's own back buffer and window; false when memory is short.
bool copyFloorStart(int windowWidth, int windowHeight);

// One frame's worth of copies for the World as it stands (what frameStep would draw).
void copyFloorFrame();

}  // namespace bench
