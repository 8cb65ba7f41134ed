// The end of the game when its display goes away under it (the X server or the Wayland
// compositor killed, its socket closed): one line that names the display, in the same words on
// X11 and on Wayland, and the exit with 1.
#pragma once
#include <string>

namespace w32 {

// "the display NAME went away", NAME shown printable.
std::string displayGoneLine(const char* name);

// Writes that line as the game's own and ends the process (game_end.h).
[[noreturn]] void endGameDisplayGone(const char* name);

}  // namespace w32
