// The X event bound, over SDL's own connection, from inside SDL's event loop.
#include "x11_queue.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <utility>
#include <vector>

namespace w32 {
namespace {

// Key events that may wait; the trim starts once twice as many events of any kind wait. Far
// more than anyone types between two frames.
constexpr int KEY_QUOTA = 1000;

Display* display = nullptr;

void trim()
{
    const int queued = XEventsQueued(display, QueuedAlready);
    if (queued <= 2 * KEY_QUOTA) return;
    std::vector<XEvent> waiting(static_cast<std::size_t>(queued));
    for (XEvent& event : waiting) XNextEvent(display, &event);
    // A key's last event says whether it ends up held: that one is kept whatever the quota, so
    // no key is left down that was let go. Of the moves and resizes of a window, the last says
    // where it is and how large: only that one is kept.
    std::size_t lastOfKey[256] = {};
    std::vector<std::pair<Window, std::size_t>> lastConfigure;  // a window's last ConfigureNotify
    auto configureOf = [&](Window window) -> std::size_t& {
        for (auto& [which, last] : lastConfigure) {
            if (which == window) return last;
        }
        return lastConfigure.emplace_back(window, 0).second;
    };
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        const XEvent& event = waiting[i];
        if (event.type == KeyPress || event.type == KeyRelease) lastOfKey[event.xkey.keycode & 0xFF] = i + 1;
        if (event.type == ConfigureNotify) configureOf(event.xconfigure.window) = i + 1;
    }
    std::vector<XEvent> kept;
    kept.reserve(waiting.size());
    int keys = 0;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        const XEvent& event = waiting[i];
        if (event.type == KeyPress || event.type == KeyRelease) {
            if (++keys > KEY_QUOTA && lastOfKey[event.xkey.keycode & 0xFF] != i + 1) continue;
        } else if (event.type == ConfigureNotify && configureOf(event.xconfigure.window) != i + 1) {
            continue;
        }
        kept.push_back(event);
    }
    // Put back in front of whatever is read next, so the last one goes back first.
    for (auto event = kept.rbegin(); event != kept.rend(); ++event) XPutBackEvent(display, &*event);
}

int watch(void*, SDL_Event* event)
{
    const bool fromX = event->type == SDL_KEYDOWN || event->type == SDL_KEYUP || event->type == SDL_WINDOWEVENT;
    if (display != nullptr && fromX) trim();
    return 1;
}

}  // namespace

void boundX11Queue()
{
    if (display != nullptr) return;
    for (Uint32 id = 1; id <= 64; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        if (window == nullptr) continue;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
            display = info.info.x11.display;
            SDL_AddEventWatch(watch, nullptr);
        }
        return;
    }
}

}  // namespace w32
