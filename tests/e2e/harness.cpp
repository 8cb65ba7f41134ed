// The private X server and the game under the reaper.
#include "harness.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

// The folder, once every tool of the harness's X server is known to be there.
const WorkDir& withXTools(const WorkDir& dir)
{
    requireXTools();
    return dir;
}

}  // namespace

// The tool check runs while the base class's argument is evaluated, so it comes before the server
// is constructed; in this constructor's body it would come too late.
XServer::XServer(const WorkDir& dir, std::vector<std::string> extraArgs, const std::string& screen)
    : testkit::XServer(withXTools(dir), std::move(extraArgs), screen)
{
}

// Pairs each window with its process, so that a caller can tell a relaunched game's window from
// the first one's.
std::vector<GameWindow> XServer::visibleGameWindows() const
{
    std::vector<GameWindow> result;
    for (unsigned long id : windows("Vorlapine", 0, true)) result.push_back({id, windowPid(id)});
    return result;
}

void XServer::closeWindow(unsigned long window) const
{
    const Outcome closed = client({E2E_WM_CLOSE, std::to_string(window)});
    if (closed.status != 0) throw std::runtime_error("wm_close failed: " + closed.err);
}

// The Xauthority format: the family (0xFFFF: any), then each field after its length, big-endian.
void writeCookie(const std::string& path, char fill)
{
    // With these fields the file has 44 bytes: the family, two empty fields of length 00 00, the
    // 18-byte name after 00 12 and the 16 fill bytes after 00 10.
    std::string bytes = "\xff\xff";
    for (const std::string& field :
         {std::string(), std::string(), std::string("MIT-MAGIC-COOKIE-1"), std::string(16, fill)}) {
        bytes += static_cast<char>(field.size() >> 8);
        bytes += static_cast<char>(field.size() & 0xFF);
        bytes += field;
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string gamePath() { return VORLAPINE_EXE; }

// Returns an empty string when the output is exactly the expected line, else what is wrong with
// it, the coarsest fault first: the line count, then the form, then the cause.
std::string checkFailureLine(const std::string& output, const std::string& cause)
{
    const std::string form = "vorlapine: cannot open a window: ";
    if (output == form + cause + "\n") return {};
    const auto breaks = std::count(output.begin(), output.end(), '\n');
    std::string fault;
    // Empty output has no line break, so the first test settles it and back() is not called on an
    // empty string.
    if (breaks != 1 || output.back() != '\n') {
        fault = "not one line (" + std::to_string(breaks) + " line breaks)";
    } else if (output.rfind(form, 0) != 0) {
        fault = "not of the form \"" + form + "CAUSE\"";
    } else {
        fault = "another cause than \"" + cause + "\"";
    }
    return fault + ": \"" + output + "\"";
}

Game::Game(const XServer& server, const WorkDir& dir, Options options)
    : server_(&server),
      reportPath_(dir.file("reaper.txt")),
      audioPath_(dir.file("audio.raw")),
      logPath_(dir.file("game.log"))
{
    Environment env = server.environment();
    // SDL's disk driver writes the sound to a file instead of a device, which lets a test examine
    // what was played.
    env.unset("SDL_VIDEODRIVER").set("SDL_AUDIODRIVER", "disk").set("SDL_DISKAUDIOFILE", audioPath_);
    env.changes.insert(env.changes.end(), options.environment.changes.begin(), options.environment.changes.end());
    std::vector<std::string> argv = {E2E_REAPER, reportPath_,
                                     options.executable.empty() ? gamePath() : options.executable};
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    Launch launch{argv, env, logPath_};
    if (options.stderrDescriptor >= 0) launch.descriptors = {{options.stderrDescriptor, 2}};
    reaper_ = std::make_unique<Process>(launch);
    const bool started = waitFor(
        [&] {
            std::istringstream lines(readFile(reportPath_));
            std::string pid;
            std::string what;
            if (lines >> pid >> what && what == "started") pid_ = static_cast<pid_t>(std::stol(pid));
            // A reaper that ends early stops the wait at once, so the wait can succeed with pid_
            // still 0; the check below therefore tests both.
            return pid_ != 0 || !reaper_->running();
        },
        seconds(10));
    if (!started || pid_ == 0) {
        // The destructor does not run for an object whose constructor throws, so the group is
        // ended here.
        reaper_->endGroup();
        throw std::runtime_error("the reaper did not start the game: " + log());
    }
}

Game::~Game() { waitForAll(milliseconds(0)); }

unsigned long Game::waitForWindow(milliseconds timeout, pid_t pid) const
{
    // Pid 0 stands for the first instance; a relaunched game is waited for by its own pid.
    if (pid == 0) pid = pid_;
    unsigned long window = 0;
    bool gone = false;
    waitFor(
        [&] {
            const std::vector<unsigned long> found = server_->windows("Vorlapine", pid, true);
            if (!found.empty()) window = found.front();
            // A game that has ended will show no window, so its end cuts the wait short and is
            // named in the error.
            gone = ended().count(pid) != 0;
            return window != 0 || gone;
        },
        timeout);
    if (window == 0) {
        throw std::runtime_error("no visible Vorlapine window of process " + std::to_string(pid) +
                                 (gone ? " (it has ended)" : "") + "; its output: " + log());
    }
    return window;
}

// Reads the whole report anew on each call. "41 started" adds nothing, while "41 exited 3" gives
// 41 the end {true, 3}; any other word gives false with its number.
std::map<pid_t, Ended> Game::ended() const
{
    std::map<pid_t, Ended> result;
    std::istringstream lines(readFile(reportPath_));
    std::string pid;
    std::string what;
    while (lines >> pid >> what) {
        if (what == "started") continue;
        int code = 0;
        lines >> code;
        result[static_cast<pid_t>(std::stol(pid))] = {what == "exited", code};
    }
    return result;
}

std::optional<Ended> Game::waitForEnd(pid_t pid, milliseconds timeout) const
{
    std::optional<Ended> result;
    waitFor(
        [&] {
            const auto all = ended();
            const auto it = all.find(pid);
            if (it != all.end()) result = it->second;
            return result.has_value();
        },
        timeout);
    return result;
}

// The result tells whether the reaper ended by itself within the timeout; its group is ended in
// both cases.
bool Game::waitForAll(milliseconds timeout)
{
    const bool quiet = reaper_->waitForEnd(timeout).has_value();
    reaper_->endGroup();
    return quiet;
}

std::string Game::log() const { return readFile(logPath_); }

}  // namespace e2e
