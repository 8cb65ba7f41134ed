// Processes, the private X server and the game under the reaper.
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

std::vector<std::string> environmentWith(const Environment& env)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) result.emplace_back(*entry);
    // In order, so that the last change of a name wins.
    for (const auto& change : env.changes) {
        const std::string prefix = change.first + "=";
        std::erase_if(result, [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; });
        if (change.second) result.push_back(prefix + *change.second);
    }
    return result;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

namespace {

// Starts a program with the given standard streams (-1 leaves one as ours) in a process
// group of its own, so that everything it starts can be ended with it.
pid_t spawn(const std::vector<std::string>& argv, const Environment& env, int in, int out, int err,
            std::vector<std::pair<int, int>> extraFds = {})
{
    std::vector<std::string> args = argv;
    std::vector<std::string> envStrings = environmentWith(env);
    std::vector<char*> argp = pointers(args);
    std::vector<char*> envp = pointers(envStrings);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (in >= 0) posix_spawn_file_actions_adddup2(&files, in, 0);
    if (out >= 0) posix_spawn_file_actions_adddup2(&files, out, 1);
    if (err >= 0) posix_spawn_file_actions_adddup2(&files, err, 2);
    for (const auto& [from, to] : extraFds) posix_spawn_file_actions_adddup2(&files, from, to);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, args[0].c_str(), &files, &attributes, argp.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(failed));
    return pid;
}

// Starts a program with no input and both output streams appended to the file at logPath.
pid_t spawnLogged(const std::vector<std::string>& argv, const Environment& env, const std::string& logPath)
{
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int output = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    pid_t pid = 0;
    try {
        pid = spawn(argv, env, devNull, output, output);
    } catch (...) {
        close(devNull);
        close(output);
        throw;
    }
    close(devNull);
    close(output);
    return pid;
}

int statusCode(int status)
{
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Ends a process group we started and collects its leader.
void endGroup(pid_t leader)
{
    if (leader <= 0) return;
    kill(-leader, SIGKILL);
    int status = 0;
    while (waitpid(leader, &status, 0) < 0 && errno == EINTR) {
    }
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool onPath(const std::string& tool)
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path == nullptr ? "/usr/bin:/bin" : path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    }
    return false;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

Environment& Environment::set(const std::string& name, const std::string& value)
{
    changes.emplace_back(name, value);
    return *this;
}

Environment& Environment::unset(const std::string& name)
{
    changes.emplace_back(name, std::nullopt);
    return *this;
}

Outcome run(const std::vector<std::string>& argv, const Environment& env, milliseconds timeout)
{
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const auto start = Clock::now();
    pid_t pid = 0;
    try {
        pid = spawn(argv, env, devNull, outPipe[1], errPipe[1]);
    } catch (...) {
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], devNull}) close(fd);
        throw;
    }
    close(outPipe[1]);
    close(errPipe[1]);
    close(devNull);

    Outcome outcome;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    int open = 2;
    bool timedOut = false;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<milliseconds>(start + timeout - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        if (poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) close(fd.fd);
    }
    if (timedOut) kill(-pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.status = timedOut ? -1 : statusCode(status);
    outcome.took = Clock::now() - start;
    return outcome;
}

void requireTools(const std::vector<std::pair<std::string, std::string>>& tools)
{
    std::string missing;
    for (const auto& [tool, package] : tools) {
        if (!onPath(tool)) missing += " " + tool + " (Debian package " + package + ")";
    }
    if (!missing.empty())
        throw std::runtime_error("the end-to-end tests need tools that are not installed:" + missing +
                                 "; scripts/deps.sh installs them");
}

void requireTools()
{
    requireTools({{"Xvfb", "xvfb"}, {"xdotool", "xdotool"}, {"import", "imagemagick"}, {"xwininfo", "x11-utils"}});
}

bool waitFor(const std::function<bool()>& done, milliseconds timeout, milliseconds interval)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (done()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(interval);
    }
}

void pause(milliseconds time) { std::this_thread::sleep_for(time); }

WorkDir::WorkDir()
{
    char pattern[] = "/tmp/vorlapine-e2e-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    path_ = pattern;
}

WorkDir::~WorkDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

XServer::XServer(const WorkDir& dir, std::vector<std::string> extraArgs)
{
    requireTools();
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    const int log = open(dir.file("xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Xvfb picks a free display itself and writes its number to fd 3 once it accepts clients.
    std::vector<std::string> argv = {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                                     "-noreset"};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    try {
        pid_ = spawn(argv, {}, devNull, log, log, {{ready[1], 3}});
    } catch (...) {
        for (int fd : {ready[0], ready[1], log, devNull}) close(fd);
        throw;
    }
    close(ready[1]);
    close(log);
    close(devNull);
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
    if (number.find('\n') == std::string::npos) {
        endGroup(pid_);
        pid_ = 0;
        throw std::runtime_error("Xvfb did not start: " + readFile(dir.file("xvfb.log")));
    }
    display_ = ":" + trimmed(number);
}

XServer::~XServer()
{
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = Clock::now() + seconds(5);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            endGroup(pid_);
            return;
        }
        pause(milliseconds(5));
    }
}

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

Background::Background(const std::vector<std::string>& argv, const Environment& env, const std::string& logPath)
    : pid_(spawnLogged(argv, env, logPath))
{
}

Background::~Background() { endGroup(pid_); }

bool Background::running() const
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

std::string gamePath() { return VORLAPINE_EXE; }

Game::Game(const XServer& server, const WorkDir& dir, Options options)
    : server_(&server), reportPath_(dir.file("reaper.txt")), audioPath_(dir.file("audio.raw")), logPath_(dir.file("game.log"))
{
    Environment env = server.environment();
    env.unset("SDL_VIDEODRIVER").set("SDL_AUDIODRIVER", "disk").set("SDL_DISKAUDIOFILE", audioPath_);
    env.changes.insert(env.changes.end(), options.environment.changes.begin(), options.environment.changes.end());
    std::vector<std::string> argv = {E2E_REAPER, reportPath_,
                                     options.executable.empty() ? gamePath() : options.executable};
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    reaper_ = spawnLogged(argv, env, logPath_);
    const bool started = waitFor(
        [&] {
            std::istringstream lines(readFile(reportPath_));
            std::string pid;
            std::string what;
            if (lines >> pid >> what && what == "started") pid_ = static_cast<pid_t>(std::stol(pid));
            return pid_ != 0;
        },
        seconds(10));
    if (!started) {
        endGroup(reaper_);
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
    if (reaped_ || reaper_ <= 0) return true;
    int status = 0;
    const bool quiet = waitFor([&] { return waitpid(reaper_, &status, WNOHANG) == reaper_; }, timeout);
    if (!quiet) endGroup(reaper_);
    reaped_ = true;
    return quiet;
}

std::string Game::log() const { return readFile(logPath_); }

}  // namespace e2e
