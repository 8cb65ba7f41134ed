// The check that makes the race fair: for every scene and a spread of background offsets, our
// frame and the SDL2 frame must leave the very same pixels in their 784 x 561 windows.
#pragma once

namespace bench {

// Prints one line per scene and every difference found (where, and both colours);
// returns the process exit code: 0 when all frames agree, 1 otherwise. With a directory,
// also writes what both windows showed at the first offset of each scene there, as PPM files
// (SCENE-frame.ppm and SCENE-sdl2.ppm), so that a difference can be looked at.
int runCheck(const char* dumpDirectory);

}  // namespace bench
