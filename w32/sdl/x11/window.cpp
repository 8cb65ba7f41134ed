// The X11 side of SDL's windows: made from the window SDL made, with the display's record at
// the first; the title, the bounded map, fullscreen (the window manager's, or ours where none
// runs), the picture scaled at the desktop's scale and fullscreen, and the frames converted for a
// visual SDL has no surface for.
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>

#include "x11/converted.h"
#include "x11/desktop_scale.h"
#include "x11/display.h"
#include "x11/events.h"
#include "x11/map.h"
#include "x11/present.h"
#include "x11/queue.h"

namespace w32 {

X11Window* openX11Window(SDL_Window* window, int width, int height, BlockPool* blocks, X11Display** display)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
    if (*display == nullptr) {
        blocks->capacity = X11_SHARED_BLOCKS;
        *display = new X11Display{
            info.info.x11.display, blocks, {}, {}, {}, 0, {}, 0, {}, x11DesktopScale(info.info.x11.display)};
        watchLateErrors(&(*display)->late, info.info.x11.display);
        // Floods of X events are cut down inside SDL's own loop.
        boundX11Queue(info.info.x11.display);
        watchX11Events(**display);
    }
    auto* made = new X11Window{
        *display, info.info.x11.window, nullptr, {}, width, height, nullptr, {}, nullptr, 0, false, false, 0, 0, 0, 0};
    (*display)->windows.push_back(made);
    setX11Title(*made, SDL_GetWindowTitle(window));
    return made;
}

void closeX11Window(X11Window* window)
{
    if (window == nullptr) return;
    Display* connection = window->display->display;
    stopConverting(window->converted);
    stopScaling(connection, window->window, &window->scaler);
    if (window->gc != nullptr) XFreeGC(connection, window->gc);
    std::erase(window->display->windows, window);
    delete window;
}

void mapX11Window(X11Window& window) { mapWithinBound(window.display->display, window.window); }

void setX11Title(X11Window& window, const char* title)
{
    if (title == nullptr) return;
    Display* display = window.display->display;
    const auto* bytes = reinterpret_cast<const unsigned char*>(title);
    const int length = static_cast<int>(std::strlen(title));
    // SDL interned both atoms on this connection already: Xlib has them, no round trip.
    XChangeProperty(display, window.window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace, bytes, length);
    // WM_NAME is Latin-1: only a title of plain ASCII is the same there.
    if (std::all_of(bytes, bytes + length, [](unsigned char c) { return c >= 0x20 && c < 0x7F; }))
        XChangeProperty(display, window.window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, length);
}

void noteX11Size(X11Window& window, int width, int height)
{
    window.width = width;
    window.height = height;
}

double x11DesktopScale(const X11Window& window) { return window.display->desktopScale; }

bool x11IsFullscreen(const X11Window& window)
{
    return windowManagerShowsFullscreen(window.display->display, window.window);
}

namespace {

// The window's client area on the root, as it is now.
bool noteWhereItIs(X11Window& window)
{
    Display* display = window.display->display;
    Window root = None;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (XGetGeometry(display, window.window, &root, &x, &y, &width, &height, &border, &depth) == 0) return false;
    Window child = None;
    if (XTranslateCoordinates(display, window.window, root, 0, 0, &x, &y, &child) == False) return false;
    window.windowedKnown = true;
    window.windowedX = x;
    window.windowedY = y;
    window.windowedWidth = static_cast<int>(width);
    window.windowedHeight = static_cast<int>(height);
    return true;
}

}  // namespace

void requestX11Fullscreen(X11Window& window, bool fullscreen, const X11Bounds& screen, int width, int height)
{
    Display* display = window.display->display;
    // The window as it is, for the way back: a window manager that goes away takes its own with it.
    if (fullscreen) noteWhereItIs(window);
    if (windowManagerRuns(display, DefaultScreen(display))) {
        askWindowManagerForFullscreen(display, window.window, fullscreen);
        return;
    }
    // No manager: the window is sized by us, raised above the others, its state ours to say. A
    // plain configure rather than an override-redirect window: the window stays mapped as it is
    // (no unmap and map again, which SDL would take for a hide and a show), keeps the keyboard
    // as it has it, and a manager that starts later finds an ordinary window it can manage (one
    // with override-redirect it never would).
    if (fullscreen) {
        XMoveResizeWindow(display, window.window, screen.x, screen.y, static_cast<unsigned>(screen.width),
                          static_cast<unsigned>(screen.height));
        XRaiseWindow(display, window.window);
    } else if (window.windowedKnown) {
        XMoveResizeWindow(display, window.window, window.windowedX, window.windowedY,
                          static_cast<unsigned>(window.windowedWidth), static_cast<unsigned>(window.windowedHeight));
    } else {
        XMoveResizeWindow(display, window.window, screen.x, screen.y, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
    }
    markFullscreen(display, window.window, fullscreen);
    XFlush(display);
}

bool startX11Scaled(X11Window& window, int width, int height, bool fill, double scale)
{
    return startScaling(window.display->display, window.window, width, height, fill, scale, &window.scaler);
}

void stopX11Scaled(X11Window& window) { stopScaling(window.display->display, window.window, &window.scaler); }

bool isX11Scaled(const X11Window& window) { return isScaling(window.scaler); }

void presentX11Scaled(X11Window& window, const Framebuffer& pixels)
{
    X11Scaler& scaler = window.scaler;
    if (!isScaling(scaler) || pixels.pixels == nullptr || pixels.width < scaler.width || pixels.height < scaler.height)
        return;
    Display* display = window.display->display;
    if (!haveGc(window)) return;
    presentScaled(display, window.window, window.gc, scaler,
                  {pixels.pixels, pixels.pitch, 0, 0, scaler.width, scaler.height}, nullptr, window.width,
                  window.height);
    XSync(display, False);
}

bool canConvertX11(X11Window& window, std::string* failure)
{
    if (window.converted == nullptr)
        window.converted = startConverting(window.display->display, window.window, failure);
    return window.converted != nullptr;
}

bool presentX11Converted(X11Window& window, const Framebuffer& pixels, std::string* failure)
{
    return canConvertX11(window, failure) && presentConverted(*window.converted, pixels, failure);
}

bool reputX11Converted(X11Window& window, const X11Area& area)
{
    return window.converted != nullptr &&
           reputConverted(*window.converted, area.left, area.top, area.right - area.left, area.bottom - area.top);
}

int x11Connection(const X11Display& display) { return ConnectionNumber(display.display); }

bool waitForX11Input(X11Display& display, int timeoutMs, std::uint64_t nowMs)
{
    return x11WaitForInput(display.display, timeoutMs, nowMs, &display.wait);
}

}  // namespace w32
