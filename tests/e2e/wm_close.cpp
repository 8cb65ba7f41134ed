// Asks a window to close as a window manager does when its close button is pressed: a
// WM_PROTOCOLS client message carrying WM_DELETE_WINDOW. (Destroying the window instead, as
// `xdotool windowclose` does, kills an SDL program with BadWindow.)
#include <cstdio>
#include <cstdlib>

#include "x_close.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
        return 2;
    }
    const char* display = std::getenv("DISPLAY");
    if (!closeAsWindowManager(display != nullptr ? display : "", std::strtoul(argv[1], nullptr, 0))) {
        std::fprintf(stderr, "wm_close: cannot open the display\n");
        return 1;
    }
    return 0;
}
