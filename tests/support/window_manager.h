// openbox, Debian's light window manager, on the test's own X server: the frames, minimising,
// focus and the close request as a player's desktop gives them.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "x_server.h"

namespace testkit {

class WindowManager {
public:
    // Starts openbox with its stock configuration and waits until it manages the screen.
    WindowManager(const XServer& x, const WorkDir& dir);
    // Starts it and returns at once, as a desktop that starts it beside the game does.
    struct Starting {};
    WindowManager(const XServer& x, const WorkDir& dir, Starting);

    // _NET_FRAME_EXTENTS: the frame's left, right, top and bottom, once the window is framed.
    std::optional<std::array<int, 4>> frameExtents(unsigned long window) const;
    void waitUntilFramed(unsigned long window) const;                           // throws after a while
    std::string property(unsigned long window, const std::string& name) const;  // as xprop prints it
    unsigned long parent(unsigned long window) const;                           // the frame the manager put it in
    bool iconic(unsigned long window) const;                                    // WM_STATE: minimised
    bool viewable(unsigned long window) const;                                  // mapped and on the screen
    unsigned long activeWindow() const;                                         // _NET_ACTIVE_WINDOW
    Image screenshotWhenViewable(unsigned long window) const;

    void minimize(unsigned long window) const;  // the iconify request a taskbar sends
    void activate(unsigned long window) const;  // raise and focus, as a click on it does
    void close(unsigned long window) const;     // the close request of its title bar
    void move(unsigned long window, int x, int y) const;

    pid_t pid() const { return openbox_.pid(); }  // openbox's process, for a test that kills it

private:
    void tool(const std::vector<std::string>& argv) const;  // throws when it fails
    const XServer* x_;
    Background openbox_;
};

}  // namespace testkit
