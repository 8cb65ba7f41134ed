// sway, wlroots' tiling compositor, nested on the test's X server (its X11 backend, pixman's
// software rendering) with a configuration of the test's own: one output of the size asked for,
// no Xwayland, no borders, the game's window floating at its own size in the output's middle.
// wlroots refuses to run as root: run by root, sway runs as nobody, in a runtime folder of
// nobody's.
#pragma once

#include <string>
#include <vector>

#include "processes.h"
#include "x_server.h"

namespace testkit {

class Sway {
public:
    // An output of width x height on the X server. Returns once it answers its clients.
    Sway(const WorkDir& dir, const XServer& x, int width, int height);

    // What a Wayland client of it gets: no X server.
    Environment clients() const;
    // swaymsg with these arguments, against this sway.
    Outcome message(const std::vector<std::string>& args) const;

    pid_t pid() const { return process_.pid(); }
    const std::string& runtime() const { return runtime_; }
    const std::string& socket() const { return socket_; }  // WAYLAND_DISPLAY's value for it

    // Its output's X window (the root's one child: the game opens none on X).
    static unsigned long output(const XServer& x);

private:
    static std::vector<std::string> command(const WorkDir& dir, int width, int height);

    std::string runtime_;
    Background process_;
    std::string socket_;
};

}  // namespace testkit
