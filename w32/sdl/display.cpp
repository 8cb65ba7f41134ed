// The SDL back end's display record, and what of the desktop only the platform beneath SDL tells.
#include "display.h"

#include <SDL.h>

#include <cstring>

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
    // Only the X server tells it; a Wayland compositor tells its clients' keyboards alone.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return false;
    X11Repeat repeat{};
    if (!readX11Repeat(&repeat)) return false;
    *timing = {repeat.on, repeat.delayMs, repeat.intervalMs};
    return true;
}

}  // namespace w32
