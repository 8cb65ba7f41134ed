// A bound on the X events that wait for SDL's X11 back end. For every key release it takes,
// that back end looks through all the events that wait (its auto-repeat check), and for every
// move or resize it asks the server twice; its loop runs until the server has sent everything,
// so a flood of either holds every frame, and a flood of keys costs the square of its length.
#pragma once

namespace w32 {

// From the first call on (once a window exists), watches the key and window events SDL makes;
// whenever more X events wait than the bound, the key events among them beyond the quota are
// dropped and each window's moves and resizes folded into its last; the rest is kept, in order.
// Nothing happens outside X11.
void boundX11Queue();

}  // namespace w32
