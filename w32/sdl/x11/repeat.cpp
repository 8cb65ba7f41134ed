// The X server's keyboard auto-repeat, read on a connection of its own: SDL's connection is
// reached only through a window, and a pad may be plugged in before there is one, or while
// none has the keyboard.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "x11/x11.h"

namespace w32 {

bool readX11Repeat(X11Repeat* repeat)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    unsigned delay = 0;
    unsigned interval = 0;
    const bool read = XkbQueryExtension(display, &opcode, &event, &error, &major, &minor) &&
                      XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval);
    XKeyboardState keyboard{};
    XGetKeyboardControl(display, &keyboard);
    XCloseDisplay(display);
    if (!read || interval == 0) return false;
    *repeat = {keyboard.global_auto_repeat == AutoRepeatModeOn, delay, interval};
    return true;
}

}  // namespace w32
