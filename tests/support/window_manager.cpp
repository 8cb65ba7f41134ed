/*
 * Starts openbox on the test's X server, then drives and observes it through command-line X
 * clients. Requests go through tool(), which throws when the command fails; queries search the
 * printed text and take a missing marker as false, 0 or an empty optional. A request returns once
 * its command has ended, which does not mean that openbox has acted on it, so a caller has to wait
 * for the effect. The object keeps a pointer to the XServer, which must outlive it.
 */
#include "window_manager.h"

#include <sstream>
#include <stdexcept>

#include "tools.h"

namespace testkit {
namespace {

unsigned long windowIdAfter(const std::string& text, const std::string& marker)
{
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) return 0;
    // Base 0 lets the "0x" prefix choose hexadecimal, and reading stops at the first character
    // that is no digit: "window id # 0x1400003" gives 20971523.
    return std::stoul(text.substr(at + marker.size()), nullptr, 0);
}

std::vector<std::string> openboxCommand()
{
    // Checked before openbox is launched, as this call is an argument of its initialiser. xmessage
    // is there for the probe window of the waiting constructor.
    requireTools({"openbox", "wmctrl", "xprop", "xmessage"});
    return {"openbox", "--sm-disable"};
}

}  // namespace

WindowManager::WindowManager(const XServer& x, const WorkDir& dir, Starting)
    : x_(&x), openbox_(openboxCommand(), x.environment(), dir.file("openbox.log"))
{
}

// Once the delegated constructor has returned, the object counts as built, so a throw in this body
// still runs the destructors and openbox_ is cleaned up.
WindowManager::WindowManager(const XServer& x, const WorkDir& dir) : WindowManager(x, dir, Starting{})
{
    // A manager that follows the desktop conventions names itself on the root window.
    const bool managing = waitFor(
        [&] {
            return x.client({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") != std::string::npos;
        },
        seconds(15), milliseconds(20));
    if (!managing || !openbox_.running()) throw std::runtime_error("openbox did not start; see openbox.log");
    // It names itself before it handles the first map request, and one that comes in between
    // is lost: the window stays unmapped, and SDL waits for its map for ever. A window that
    // gets its frame shows that it is past that point.
    for (int attempt = 0;; ++attempt) {
        // Each attempt opens a new window, because one whose map request was lost would never be
        // framed however long the wait. The probe lives for one pass of the loop.
        const Background probe({"xmessage", "-name", "wm-probe", "-title", "wm-probe", "ready?"}, x.environment(),
                               dir.file("probe.log"));
        const bool framed = waitFor(
            [&] {
                for (unsigned long window : x.windows("wm-probe", 0, true)) {
                    // Tests whether the extents are there, not their values: four zeros would
                    // count as framed too.
                    if (frameExtents(window)) return true;
                }
                return false;
            },
            seconds(3), milliseconds(20));
        if (framed) break;
        // Attempts run from 0 to 5, so six probes of up to 3 s each are tried before this gives
        // up.
        if (attempt == 5) throw std::runtime_error("openbox does not frame new windows; see openbox.log");
    }
}

void WindowManager::tool(const std::vector<std::string>& argv) const
{
    const Outcome done = x_->client(argv);
    if (done.status != 0) throw std::runtime_error(argv[0] + " failed: " + done.err);
}

std::string WindowManager::property(unsigned long window, const std::string& name) const
{
    return x_->client({"xprop", "-id", std::to_string(window), "-notype", name}).out;
}

std::optional<std::array<int, 4>> WindowManager::frameExtents(unsigned long window) const
{
    // "_NET_FRAME_EXTENTS = 1, 1, 20, 5"
    const std::string text = property(window, "_NET_FRAME_EXTENTS");
    // For a property that is not set xprop prints "not found." with no equals sign, which ends
    // here.
    const std::size_t equals = text.find(" = ");
    if (equals == std::string::npos) return std::nullopt;
    std::array<int, 4> sides{};
    std::istringstream values(text.substr(equals + 3));
    char comma = 0;
    // The commas are read into a throwaway character; the example above gives {1, 1, 20, 5}. Fewer
    // than four numbers put the stream in a failed state.
    values >> sides[0] >> comma >> sides[1] >> comma >> sides[2] >> comma >> sides[3];
    if (!values) return std::nullopt;
    return sides;
}

void WindowManager::waitUntilFramed(unsigned long window) const
{
    // Both are asked for, as extents can be announced for a window that is still unmapped;
    // viewable also requires its ancestors, the frame among them, to be mapped.
    if (!waitFor([&] { return frameExtents(window).has_value() && viewable(window); }, seconds(10)))
        throw std::runtime_error("the window manager did not frame window " + std::to_string(window));
}

unsigned long WindowManager::parent(unsigned long window) const
{
    return windowIdAfter(x_->client({"xwininfo", "-tree", "-id", std::to_string(window)}).out, "Parent window id: ");
}

bool WindowManager::iconic(unsigned long window) const
{
    return property(window, "WM_STATE").find("window state: Iconic") != std::string::npos;
}

bool WindowManager::viewable(unsigned long window) const
{
    return x_->client({"xwininfo", "-id", std::to_string(window)}).out.find("Map State: IsViewable") !=
           std::string::npos;
}

unsigned long WindowManager::activeWindow() const
{
    return windowIdAfter(x_->client({"xprop", "-root", "_NET_ACTIVE_WINDOW"}).out, "window id # ");
}

Image WindowManager::screenshotWhenViewable(unsigned long window) const
{
    // Mapped again, a window may still refuse to be read for a moment.
    Image picture;
    const bool shot = waitFor(
        [&] {
            if (!viewable(window)) return false;
            try {
                picture = x_->screenshot(window);
                return true;
            } catch (const std::runtime_error&) {
                // A failed import counts as "not yet" and is tried again until the 10 s are over.
                return false;
            }
        },
        seconds(10), milliseconds(5));
    if (!shot) throw std::runtime_error("window " + std::to_string(window) + " did not come back on the screen");
    return picture;
}

void WindowManager::minimize(unsigned long window) const
{
    tool({"xdotool", "windowminimize", std::to_string(window)});
}

// With -i wmctrl takes the argument as a window id, not as a title to search for.
void WindowManager::activate(unsigned long window) const { tool({"wmctrl", "-i", "-a", std::to_string(window)}); }

void WindowManager::close(unsigned long window) const { tool({"wmctrl", "-i", "-c", std::to_string(window)}); }

void WindowManager::move(unsigned long window, int x, int y) const
{
    // The -e value is gravity, x, y, width, height: gravity 0 is the window's own and -1 keeps a
    // size, so a move to 40, 30 sends "0,40,30,-1,-1".
    tool({"wmctrl", "-i", "-r", std::to_string(window), "-e",
          "0," + std::to_string(x) + "," + std::to_string(y) + ",-1,-1"});
}

}  // namespace testkit
