// A bound on the X events that wait for SDL's X11 back end. For every key release it takes,
// that back end looks through all the events that wait (its auto-repeat check), and for every
// move or resize it asks the server twice; its loop runs until the server has sent everything,
// so a flood of either holds every frame, and a flood of keys costs the square of its length.
#pragma once
#include <X11/Xlib.h>

#include <vector>

namespace w32 {

// Key events that may wait; the trim starts once twice as many events of any kind wait. Far
// more than anyone types between two frames.
inline constexpr int X11_KEY_QUOTA = 1000;

// A waiting event, as much of it as the bound looks at.
struct QueuedEvent {
    enum class Kind { key, configure, other };
    Kind kind;
    unsigned keycode;      // key events
    unsigned long window;  // configure events: the window moved or resized
};

// Which of the waiting events stay, in their order: the key events beyond the quota go, but for
// each key's last one, which says whether it ends up held (so no key is left down that was let
// go); of each window's moves and resizes only the last, which says where it is and how large;
// every other event stays.
std::vector<bool> eventsToKeep(const std::vector<QueuedEvent>& events, int keyQuota);

// From now on, whenever SDL makes a key or window event and more X events wait on `display` than
// twice the quota, they are cut down as eventsToKeep says. Called once, for SDL's connection.
void boundX11Queue(Display* display);

}  // namespace w32
