// The check that makes the race fair: for every scene and a spread of background offsets, our
// frame and the SDL2 frame must leave the very same pixels in their 784 x 561 windows.
#pragma once

namespace bench {

// Prints one line per scene and every difference found (where, and both colours);
// returns the process exit code: 0 when all frames agree, 1 otherwise.
int runCheck();

}  // namespace bench
