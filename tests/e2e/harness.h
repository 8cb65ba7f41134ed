// The end-to-end harness: the real game in a private Xvfb server, driven by XTEST key events
// (xdotool), watched through screenshots (ImageMagick's import), the SDL disk-audio file, the
// window lists and the exit codes that a subreaper collects for every instance.
// Infrastructure failures (a missing tool, a server that does not start) throw, so the test
// fails with their message.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pictures.h"
#include "processes.h"
#include "sound.h"
#include "tools.h"
#include "x_server.h"

namespace e2e {

// The harness is built on the test toolkit (tests/support): its processes, X server and pictures.
using namespace testkit;

struct GameWindow {
    unsigned long id = 0;
    pid_t pid = 0;
};

// The private X server of the toolkit, with what the game's tests ask of it besides.
class XServer : public testkit::XServer {
public:
    // extraArgs such as {"-ardelay", "200", "-arinterval", "30"} for key auto-repeat; `screen`
    // as width x height x depth. Fails unless the server and every X client the harness runs
    // are installed.
    explicit XServer(const WorkDir& dir, std::vector<std::string> extraArgs = {},
                     const std::string& screen = "1024x768x24");

    std::vector<GameWindow> visibleGameWindows() const;  // every visible "Vorlapine" window
    void closeWindow(unsigned long window) const;        // as the close button does
};

// The game started under the reaper on the server's display, SDL_VIDEODRIVER unset, its sound
// going to a disk-audio file in the work folder (a relaunched instance inherits all of it and
// starts the file anew).
class Game {
public:
    struct Options {
        std::vector<std::string> args;
        std::string executable;        // the built game when empty
        Environment environment = {};  // changes made after the usual ones (DISPLAY, the sound file)
        int stderrDescriptor = -1;     // a descriptor of ours as the instances' stderr, else the log
    };
    Game(const XServer& server, const WorkDir& dir, Options options);
    Game(const XServer& server, const WorkDir& dir) : Game(server, dir, Options{}) {}
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    pid_t pid() const { return pid_; }  // the first instance
    // The visible game window of `pid` (the first instance by default); throws after the timeout.
    unsigned long waitForWindow(milliseconds timeout = seconds(15), pid_t pid = 0) const;
    std::map<pid_t, Ended> ended() const;  // every instance that has ended so far
    std::optional<Ended> waitForEnd(pid_t pid, milliseconds timeout) const;
    // Waits until no instance is left, killing what is left after the timeout; true if none had to be.
    bool waitForAll(milliseconds timeout);
    AudioCapture audio() const { return AudioCapture(audioPath_); }
    std::string log() const;  // what the instances wrote to stdout and stderr

private:
    const XServer* server_;
    std::string reportPath_;
    std::string audioPath_;
    std::string logPath_;
    std::unique_ptr<Process> reaper_;
    pid_t pid_ = 0;
};

// Writes an Xauthority file holding one MIT-MAGIC-COOKIE-1, 16 bytes of `fill`, for any host and
// display: an X server started with "-auth PATH" lets in only the clients that hold it.
void writeCookie(const std::string& path, char fill);

// The path of the built game.
std::string gamePath();

// What is wrong with `output` as all that the game wrote when it could not open a window: the
// one line "vorlapine: cannot open a window: CAUSE" with this cause; empty when nothing is.
std::string checkFailureLine(const std::string& output, const std::string& cause);

}  // namespace e2e
