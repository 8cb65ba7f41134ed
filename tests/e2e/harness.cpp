// The private X server and the game under the reaper.
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

XServer::XServer(const WorkDir& dir, std::vector<std::string> extraArgs)
{
    requireTools();
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    // Xvfb picks a free display itself and writes its number to fd 3 once it accepts clients.
    std::vector<std::string> argv = {"Xvfb",        "-displayfd", "3",   "-screen", "0",
                                     "1024x768x24", "-nolisten",  "tcp", "-noreset"};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    try {
        process_ = std::make_unique<Process>(Launch{argv, {}, dir.file("xvfb.log"), false, {{ready[1], 3}}});
    } catch (...) {
        close(ready[0]);
        close(ready[1]);
        throw;
    }
    close(ready[1]);
    std::string number;
    const auto deadline = Clock::now() + seconds(20);
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd fd = {ready[0], POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0) continue;
        char buffer[32];
        const ssize_t got = read(ready[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) throw std::runtime_error("Xvfb did not start: " + process_->output());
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

Outcome XServer::client(const std::vector<std::string>& argv) const { return run(argv, environment(), seconds(20)); }

std::vector<unsigned long> XServer::windows(const std::string& name, pid_t pid, bool visibleOnly) const
{
    // --all: the conditions are ORed otherwise.
    std::vector<std::string> argv = {"xdotool", "search", "--all"};
    if (visibleOnly) argv.push_back("--onlyvisible");
    if (pid != 0) argv.insert(argv.end(), {"--pid", std::to_string(pid)});
    argv.insert(argv.end(), {"--name", "^" + name + "$"});
    const Outcome found = client(argv);
    std::vector<unsigned long> result;
    std::istringstream lines(found.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty()) result.push_back(std::stoul(line));
    }
    return result;
}

pid_t XServer::windowPid(unsigned long window) const
{
    const Outcome got = client({"xdotool", "getwindowpid", std::to_string(window)});
    return got.status == 0 ? static_cast<pid_t>(std::stol(got.out)) : 0;
}

std::vector<GameWindow> XServer::visibleGameWindows() const
{
    std::vector<GameWindow> result;
    for (unsigned long id : windows("Vorlapine", 0, true)) result.push_back({id, windowPid(id)});
    return result;
}

std::pair<int, int> XServer::clientSize(unsigned long window) const
{
    const Outcome info = client({"xwininfo", "-id", std::to_string(window)});
    int width = -1;
    int height = -1;
    std::istringstream lines(info.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("Width:") != std::string::npos) width = std::stoi(line.substr(line.find(':') + 1));
        if (line.find("Height:") != std::string::npos) height = std::stoi(line.substr(line.find(':') + 1));
    }
    return {width, height};
}

void XServer::keyDown(const std::string& key) const
{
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
    const Outcome shot = client({"import", "-window", std::to_string(window), "-depth", "8", "ppm:-"});
    if (shot.status != 0) throw std::runtime_error("import failed: " + shot.err);
    return parsePpm(shot.out);
}

void XServer::closeWindow(unsigned long window) const
{
    const Outcome closed = client({E2E_WM_CLOSE, std::to_string(window)});
    if (closed.status != 0) throw std::runtime_error("wm_close failed: " + closed.err);
}

// The Xauthority format: the family (0xFFFF: any), then each field after its length, big-endian.
void writeCookie(const std::string& path, char fill)
{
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

std::string checkFailureLine(const std::string& output, const std::string& cause)
{
    const std::string form = "vorlapine: cannot open a window: ";
    if (output == form + cause + "\n") return {};
    const auto breaks = std::count(output.begin(), output.end(), '\n');
    std::string fault;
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
            return pid_ != 0 || !reaper_->running();
        },
        seconds(10));
    if (!started || pid_ == 0) {
        reaper_->endGroup();
        throw std::runtime_error("the reaper did not start the game: " + log());
    }
}

Game::~Game() { waitForAll(milliseconds(0)); }

unsigned long Game::waitForWindow(milliseconds timeout, pid_t pid) const
{
    if (pid == 0) pid = pid_;
    unsigned long window = 0;
    bool gone = false;
    waitFor(
        [&] {
            const std::vector<unsigned long> found = server_->windows("Vorlapine", pid, true);
            if (!found.empty()) window = found.front();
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

bool Game::waitForAll(milliseconds timeout)
{
    const bool quiet = reaper_->waitForEnd(timeout).has_value();
    reaper_->endGroup();
    return quiet;
}

std::string Game::log() const { return readFile(logPath_); }

}  // namespace e2e
