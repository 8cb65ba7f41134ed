// The X event bound, over SDL's own connection, from inside SDL's event loop.
#include "x11/queue.h"

#include <SDL.h>

#include <utility>

namespace w32 {
namespace {

// Presses and releases fall into one kind, so a key's last event can be either of them.
QueuedEvent queuedEvent(const XEvent& event)
{
    if (event.type == KeyPress || event.type == KeyRelease) return {QueuedEvent::Kind::key, event.xkey.keycode, 0};
    if (event.type == ConfigureNotify) return {QueuedEvent::Kind::configure, 0, event.xconfigure.window};
    return {QueuedEvent::Kind::other, 0, 0};
}

// Takes the whole Xlib queue out, lets eventsToKeep judge it, and puts the kept events back in
// their old order.
void trim(Display* watched)
{
    // QueuedAlready counts only what Xlib has already read, so the XNextEvent calls below find
    // their events waiting and never block.
    const int queued = XEventsQueued(watched, QueuedAlready);
    if (queued <= 2 * X11_KEY_QUOTA) return;
    std::vector<XEvent> waiting(static_cast<std::size_t>(queued));
    std::vector<QueuedEvent> seen;
    seen.reserve(waiting.size());
    for (XEvent& event : waiting) {
        XNextEvent(watched, &event);
        seen.push_back(queuedEvent(event));
    }
    const std::vector<bool> keep = eventsToKeep(seen, X11_KEY_QUOTA);
    // Put back in front of whatever is read next, so the last one goes back first.
    for (std::size_t i = waiting.size(); i-- > 0;) {
        if (keep[i]) XPutBackEvent(watched, &waiting[i]);
    }
}

// SDL ignores what an event watch returns; the X queue is changed only through trim.
int watch(void* display, SDL_Event* event)
{
    const bool fromX = event->type == SDL_KEYDOWN || event->type == SDL_KEYUP || event->type == SDL_WINDOWEVENT;
    if (fromX) trim(static_cast<Display*>(display));
    return 1;
}

}  // namespace

// With a quota of 1, press A, release A, press B, release B keeps the first, second and fourth:
// both releases are their key's last event.
std::vector<bool> eventsToKeep(const std::vector<QueuedEvent>& events, int keyQuota)
{
    // Where each key's and each window's last event is, counted from 1.
    std::size_t lastOfKey[256] = {};
    std::vector<std::pair<unsigned long, std::size_t>> lastConfigure;
    // The reference holds only until the next new window grows the vector, so it is used at once.
    auto configureOf = [&](unsigned long window) -> std::size_t& {
        for (auto& [which, last] : lastConfigure) {
            if (which == window) return last;
        }
        return lastConfigure.emplace_back(window, 0).second;
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        const QueuedEvent& event = events[i];
        if (event.kind == QueuedEvent::Kind::key) lastOfKey[event.keycode & 0xFF] = i + 1;
        if (event.kind == QueuedEvent::Kind::configure) configureOf(event.window) = i + 1;
    }
    std::vector<bool> keep(events.size(), true);
    int keys = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const QueuedEvent& event = events[i];
        if (event.kind == QueuedEvent::Kind::key) {
            // The count goes up for dropped keys too, and last events may exceed the quota, by at
            // most one for each keycode.
            keep[i] = ++keys <= keyQuota || lastOfKey[event.keycode & 0xFF] == i + 1;
        } else if (event.kind == QueuedEvent::Kind::configure) {
            keep[i] = configureOf(event.window) == i + 1;
        }
    }
    return keep;
}

// SDL hands `display` back to watch at each event, so the connection must stay open while events
// are still made.
void boundX11Queue(Display* display) { SDL_AddEventWatch(watch, display); }

}  // namespace w32
