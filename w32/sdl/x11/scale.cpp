// The scaled picture of a window on X, and fullscreen with or without a window manager.
#include "x11/scale.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "x11/error_trap.h"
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

// The atoms of a window's property of type ATOM; empty when it has none.
std::vector<Atom> atomsOf(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> atoms;
    if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) !=
            Success ||
        data == nullptr)
        return atoms;
    if (type == XA_ATOM && format == 32) {
        const auto* values = reinterpret_cast<const Atom*>(data);
        atoms.assign(values, values + count);
    }
    XFree(data);
    return atoms;
}

// The window a property of type WINDOW names; None when there is none.
Window windowIn(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) !=
            Success ||
        data == nullptr)
        return None;
    const Window named =
        type == XA_WINDOW && format == 32 && count == 1 ? *reinterpret_cast<const Window*>(data) : None;
    XFree(data);
    return named;
}

XTransform scaleTransform(double x, double y)
{
    return {{{XDoubleToFixed(x), 0, 0}, {0, XDoubleToFixed(y), 0}, {0, 0, XDoubleToFixed(1.0)}}};
}

// Destination pixels to source pixels: the inverse of the scale from `from` to `to`.
void setScale(Display* display, Picture picture, int fromWidth, int fromHeight, int toWidth, int toHeight,
              const char* filter)
{
    XTransform transform =
        scaleTransform(static_cast<double>(fromWidth) / toWidth, static_cast<double>(fromHeight) / toHeight);
    XRenderSetPictureTransform(display, picture, &transform);
    XRenderSetPictureFilter(display, picture, const_cast<char*>(filter), nullptr, 0);
}

void dropLarger(Display* display, X11Scaler& scaler)
{
    if (scaler.larger == 0) return;
    XRenderFreePicture(display, scaler.largerPicture);
    XFreePixmap(display, scaler.larger);
    scaler.larger = 0;
    scaler.largerPicture = 0;
    scaler.factor = 0;
}

void dropOurs(Display* display, X11Scaler& scaler)
{
    dropSharedImage(display, &scaler.image);
    delete scaler.sharp;
    scaler.sharp = nullptr;
}

// Our own scale into a shared image of the place's size; false where it cannot be had.
bool prepareOurs(Display* display, X11Scaler& scaler, const ScaledPlace& place)
{
    if (!scaler.ourRows || scaler.imageRefused) return false;
    if (!makeSharedImage(display, scaler.visual, 24, place.width, place.height, holdsOurRows, &scaler.image)) {
        scaler.imageRefused = true;
        return false;
    }
    scaler.sharp = new SharpScaler{};
    prepareSharp(scaler.sharp, scaler.width, scaler.height, place.width, place.height);
    return true;
}

// The two passes: the larger pixmap at the next whole multiple, nearest into it, bilinear from it.
void prepareTwoPass(Display* display, Window window, X11Scaler& scaler, const ScaledPlace& place)
{
    const double ratio =
        std::max(static_cast<double>(place.width) / scaler.width, static_cast<double>(place.height) / scaler.height);
    const int factor = std::max(1, static_cast<int>(std::ceil(ratio - 1e-9)));
    scaler.larger = XCreatePixmap(display, window, static_cast<unsigned>(scaler.width * factor),
                                  static_cast<unsigned>(scaler.height * factor), 24);
    XRenderPictFormat* format = XRenderFindStandardFormat(display, PictStandardRGB24);
    scaler.largerPicture = XRenderCreatePicture(display, scaler.larger, format, 0, nullptr);
    scaler.factor = factor;
    setScale(display, scaler.source, scaler.width, scaler.height, scaler.width * factor, scaler.height * factor,
             FilterNearest);
    setScale(display, scaler.largerPicture, scaler.width * factor, scaler.height * factor, place.width, place.height,
             FilterBilinear);
}

// Where our own scale cannot be had: the server's crisp way for the ratio.
ScaleWay serversWayFor(const X11Scaler& scaler, const ScaledPlace& place)
{
    return isWholeRatio(scaler.width, scaler.height, place) ? ScaleWay::nearest : ScaleWay::twoPass;
}

ScaleWay wayFor(const X11Scaler& scaler, const ScaledPlace& place)
{
    switch (scaler.choice) {
    case ScaleChoice::nearest:
        return ScaleWay::nearest;
    case ScaleChoice::bilinear:
        return ScaleWay::bilinear;
    case ScaleChoice::twoPass:
        return serversWayFor(scaler, place);
    case ScaleChoice::ours:
        return ScaleWay::ours;
    case ScaleChoice::best:
        break;
    }
    // Ours at every ratio: the server then only copies the scaled picture, where its own scale
    // costs it two to four times that even by nearest (docs/benchmark.md).
    return ScaleWay::ours;
}

// The picture's new place: its way of scaling set up, the bars cleared to the black background.
void moveTo(Display* display, Window window, X11Scaler& scaler, const ScaledPlace& place, int windowWidth,
            int windowHeight)
{
    dropLarger(display, scaler);
    dropOurs(display, scaler);
    scaler.way = wayFor(scaler, place);
    if (scaler.way == ScaleWay::ours && !prepareOurs(display, scaler, place)) scaler.way = serversWayFor(scaler, place);
    switch (scaler.way) {
    case ScaleWay::nearest:
        setScale(display, scaler.source, scaler.width, scaler.height, place.width, place.height, FilterNearest);
        break;
    case ScaleWay::bilinear:
        setScale(display, scaler.source, scaler.width, scaler.height, place.width, place.height, FilterBilinear);
        break;
    case ScaleWay::twoPass:
        prepareTwoPass(display, window, scaler, place);
        break;
    case ScaleWay::ours:
        break;
    }
    scaler.place = place;
    scaler.windowWidth = windowWidth;
    scaler.windowHeight = windowHeight;
    // The bars: beside the picture, or above and below it (width or height 0 would clear to the edge).
    const int right = place.x + place.width;
    const int bottom = place.y + place.height;
    const auto bar = [&](int x, int y, int w, int h) {
        if (w > 0 && h > 0)
            XClearArea(display, window, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), False);
    };
    bar(0, 0, place.x, windowHeight);
    bar(right, 0, windowWidth - right, windowHeight);
    bar(place.x, 0, place.width, place.y);
    bar(place.x, bottom, place.width, windowHeight - bottom);
}

// The frame's top-left pixel.
const std::uint32_t* cornerOf(const SharedFrame& frame)
{
    return frame.pixels + static_cast<std::ptrdiff_t>(frame.sourceY) * frame.pitch + frame.sourceX;
}

// The frame into the pixmap the server scales from.
void putIntoPixmap(Display* display, X11Scaler& scaler, const SharedFrame& frame, XImage* shared)
{
    const auto width = static_cast<unsigned>(scaler.width);
    const auto height = static_cast<unsigned>(scaler.height);
    if (shared != nullptr) {
        XShmPutImage(display, scaler.pixmap, scaler.gc, shared, frame.sourceX, frame.sourceY, 0, 0, width, height,
                     False);
        return;
    }
    const std::uint32_t* corner = cornerOf(frame);
    XImage* image =
        XCreateImage(display, scaler.visual, static_cast<unsigned>(scaler.depth), ZPixmap, 0,
                     reinterpret_cast<char*>(const_cast<std::uint32_t*>(corner)), width, height, 32, frame.pitch * 4);
    if (image == nullptr) return;
    image->byte_order = LSBFirst;  // our words, in this machine's order
    if (image->bits_per_pixel == 32) XPutImage(display, scaler.pixmap, scaler.gc, image, 0, 0, 0, 0, width, height);
    image->data = nullptr;  // our pixels are not Xlib's to free
    XDestroyImage(image);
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

ScaledPlace placeAtScale(int width, int height, double scale)
{
    return {0, 0, std::max(1, static_cast<int>(std::lround(width * scale))),
            std::max(1, static_cast<int>(std::lround(height * scale)))};
}

bool isWholeRatio(int width, int height, const ScaledPlace& place)
{
    if (width <= 0 || height <= 0 || place.width % width != 0 || place.height % height != 0) return false;
    return place.width / width == place.height / height;
}

ScaleChoice scaleChoiceOf(const char* value)
{
    if (value == nullptr) return ScaleChoice::best;
    const std::string said = value;
    if (said == "nearest") return ScaleChoice::nearest;
    if (said == "bilinear") return ScaleChoice::bilinear;
    if (said == "two-pass") return ScaleChoice::twoPass;
    if (said == "ours") return ScaleChoice::ours;
    return ScaleChoice::best;
}

bool windowManagerShowsFullscreen(Display* display, Window window)
{
    const std::vector<Atom> states = atomsOf(display, window, XInternAtom(display, "_NET_WM_STATE", False));
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    return std::find(states.begin(), states.end(), fullscreen) != states.end();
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

bool windowManagerRuns(Display* display, int screen)
{
    const std::string selection = "WM_S" + std::to_string(screen);
    if (XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None) return true;
    // A manager of the older kind names a window of its own on the root, which names itself.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = windowIn(display, RootWindow(display, screen), check);
    if (named == None) return false;
    Window itself = None;
    // Left behind by a manager that is gone, the window is gone too: an error, caught.
    trapX11Errors(display, [&] { itself = windowIn(display, named, check); });
    return itself == named;
}

void markFullscreen(Display* display, Window window, bool fullscreen)
{
    const Atom property = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom atom = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    std::vector<Atom> states = atomsOf(display, window, property);
    states.erase(std::remove(states.begin(), states.end(), atom), states.end());
    if (fullscreen) states.push_back(atom);
    if (states.empty()) {
        XDeleteProperty(display, window, property);
    } else {
        XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
    }
}

bool startScaling(Display* display, Window window, int width, int height, bool fill, double scale, X11Scaler* scaler)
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
    } else {
        scaler->ourRows = true;
    }
    scaler->pixmap = XCreatePixmap(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height), 24);
    scaler->gc = XCreateGC(display, scaler->pixmap, 0, nullptr);
    scaler->source = XRenderCreatePicture(display, scaler->pixmap, frameFormat, 0, nullptr);
    scaler->target = XRenderCreatePicture(display, window, format, 0, nullptr);
    scaler->visual = attributes.visual;
    scaler->depth = 24;
    scaler->width = width;
    scaler->height = height;
    scaler->fill = fill;
    scaler->scale = scale;
    scaler->choice = scaleChoiceOf(std::getenv("VORLAPINE_SCALER"));
    // What is exposed of the window, and what the picture does not cover, is black.
    XSetWindowBackground(display, window, 0);
    return true;
}

void stopScaling(Display* display, Window window, X11Scaler* scaler)
{
    if (scaler->pixmap == 0) return;
    dropLarger(display, *scaler);
    dropOurs(display, *scaler);
    XRenderFreePicture(display, scaler->target);
    XRenderFreePicture(display, scaler->source);
    XFreeGC(display, scaler->gc);
    XFreePixmap(display, scaler->pixmap);
    // As SDL made it: the server leaves the window's pixels as they are.
    XSetWindowBackgroundPixmap(display, window, None);
    *scaler = {};
}

bool isScaling(const X11Scaler& scaler) { return scaler.pixmap != 0; }

void presentScaled(Display* display, Window window, GC windowGc, X11Scaler& scaler, const SharedFrame& frame,
                   XImage* shared, int windowWidth, int windowHeight)
{
    // A frame of a size the picture no longer has (drawn before a resize) would be read past its end.
    if (frame.width != scaler.width || frame.height != scaler.height) return;
    const ScaledPlace place = scaler.fill ? scaledPlace(scaler.width, scaler.height, windowWidth, windowHeight)
                                          : placeAtScale(scaler.width, scaler.height, scaler.scale);
    if (place.x != scaler.place.x || place.y != scaler.place.y || place.width != scaler.place.width ||
        place.height != scaler.place.height || windowWidth != scaler.windowWidth || windowHeight != scaler.windowHeight)
        moveTo(display, window, scaler, place, windowWidth, windowHeight);
    const auto width = static_cast<unsigned>(place.width);
    const auto height = static_cast<unsigned>(place.height);
    if (scaler.way == ScaleWay::ours) {
        auto* target = reinterpret_cast<std::uint32_t*>(scaler.image.image->data);
        scaleSharp(*scaler.sharp, cornerOf(frame), frame.pitch, target, place.width);
        XShmPutImage(display, window, windowGc, scaler.image.image, 0, 0, place.x, place.y, width, height, False);
        return;
    }
    putIntoPixmap(display, scaler, frame, shared);
    if (scaler.way == ScaleWay::twoPass) {
        XRenderComposite(display, PictOpSrc, scaler.source, None, scaler.largerPicture, 0, 0, 0, 0, 0, 0,
                         static_cast<unsigned>(scaler.width * scaler.factor),
                         static_cast<unsigned>(scaler.height * scaler.factor));
        XRenderComposite(display, PictOpSrc, scaler.largerPicture, None, scaler.target, 0, 0, 0, 0, place.x, place.y,
                         width, height);
        return;
    }
    XRenderComposite(display, PictOpSrc, scaler.source, None, scaler.target, 0, 0, 0, 0, place.x, place.y, width,
                     height);
}

}  // namespace w32
