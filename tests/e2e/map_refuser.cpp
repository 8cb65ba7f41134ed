// A window manager that refuses to map windows: it takes every map request and grants only those
// after the first N (N, the argument; without it, none). Like a manager that loses a request, or
// one that never maps a new window. Other requests are granted as asked. Says "ready" on stdout
// once it holds the screen.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const long refused = argc > 1 ? std::strtol(argv[1], nullptr, 10) : -1;  // -1: all of them
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "map_refuser: cannot open the display\n");
        return 1;
    }
    // Fails with BadAccess, ending the program, where another manager holds the screen.
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    long requests = 0;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest) {
            ++requests;
            if (refused >= 0 && requests > refused) XMapWindow(display, event.xmaprequest.window);
        } else if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent& asked = event.xconfigurerequest;
            XWindowChanges changes = {asked.x,     asked.y,     asked.width, asked.height, asked.border_width,
                                      asked.above, asked.detail};
            XConfigureWindow(display, asked.window, static_cast<unsigned>(asked.value_mask), &changes);
        }
        XFlush(display);
    }
}
