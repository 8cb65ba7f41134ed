// Starting programs, waiting for them, and the folders and files of a test.
#include "processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// Starts programs with a chosen environment, descriptors and signal state, and sees to it that
// they end. spawn makes the child, and a Process holds its number until a wait collects it and
// sets ended_; from then on no signal goes to that number, which the system may give to another
// process. run puts a Process and two pipes under a single deadline to capture a program's output,
// and the remaining helpers poll for conditions, look up tools and manage temporary files.
extern char** environ;

namespace e2e {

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

std::vector<std::string> environmentWith(const Environment& env)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) result.emplace_back(*entry);
    // In order, so that the last change of a name wins.
    for (const auto& change : env.changes) {
        const std::string prefix = change.first + "=";
        // The "=" in the prefix keeps a change of PATH from touching PATHEXT. Erasing before
        // adding leaves one entry per changed name, and for an unset the erasing is all there is.
        std::erase_if(result, [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; });
        if (change.second) result.push_back(prefix + *change.second);
    }
    return result;
}

// The result points into the strings themselves, so they must outlive it and stay unchanged while
// it is in use. The closing null marks the end of the list, as argv and envp require.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

pid_t spawn(const Launch& launch)
{
    if (launch.argv.empty()) throw std::invalid_argument("spawn: no program");
    std::vector<std::string> args = launch.argv;
    std::vector<std::string> envStrings = environmentWith(launch.environment);
    std::vector<char*> argp = pointers(args);
    std::vector<char*> envp = pointers(envStrings);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The child carries out these file actions in the order they are added, so each step below can
    // rely on the ones before it.
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    if (!launch.log.empty()) {
        posix_spawn_file_actions_addopen(&files, 1, launch.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
        if (launch.closeStderr) {
            posix_spawn_file_actions_addclose(&files, 2);
        } else {
            // Descriptor 1 is already the log at this point, so both streams share one open file.
            posix_spawn_file_actions_adddup2(&files, 1, 2);
        }
    }
    int firstFree = 3;
    for (const auto& [ours, its] : launch.descriptors) {
        posix_spawn_file_actions_adddup2(&files, ours, its);
        firstFree = std::max(firstFree, its + 1);
    }
    // This comes last because closing earlier would take away the sources of the dup2 steps. With
    // targets 1 and 2, firstFree stays 3 and the child loses the original pipe ends; a target of 5
    // raises it to 6.
    posix_spawn_file_actions_addclosefrom_np(&files, firstFree);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // Blocked and ignored signals are inherited across exec. The empty mask and the default
    // actions let the child react to SIGTERM, SIGINT and SIGPIPE whatever the test process has
    // set.
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int number : {SIGPIPE, SIGTERM, SIGINT}) sigaddset(&defaults, number);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (launch.ownGroup) {
        // Group 0 makes the child leader of a new group numbered like its pid, which is the group
        // endGroup kills.
        posix_spawnattr_setpgroup(&attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes, flags);

    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argp[0], &files, &attributes, argp.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawnp returns the error number and does not report it through errno. The throw waits
    // until the attributes and file actions are destroyed.
    if (failed != 0) throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(failed));
    return pid;
}

std::string describe(const Ended& ended)
{
    return (ended.exited ? "exit code " : "killed by signal ") + std::to_string(ended.code);
}

namespace {

Ended endedOf(int status)
{
    if (WIFSIGNALED(status)) return {false, WTERMSIG(status)};
    return {true, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace

Process::Process(const Launch& launch) : pid_(spawn(launch)), log_(launch.log) {}

Process::~Process()
{
    if (!ended_) endGroup();
}

bool Process::running() const
{
    if (ended_) return false;
    // WNOWAIT: an ended leader stays a zombie, so its group can still be ended by its number.
    siginfo_t info{};
    // With WNOHANG, waitid also returns 0 when nothing has ended and leaves si_pid at 0, which
    // means still running. An error, such as no such child, counts as not running.
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Returns an empty optional on a timeout and leaves the program running. The child is asked for at
// least once, even with a timeout of zero; after that the sleeps double from 100 microseconds up
// to 5000 and are cut short at the deadline.
std::optional<Ended> Process::waitForEnd(milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    // Asked often at first: most programs we wait for are about to end.
    auto interval = std::chrono::microseconds(100);
    while (!ended_) {
        int status = 0;
        const pid_t got = waitpid(pid_, &status, WNOHANG);
        if (got == pid_) {
            ended_ = endedOf(status);
        } else if (got < 0 && errno != EINTR) {
            ended_ = Ended{false, 0};  // collected elsewhere: how it ended is not known
        } else {
            const auto now = Clock::now();
            if (now >= deadline) break;
            std::this_thread::sleep_for(std::min<Clock::duration>(interval, deadline - now));
            interval = std::min(interval * 2, std::chrono::microseconds(5000));
        }
    }
    return ended_;
}

void Process::signal(int number) const
{
    if (!ended_) kill(pid_, number);
}

void Process::endGroup()
{
    if (ended_) return;
    // The negative number reaches the whole group, including children the program started there,
    // and needs a launch with ownGroup. The kill precedes the wait because the uncollected leader
    // keeps the number from being reused.
    kill(-pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ended_ = endedOf(status);
}

std::string Process::output() const { return log_.empty() ? std::string() : readFile(log_); }

Outcome run(const std::vector<std::string>& argv, const Environment& env, milliseconds timeout)
{
    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC keeps these ends out of other programs started meanwhile. The copies dup2 makes in
    // the child do not carry the flag, so its output stays open.
    if (pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    }
    const auto start = Clock::now();
    std::optional<Process> process;
    try {
        process.emplace(Launch{argv, env, "", false, {{outPipe[1], 1}, {errPipe[1], 2}}});
    } catch (...) {
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
        throw;
    }
    // While this process held a write end, read would never report the end of the output and the
    // loop would run until the timeout.
    close(outPipe[1]);
    close(errPipe[1]);

    Outcome outcome;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    int open = 2;
    // Both pipes are watched together: reading one to its end first could leave the program stuck
    // writing to the other once that is full.
    while (open > 0) {
        const auto left = std::chrono::duration_cast<milliseconds>(start + timeout - Clock::now()).count();
        if (left <= 0) break;
        if (poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // poll ignores an entry with a negative descriptor, which is how a finished pipe drops
            // out. A hang-up sets revents too, and the read then returns 0.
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
    const auto left = std::chrono::duration_cast<milliseconds>(start + timeout - Clock::now());
    // A pipe still open means time ran out or poll failed, so the program is not waited for and
    // outcome.status keeps its initial value.
    const std::optional<Ended> ended = open == 0 ? process->waitForEnd(std::max(left, milliseconds(0))) : std::nullopt;
    // A death by signal follows the shell's convention: signal 9 gives 137.
    if (ended) outcome.status = ended->exited ? ended->code : 128 + ended->code;
    process.reset();  // a program still running is ended with its group here
    outcome.took = Clock::now() - start;
    return outcome;
}

namespace {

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

}  // namespace

void requireTools(const std::vector<std::pair<std::string, std::string>>& tools)
{
    std::string missing;
    for (const auto& [tool, package] : tools) {
        // Missing tools are gathered first, so a single error names them all.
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
    // The condition is checked before the clock, so it is tried at least once and again after the
    // last sleep. With a timeout of 100 ms, an interval of 40 ms and a quick check, it is asked at
    // about 0, 40, 80 and 120 ms.
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (done()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(interval);
    }
}

void pause(milliseconds time) { std::this_thread::sleep_for(time); }

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

WorkDir::WorkDir()
{
    // mkdtemp replaces the X characters in place, so this must be a writable array; afterwards it
    // holds the real path.
    char pattern[] = "/tmp/vorlapine-e2e-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    path_ = pattern;
}

WorkDir::~WorkDir()
{
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Background::Background(const std::vector<std::string>& argv, const Environment& env, const std::string& logPath)
    : process_(Launch{argv, env, logPath})
{
}

}  // namespace e2e
