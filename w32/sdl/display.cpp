// The SDL back end's display record, and what of the desktop only the platform beneath SDL tells.
#include "display.h"

#include <SDL.h>

#include <cstring>

#include "wayland/wayland.h"
#include "windows.h"
#include "x11/x11.h"

namespace w32 {
namespace {

// Lives as long as the process: timed actions may still run while it ends.
SdlDisplay* theDisplay = nullptr;

}  // namespace

SdlDisplay* sdlDisplay() { return theDisplay; }

SdlDisplay& startSdlDisplay()
{
    if (theDisplay == nullptr) theDisplay = new SdlDisplay{};
    return *theDisplay;
}

bool readDesktopRepeat(RepeatTiming* timing)
{
    // A Wayland compositor tells it our keyboard; the X server, anyone who asks.
    if (theDisplay != nullptr && theDisplay->wayland != nullptr) return readWaylandRepeat(*theDisplay->wayland, timing);
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return false;
    X11Repeat repeat{};
    if (!readX11Repeat(&repeat)) return false;
    *timing = {repeat.on, repeat.delayMs, repeat.intervalMs};
    return true;
}

}  // namespace w32
