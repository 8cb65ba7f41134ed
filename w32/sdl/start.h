// The SDL back end's start, as its other files see it.
#pragma once

namespace w32 {

// True once platformStart found a display.
bool displayStarted();

}  // namespace w32
