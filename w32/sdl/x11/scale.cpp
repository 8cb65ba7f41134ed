// The scaled picture of a fullscreen window on X.
#include "x11/scale.h"

#include <X11/Xatom.h>

#include <algorithm>

#include "x11/visual.h"

namespace w32 {
namespace {

// The window manager's words for a window's state (EWMH).
constexpr long NET_WM_STATE_REMOVE = 0;
constexpr long NET_WM_STATE_ADD = 1;
constexpr long SOURCE_APPLICATION = 1;

bool hasRender(Display* display)
{
    int event = 0;
    int error = 0;
    return XRenderQueryExtension(display, &event, &error) == True;
}

}  // namespace

ScaledPlace scaledPlace(int width, int height, int windowWidth, int windowHeight)
{
    if (width <= 0 || height <= 0 || windowWidth <= 0 || windowHeight <= 0) return {0, 0, width, height};
    // The larger scale at which the whole picture fits; the other side gets bars.
    const long long wide = static_cast<long long>(windowWidth) * height;
    const long long tall = static_cast<long long>(windowHeight) * width;
    int placedWidth = windowWidth;
    int placedHeight = windowHeight;
    if (wide > tall) {
        placedWidth = static_cast<int>((tall + height / 2) / height);
    } else {
        placedHeight = static_cast<int>((wide + width / 2) / width);
    }
    return {(windowWidth - placedWidth) / 2, (windowHeight - placedHeight) / 2, placedWidth, placedHeight};
}

bool windowManagerShowsFullscreen(Display* display, Window window)
{
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) !=
            Success ||
        data == nullptr)
        return false;
    bool found = false;
    if (type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        found = std::find(atoms, atoms + count, fullscreen) != atoms + count;
    }
    XFree(data);
    return found;
}

void askWindowManagerForFullscreen(Display* display, Window window, bool fullscreen)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = fullscreen ? NET_WM_STATE_ADD : NET_WM_STATE_REMOVE;
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[3] = SOURCE_APPLICATION;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

bool startScaling(Display* display, Window window, int width, int height, X11Scaler* scaler)
{
    *scaler = {};
    if (width <= 0 || height <= 0 || !hasRender(display)) return false;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
    const Visual& visual = *attributes.visual;
    XRenderPictFormat* format = XRenderFindVisualFormat(display, attributes.visual);
    if (format == nullptr) return false;
    // The pixmap has the window's depth, so one format serves both; a deeper window's (a 30-bit
    // screen's) gets a 24-bit pixmap of our words, which the server converts as it composites.
    XRenderPictFormat* frameFormat = format;
    if (attributes.depth > 24) {
        frameFormat = XRenderFindStandardFormat(display, PictStandardRGB24);
        if (frameFormat == nullptr || !x11PixmapsHoldWords(display, 24)) return false;
    } else if (attributes.depth != 24 || visual.red_mask != 0xFF0000 || visual.green_mask != 0xFF00 ||
               visual.blue_mask != 0xFF) {
        return false;
    }
    scaler->pixmap = XCreatePixmap(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height), 24);
    scaler->gc = XCreateGC(display, scaler->pixmap, 0, nullptr);
    scaler->source = XRenderCreatePicture(display, scaler->pixmap, frameFormat, 0, nullptr);
    scaler->target = XRenderCreatePicture(display, window, format, 0, nullptr);
    const XRenderColor opaqueBlack = {0, 0, 0, 0xFFFF};
    scaler->black = XRenderCreateSolidFill(display, &opaqueBlack);
    XRenderSetPictureFilter(display, scaler->source, const_cast<char*>(FilterBilinear), nullptr, 0);
    scaler->visual = attributes.visual;
    scaler->depth = 24;
    scaler->width = width;
    scaler->height = height;
    return true;
}

void stopScaling(Display* display, X11Scaler* scaler)
{
    if (scaler->pixmap == 0) return;
    XRenderFreePicture(display, scaler->black);
    XRenderFreePicture(display, scaler->target);
    XRenderFreePicture(display, scaler->source);
    XFreeGC(display, scaler->gc);
    XFreePixmap(display, scaler->pixmap);
    *scaler = {};
}

void compositeScaled(Display* display, X11Scaler& scaler, int windowWidth, int windowHeight)
{
    const ScaledPlace place = scaledPlace(scaler.width, scaler.height, windowWidth, windowHeight);
    if (place.width != scaler.place.width || place.height != scaler.place.height) {
        // Destination pixels to source pixels: the inverse of the scale.
        XTransform transform = {{{XDoubleToFixed(static_cast<double>(scaler.width) / place.width), 0, 0},
                                 {0, XDoubleToFixed(static_cast<double>(scaler.height) / place.height), 0},
                                 {0, 0, XDoubleToFixed(1.0)}}};
        XRenderSetPictureTransform(display, scaler.source, &transform);
    }
    scaler.place = place;
    XRenderComposite(display, PictOpSrc, scaler.source, None, scaler.target, 0, 0, 0, 0, place.x, place.y,
                     static_cast<unsigned>(place.width), static_cast<unsigned>(place.height));
    // The bars: beside the picture, or above and below it.
    const int right = place.x + place.width;
    const int bottom = place.y + place.height;
    const auto bar = [&](int x, int y, int w, int h) {
        if (w > 0 && h > 0)
            XRenderComposite(display, PictOpSrc, scaler.black, None, scaler.target, 0, 0, 0, 0, x, y,
                             static_cast<unsigned>(w), static_cast<unsigned>(h));
    };
    bar(0, 0, place.x, windowHeight);
    bar(right, 0, windowWidth - right, windowHeight);
    bar(place.x, 0, place.width, place.y);
    bar(place.x, bottom, place.width, windowHeight - bottom);
}

}  // namespace w32
