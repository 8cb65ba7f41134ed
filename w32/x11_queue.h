// A bound on the X key events that wait for SDL's X11 back end: for every key release it
// takes, that back end looks through all the events that wait (its auto-repeat check), so a
// flood costs it the square of its length, in one loop that runs until the server has sent all.
#pragma once

namespace w32 {

// Watches the events SDL makes; whenever more X events wait than the bound, the key events
// among them beyond it are dropped (the others kept, in order). Nothing happens outside X11.
void boundX11KeyEvents();

}  // namespace w32
