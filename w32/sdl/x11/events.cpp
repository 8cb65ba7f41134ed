// The X events taken from inside SDL's event loop.
#include "x11/events.h"

#include <SDL_syswm.h>

#include <algorithm>

#include "x11/present.h"

namespace w32 {
namespace {

X11Window* windowOf(const X11Display& display, Window window)
{
    for (X11Window* record : display.windows) {
        if (record->window == window) return record;
    }
    return nullptr;
}

void noteExposure(X11Window& window, const XExposeEvent& expose)
{
    const X11Area part = {true, expose.x, expose.y, expose.x + expose.width, expose.y + expose.height};
    X11Area& area = window.exposed;
    if (!area.any) {
        area = part;
        return;
    }
    area = {true, std::min(area.left, part.left), std::min(area.top, part.top), std::max(area.right, part.right),
            std::max(area.bottom, part.bottom)};
}

// Another client grabbed the keyboard (a window manager's switcher, a screen locker, any
// program): the keys let go meanwhile go to it, so ours are let go now.
bool keyboardGrabbedAway(const XFocusChangeEvent& focus)
{
    return focus.mode == NotifyGrab && focus.detail != NotifyInferior && focus.detail != NotifyPointer;
}

void take(X11Display& display, const XEvent& event)
{
    if (display.completionType != 0 && event.type == display.completionType) {
        noteX11Completion(display, event);
    } else if (event.type == Expose) {
        if (X11Window* window = windowOf(display, event.xexpose.window)) noteExposure(*window, event.xexpose);
    } else if (event.type == FocusOut && keyboardGrabbedAway(event.xfocus)) {
        if (windowOf(display, event.xfocus.window) != nullptr) SDL_ResetKeyboard();
    }
}

int filter(void* display, SDL_Event* event)
{
    if (event->type != SDL_SYSWMEVENT) return 1;
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (message != nullptr && message->subsystem == SDL_SYSWM_X11)
        take(*static_cast<X11Display*>(display), message->msg.x11.event);
    return 0;
}

}  // namespace

void watchX11Events(X11Display& display)
{
    SDL_SetEventFilter(filter, &display);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

X11Area takeX11Exposure(X11Window& window)
{
    const X11Area area = window.exposed;
    window.exposed = {};
    return area;
}

}  // namespace w32
