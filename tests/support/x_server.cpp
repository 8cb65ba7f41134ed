// The private X server and its clients.
#include "x_server.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "tools.h"

namespace testkit {

XServer::XServer(const WorkDir& dir, std::vector<std::string> extraArgs, const std::string& screen)
{
    requireTools({"Xvfb"});
    int ready[2];
    // Close-on-exec keeps both pipe ends out of other programs started meanwhile; Xvfb gets the
    // write end through the explicit mapping to fd 3.
    if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    // Xvfb picks a free display itself and writes its number to fd 3 once it accepts clients.
    std::vector<std::string> argv = {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    try {
        process_ = std::make_unique<Process>(Launch{argv, {}, dir.file("xvfb.log"), false, {{ready[1], 3}}});
    } catch (...) {
        // Nothing else owns the two descriptors yet, so a failed launch has to close them here.
        close(ready[0]);
        close(ready[1]);
        throw;
    }
    // Xvfb must hold the only write end: with this copy open, the pipe would not reach its end
    // when Xvfb dies early.
    close(ready[1]);
    std::string number;
    int fd = ready[0];
    // Waits for the newline, not just for a digit, so that "1" is not taken for the display when
    // "12\n" arrives in two pieces.
    const bool told = readFrom(
        {{&fd, &number}}, [&] { return number.find('\n') != std::string::npos; }, seconds(20));
    // readFrom was given the address of fd, so it is closed only if it still holds a descriptor.
    if (fd >= 0) close(fd);
    if (!told) throw std::runtime_error("Xvfb did not start: " + process_->output());
    // Cuts the trailing newline and blanks: "12\n" becomes "12", and the display ":12".
    number.erase(number.find_last_not_of("\n ") + 1);
    display_ = ":" + number;
}

XServer::~XServer()
{
    // Asked to end first, as its clients' own ends are; its whole group goes after a while.
    process_->signal(SIGTERM);
    process_->waitForEnd(seconds(5));
}

pid_t XServer::pid() const { return process_->pid(); }

Environment XServer::environment() const
{
    Environment env;
    env.set("DISPLAY", display_);
    return env;
}

// The exit status is left to the caller; a client that fails does not throw here.
Outcome XServer::client(const std::vector<std::string>& argv) const { return run(argv, environment(), seconds(20)); }

unsigned long XServer::waitForWindow(const std::string& name, pid_t pid, milliseconds timeout) const
{
    unsigned long window = 0;
    waitFor(
        [&] {
            const std::vector<unsigned long> found = windows(name, pid, true);
            // When several windows match, the first one xdotool lists is taken. A timeout leaves 0
            // and does not throw, unlike topWindow.
            if (!found.empty()) window = found.front();
            return window != 0;
        },
        timeout);
    return window;
}

std::vector<unsigned long> XServer::windows(const std::string& name, pid_t pid, bool visibleOnly) const
{
    // --all: the conditions are ORed otherwise.
    std::vector<std::string> argv = {"xdotool", "search", "--all"};
    if (visibleOnly) argv.push_back("--onlyvisible");
    if (pid != 0) argv.insert(argv.end(), {"--pid", std::to_string(pid)});
    // xdotool reads the name as a regular expression that may match anywhere; the anchors keep
    // "wm-probe" from finding "wm-probe-2" as well.
    argv.insert(argv.end(), {"--name", "^" + name + "$"});
    const Outcome found = client(argv);
    std::vector<unsigned long> result;
    std::istringstream lines(found.out);
    std::string line;
    while (std::getline(lines, line)) {
        // xdotool prints one decimal id per line. No match means no lines and so an empty result,
        // not an error.
        if (!line.empty()) result.push_back(std::stoul(line));
    }
    return result;
}

pid_t XServer::windowPid(unsigned long window) const
{
    const Outcome got = client({"xdotool", "getwindowpid", std::to_string(window)});
    // 0 when xdotool cannot tell, as for a window that does not state its process.
    return got.status == 0 ? static_cast<pid_t>(std::stol(got.out)) : 0;
}

std::pair<int, int> XServer::clientSize(unsigned long window) const
{
    const Outcome info = client({"xwininfo", "-id", std::to_string(window)});
    // A size that xwininfo does not print, for instance because the window is gone, stays -1.
    int width = -1;
    int height = -1;
    std::istringstream lines(info.out);
    std::string line;
    while (std::getline(lines, line)) {
        // The capital letter matters: xwininfo also prints a "Border width:" line, which must not
        // overwrite the width. "Width: 800" gives 800.
        if (line.find("Width:") != std::string::npos) width = std::stoi(line.substr(line.find(':') + 1));
        if (line.find("Height:") != std::string::npos) height = std::stoi(line.substr(line.find(':') + 1));
    }
    return {width, height};
}

void XServer::keyDown(const std::string& key) const
{
    // The key stays pressed on the server after xdotool has ended, until keyUp releases it.
    if (client({"xdotool", "keydown", key}).status != 0) throw std::runtime_error("xdotool keydown " + key + " failed");
}

void XServer::keyUp(const std::string& key) const
{
    if (client({"xdotool", "keyup", key}).status != 0) throw std::runtime_error("xdotool keyup " + key + " failed");
}

void XServer::tap(const std::string& key) const
{
    if (client({"xdotool", "key", key}).status != 0) throw std::runtime_error("xdotool key " + key + " failed");
}

Image XServer::screenshot(unsigned long window) const
{
    // "ppm:-" sends the picture to standard output, so it comes back in shot.out without a file;
    // depth 8 keeps each sample to one byte.
    const Outcome shot = client({"import", "-window", std::to_string(window), "-depth", "8", "ppm:-"});
    if (shot.status != 0) throw std::runtime_error("import failed: " + shot.err);
    return parsePpm(shot.out);
}

unsigned long topWindow(const XServer& x, const std::function<bool(const std::string& line)>& matches,
                        const std::string& what)
{
    unsigned long found = 0;
    waitFor(
        [&] {
            std::istringstream lines(x.client({"xwininfo", "-root", "-children"}).out);
            bool children = false;  // past the header, which names the root window itself
            // Stops at the first match, so the earliest listed child wins.
            for (std::string line; std::getline(lines, line) && found == 0;) {
                // The id is the line's first "0x" number; base 16 accepts the prefix and stops at
                // the blank after it.
                if (children && line.find("0x") != std::string::npos && matches(line))
                    found = std::stoul(line.substr(line.find("0x")), nullptr, 16);
                // Set after the test above, so the "2 children:" line itself is not tried, only
                // those that follow. " child" also fits the singular "1 child:".
                children = children || line.find(" child") != std::string::npos;
            }
            return found != 0;
        },
        seconds(10), milliseconds(50));
    if (found == 0) throw std::runtime_error(what + "'s X window did not show");
    return found;
}

// The constructor asks for Xvfb alone; this also covers the clients, so a missing one is reported
// with its package before any is run.
void requireXTools() { requireTools({"Xvfb", "xdotool", "import", "xwininfo"}); }

}  // namespace testkit
