// The SDL back end's start, as its other files see it.
#pragma once
#include <string>

namespace w32 {

// True once platformStart found a display.
bool displayStarted();
// What SDL said of its last failure, as one short printable line; empty when it said nothing so.
std::string sdlWords();

}  // namespace w32
