// weston, Debian's Wayland compositor, on a runtime folder of the test's own: headless (no seat)
// or on an X11 backend (on the test's X server), which gives it a seat.
#pragma once

#include <string>
#include <vector>

#include "processes.h"
#include "x_server.h"

namespace testkit {

class Weston {
public:
    // `backend`: weston's options after its own ({"--backend=headless-backend.so"}, say); `env`
    // is weston's own: DISPLAY for an X11 backend. Returns once clients are answered.
    Weston(const WorkDir& dir, const std::vector<std::string>& backend, Environment env);

    // What a Wayland client of it gets: no X server.
    Environment clients() const;
    bool hasSeat() const;

    pid_t pid() const { return process_.pid(); }
    const std::string& runtime() const { return runtime_; }

    // The X window of an X11 backend, which shows weston's whole output exactly as it draws it.
    // (weston-screenshooter gives an all-black picture of shared-memory XRGB surfaces.)
    static unsigned long output(const XServer& x);

private:
    static std::vector<std::string> command(const WorkDir& dir, const std::vector<std::string>& backend);

    std::string runtime_;
    Background process_;
};

}  // namespace testkit
