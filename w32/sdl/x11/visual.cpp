// The screen's visuals, read from the connection's setup (no request goes to the server), and
// the server's pixmap formats, from Xlib's copy of them.
#include "x11/visual.h"

namespace w32 {
namespace {

// The least depth of true colour: 5 bits a channel.
constexpr int LEAST_DEPTH = 15;

const char* className(int visualClass)
{
    switch (visualClass) {
    case XCB_VISUAL_CLASS_STATIC_GRAY:
        return "StaticGray";
    case XCB_VISUAL_CLASS_GRAY_SCALE:
        return "GrayScale";
    case XCB_VISUAL_CLASS_STATIC_COLOR:
        return "StaticColor";
    case XCB_VISUAL_CLASS_PSEUDO_COLOR:
        return "PseudoColor";
    case XCB_VISUAL_CLASS_TRUE_COLOR:
        return "TrueColor";
    case XCB_VISUAL_CLASS_DIRECT_COLOR:
        return "DirectColor";
    default:
        return "unknown";
    }
}

bool isColour(int visualClass)
{
    return visualClass == XCB_VISUAL_CLASS_TRUE_COLOR || visualClass == XCB_VISUAL_CLASS_DIRECT_COLOR;
}

}  // namespace

std::string visualRefusal(const ScreenVisual& screen)
{
    if (screen.depth >= LEAST_DEPTH && screen.colourVisual) return {};
    const int depth = screen.depth;
    const bool vowel = depth == 8 || depth == 11 || depth == 18;  // "an 8-bit", "an 11-bit"
    return std::string("the X display's screen has ") + (vowel ? "an " : "a ") + std::to_string(depth) + "-bit " +
           className(screen.defaultClass) + " visual; the game needs a TrueColor or DirectColor visual of " +
           std::to_string(LEAST_DEPTH) + " bits or more";
}

std::string x11VisualRefusal(xcb_connection_t* connection, int screenNumber)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem <= 0) return {};
    const xcb_screen_t& root = *screens.data;
    ScreenVisual screen = {root.root_depth, -1, false};
    for (auto depths = xcb_screen_allowed_depths_iterator(&root); depths.rem > 0; xcb_depth_next(&depths)) {
        const xcb_visualtype_t* visuals = xcb_depth_visuals(depths.data);
        const int count = xcb_depth_visuals_length(depths.data);
        for (int i = 0; i < count; ++i) {
            if (visuals[i].visual_id == root.root_visual) screen.defaultClass = visuals[i]._class;
            if (depths.data->depth == root.root_depth && isColour(visuals[i]._class)) screen.colourVisual = true;
        }
    }
    return visualRefusal(screen);
}

bool x11PixmapsHoldWords(Display* display, int depth)
{
    int count = 0;
    bool words = false;
    if (XPixmapFormatValues* formats = XListPixmapFormats(display, &count)) {
        for (int i = 0; i < count; ++i) words |= formats[i].depth == depth && formats[i].bits_per_pixel == 32;
        XFree(formats);
    }
    return words;
}

}  // namespace w32
