// The back end's failures after the start that leave the game nothing to show: one line on
// stderr in the form of the game's own, and the process ends with 1.
#pragma once
#include <string>

namespace w32 {

// Writes "PROGRAM: WHAT" and ends at once: timed actions may run on their threads, so no static
// destructor may run under them.
[[noreturn]] void endGameWith(const std::string& what);

}  // namespace w32
