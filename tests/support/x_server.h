// A private X server (Xvfb, on a display it picks itself) and the X clients the tests run on it:
// xdotool for the window search and keys, ImageMagick's import for screenshots, xwininfo.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ppm.h"
#include "processes.h"

namespace testkit {

class XServer {
public:
    // One screen of `screen` (width x height x depth); extraArgs such as {"-ardelay", "200",
    // "-arinterval", "30"} for key auto-repeat. Its output goes to xvfb.log in `dir`.
    explicit XServer(const WorkDir& dir, std::vector<std::string> extraArgs = {},
                     const std::string& screen = "1024x768x24");
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    pid_t pid() const;  // the server's process
    const std::string& display() const { return display_; }
    Environment environment() const;                             // DISPLAY set to this server
    Outcome client(const std::vector<std::string>& argv) const;  // an X client run against it

    // Windows whose name is exactly `name`; pid 0 for any process.
    std::vector<unsigned long> windows(const std::string& name, pid_t pid, bool visibleOnly) const;
    // The first visible window of `pid` named `name`, once one shows; 0 after the timeout.
    unsigned long waitForWindow(const std::string& name, pid_t pid, milliseconds timeout) const;
    pid_t windowPid(unsigned long window) const;
    std::pair<int, int> clientSize(unsigned long window) const;

    void keyDown(const std::string& key) const;
    void keyUp(const std::string& key) const;
    void tap(const std::string& key) const;        // press and release
    Image screenshot(unsigned long window) const;  // throws when import cannot take it

private:
    std::unique_ptr<Process> process_;
    std::string display_;
};

// The first of the root window's children whose line in `xwininfo -root -children` passes
// `matches`, waited for up to 10 s; throws, naming `what`, when none shows.
unsigned long topWindow(const XServer& x, const std::function<bool(const std::string& line)>& matches,
                        const std::string& what);

// Fails unless the server and the clients above are installed: Xvfb, xdotool, import, xwininfo.
void requireXTools();

}  // namespace testkit
