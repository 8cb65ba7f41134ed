// The X11 side of SDL's windows: made from the window SDL made, with the display's record at
// the first; the title, the bounded map, the fullscreen the window manager grants, the picture
// scaled then, and the frames converted for a visual SDL has no surface for.
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>

#include "x11/converted.h"
#include "x11/display.h"
#include "x11/events.h"
#include "x11/map.h"
#include "x11/queue.h"

namespace w32 {

X11Window* openX11Window(SDL_Window* window, int width, int height, BlockPool* blocks, X11Display** display)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
    if (*display == nullptr) {
        blocks->capacity = X11_SHARED_BLOCKS;
        *display = new X11Display{info.info.x11.display, blocks, {}, {}, {}, 0, {}, 0, {}};
        watchLateErrors(&(*display)->late, info.info.x11.display);
        // Floods of X events are cut down inside SDL's own loop.
        boundX11Queue(info.info.x11.display);
        watchX11Events(**display);
    }
    auto* made =
        new X11Window{*display, info.info.x11.window, nullptr, {}, width, height, nullptr, {}, nullptr, 0, false};
    (*display)->windows.push_back(made);
    setX11Title(*made, SDL_GetWindowTitle(window));
    return made;
}

void closeX11Window(X11Window* window)
{
    if (window == nullptr) return;
    Display* connection = window->display->display;
    stopConverting(window->converted);
    stopScaling(connection, &window->scaler);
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

bool x11IsFullscreen(const X11Window& window)
{
    return windowManagerShowsFullscreen(window.display->display, window.window);
}

void requestX11Fullscreen(X11Window& window, bool fullscreen)
{
    askWindowManagerForFullscreen(window.display->display, window.window, fullscreen);
}

bool startX11Scaled(X11Window& window, int width, int height)
{
    return startScaling(window.display->display, window.window, width, height, &window.scaler);
}

void stopX11Scaled(X11Window& window) { stopScaling(window.display->display, &window.scaler); }

bool isX11Scaled(const X11Window& window) { return window.scaler.pixmap != 0; }

void presentX11Scaled(X11Window& window, const Framebuffer& pixels)
{
    X11Scaler& scaler = window.scaler;
    if (scaler.pixmap == 0 || pixels.pixels == nullptr) return;
    Display* display = window.display->display;
    XImage* image = XCreateImage(display, scaler.visual, static_cast<unsigned>(scaler.depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels.pixels), static_cast<unsigned>(pixels.width),
                                 static_cast<unsigned>(pixels.height), 32, pixels.pitch * 4);
    if (image == nullptr) return;
    image->byte_order = LSBFirst;  // our words, in this machine's order
    const bool words = image->bits_per_pixel == 32;
    if (words)
        XPutImage(display, scaler.pixmap, scaler.gc, image, 0, 0, 0, 0, static_cast<unsigned>(pixels.width),
                  static_cast<unsigned>(pixels.height));
    image->data = nullptr;  // our pixels are not Xlib's to free
    XDestroyImage(image);
    if (!words) return;
    compositeScaled(display, scaler, window.width, window.height);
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
