// What the display's start needs room for (the address space, descriptors), and the window's
// surface when memory is short.
#pragma once
#include <SDL.h>

#include <string>

namespace w32 {

// Before SDL starts the display: empty when the address space has room for the start, else
// the cause in words for the player. Xlib does not check every allocation while it starts (it
// dies of a null pointer in its locale code): it must not start without room.
std::string startRoomShortage();
// After a display start that failed: whether too many descriptors are open for the display's
// connections to be made. Empty when that is not the cause.
std::string descriptorShortage();
// The window's surface could not be had for the present: true when SDL says it was for want of
// memory, and the paint then counts as not drawn.
bool noteSurfaceShortage(SDL_Window* window);

}  // namespace w32
