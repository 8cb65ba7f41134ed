// The SDL back end's start, as its other files see it.
#pragma once
#include <string>

namespace w32 {

// SDL's error line: what SDL said of its last failure, as one short printable line; empty when
// it said nothing so.
std::string sdlError();

}  // namespace w32
