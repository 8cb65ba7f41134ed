// Starting programs, reading and waiting for them, and the folders and files of a test.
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

#include "tools.h"

// Programs are started by one function that turns a Launch into posix_spawn's file actions and
// attributes; a Process wraps the pid it returns and owns our ends of the pipes. How the program
// ended is stored once, when it is collected, and from then on its number is no longer signalled
// or waited for. Pipes are drained by one poll loop, which the reading methods share with
// different end conditions. A run to the end joins these steps: start, read until both pipes end,
// collect, end the group. Timeouts are measured on the steady clock from the start of each call.
extern char** environ;

namespace testkit {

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
    for (char** entry = environ; env.inherited && *entry != nullptr; ++entry) result.emplace_back(*entry);
    // In order, so that the last change of a name wins.
    for (const auto& change : env.changes) {
        // The "=" belongs to the prefix, so that a change of PATH leaves PATH_EXTRA=1 alone.
        const std::string prefix = change.first + "=";
        std::erase_if(result, [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; });
        if (change.second) result.push_back(prefix + *change.second);
    }
    return result;
}

// The pointers lead into the strings' own buffers: adding to the vector or changing a string
// afterwards may leave them dangling.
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
    // Copies, since posix_spawn takes pointers to writable characters and the launch is const.
    // They must live until the call below has returned.
    std::vector<std::string> args = launch.argv;
    std::vector<std::string> envStrings = environmentWith(launch.environment);
    std::vector<char*> argp = pointers(args);
    std::vector<char*> envp = pointers(envStrings);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The file actions run in the new process in the order they are added here.
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    if (!launch.log.empty()) {
        // Emptied once at the start; after that each write goes to the end of the file, even when
        // something else writes to it as well.
        posix_spawn_file_actions_addopen(&files, 1, launch.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
        if (launch.closeStderr) {
            posix_spawn_file_actions_addclose(&files, 2);
        } else {
            posix_spawn_file_actions_adddup2(&files, 1, 2);
        }
    }
    int firstFree = 3;
    for (const auto& [ours, its] : launch.descriptors) {
        posix_spawn_file_actions_adddup2(&files, ours, its);
        // One past the highest number handed out: with (7, 3) it becomes 4, and everything from 4
        // up is closed, our 7 included.
        firstFree = std::max(firstFree, its + 1);
    }
    posix_spawn_file_actions_addclosefrom_np(&files, firstFree);
    // Added after the log is opened, so a relative log path is taken from our folder and not from
    // the new one.
    if (!launch.directory.empty()) posix_spawn_file_actions_addchdir_np(&files, launch.directory.c_str());

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // A signal we ignore would stay ignored across exec, and the program could then not be ended
    // by SIGTERM, for one.
    for (int number : {SIGPIPE, SIGTERM, SIGINT}) sigaddset(&defaults, number);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (launch.ownGroup) {
        // Group 0 means a new group with the program's own pid as its number; endGroup() counts on
        // that when it signals -pid.
        posix_spawnattr_setpgroup(&attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes, flags);

    pid_t pid = 0;
    // posix_spawnp searches the PATH of our own environment, not the one in `envp`. Both calls
    // return the error number and do not set errno.
    const int failed = launch.program.empty()
                           ? posix_spawnp(&pid, argp[0], &files, &attributes, argp.data(), envp.data())
                           : posix_spawn(&pid, launch.program.c_str(), &files, &attributes, argp.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    const std::string& file = launch.program.empty() ? args[0] : launch.program;
    // A tool looked up on PATH and not there: the test fails saying what to install.
    if (failed == ENOENT && file.find('/') == std::string::npos) throw std::runtime_error(missingTools({file}));
    if (failed != 0) throw std::runtime_error("cannot start " + file + ": " + std::strerror(failed));
    return pid;
}

std::string describe(const Ended& ended)
{
    return (ended.exited ? "exit code " : "killed by signal ") + std::to_string(ended.code);
}

std::string describe(const std::optional<Ended>& ended) { return ended ? describe(*ended) : "still running"; }

namespace {

Ended endedOf(int status)
{
    // A program killed by SIGKILL gives {false, 9}, one that called exit(3) gives {true, 3}.
    if (WIFSIGNALED(status)) return {false, WTERMSIG(status)};
    return {true, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace

namespace {

void closeAll(std::initializer_list<int> fds)
{
    for (int fd : fds) {
        // Negative numbers stand for ends never opened or already closed.
        if (fd >= 0) close(fd);
    }
}

}  // namespace

// Without pipes this is a plain spawn. With them the write ends become the program's 1 and 2, and
// the read ends stay here for read().
Process::Process(const Launch& launch) : log_(launch.log)
{
    if (!launch.pipes) {
        pid_ = spawn(launch);
        return;
    }
    if (!launch.log.empty()) throw std::invalid_argument("spawn: a log and pipes both");
    // Set to -1 so that the cleanup below is right even when the first pipe2 failed and filled in
    // nothing.
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    // Close-on-exec keeps these ends out of other programs; the copies that dup2 makes as 1 and 2
    // do not have the flag and stay open.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        // Kept before the closing, which may change errno.
        const int error = errno;
        closeAll({out[0], out[1], err[0], err[1]});
        throw std::runtime_error("pipe: " + std::string(std::strerror(error)));
    }
    Launch started = launch;
    started.descriptors.insert(started.descriptors.begin(), {{out[1], 1}, {err[1], 2}});
    try {
        pid_ = spawn(started);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the four ends are closed
        // here.
        closeAll({out[0], out[1], err[0], err[1]});
        throw;
    }
    // Our copies of the write ends must go, or the pipes would never come to their end while we
    // hold them.
    closeAll({out[1], err[1]});
    pipes_[0] = out[0];
    pipes_[1] = err[0];
}

Process::~Process()
{
    if (!ended_) endGroup();
    closeAll({pipes_[0], pipes_[1]});
}

bool Process::running() const
{
    if (ended_) return false;
    // WNOWAIT: an ended leader stays a zombie, so its group can still be ended by its number.
    siginfo_t info{};
    // When nothing has ended yet, waitid succeeds too and leaves si_pid at 0; that is the running
    // case.
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Collects the process, after which its pid may be given to another. A timeout of 0 still asks
// once.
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
            // The sleeps go 100, 200, 400, 800, 1600, 3200 and then 5000 microseconds, each cut to
            // the time left.
            std::this_thread::sleep_for(std::min<Clock::duration>(interval, deadline - now));
            interval = std::min(interval * 2, std::chrono::microseconds(5000));
        }
    }
    return ended_;
}

void Process::signal(int number) const
{
    // Once collected, the number may belong to a stranger, so nothing is sent.
    if (!ended_) kill(pid_, number);
}

void Process::endGroup()
{
    if (ended_) return;
    // The kill comes before the collecting: until waitpid takes the leader, its number cannot be
    // reused and the group is surely ours.
    kill(-pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ended_ = endedOf(status);
}

std::string Process::output() const { return log_.empty() ? std::string() : readFile(log_); }

// `done` is asked before each round, so a condition that holds already gives true even with no
// time left or all sources closed.
bool readFrom(const std::vector<Reading>& sources, const std::function<bool()>& done, milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (done()) return true;
        std::vector<pollfd> fds;
        std::vector<const Reading*> open;
        for (const Reading& source : sources) {
            // The list is built anew each round, because a source closed in the last one is now
            // -1.
            if (*source.fd < 0) continue;
            fds.push_back({*source.fd, POLLIN, 0});
            open.push_back(&source);
        }
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (fds.empty() || left <= 0) return false;
        // An interrupted poll leaves every revents at 0, so the loop below reads nothing and the
        // next round works out the time left again.
        if (poll(fds.data(), fds.size(), static_cast<int>(left)) < 0 && errno != EINTR) return false;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // Any event leads to a read, a hang-up included: what is left in the pipe comes first,
            // and then a read of 0 bytes marks the end.
            if (fds[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                open[i]->into->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[i].fd);
                *open[i]->fd = -1;
            }
        }
    }
}

bool Process::read(const std::function<bool()>& done, milliseconds timeout)
{
    // The addresses of the pipe numbers are passed, so an end closed by readFrom shows up here as
    // -1 and the destructor does not close it twice.
    return readFrom({{&pipes_[0], &out_}, {&pipes_[1], &err_}}, done, timeout);
}

bool Process::readUntil(const std::string& text, milliseconds timeout)
{
    // The whole output so far is searched, so a text split over two reads is found, and so is one
    // that came in an earlier call.
    return read([&] { return out_.find(text) != std::string::npos; }, timeout);
}

bool Process::readToEnd(milliseconds timeout)
{
    return read([&] { return pipes_[0] < 0 && pipes_[1] < 0; }, timeout);
}

Outcome run(const std::vector<std::string>& argv, const Environment& env, milliseconds timeout)
{
    const auto start = Clock::now();
    Launch launch{argv, env};
    launch.pipes = true;
    Process process(launch);
    Outcome outcome;
    // False as long as anything holds a write end, even a child left behind by a program that has
    // ended itself; the status then stays -1.
    const bool closed = process.readToEnd(timeout);
    const auto left = std::chrono::duration_cast<milliseconds>(start + timeout - Clock::now());
    // The timeout covers reading and collecting together. What is left may be below zero and is
    // raised to 0, which still asks once.
    const std::optional<Ended> ended = closed ? process.waitForEnd(std::max(left, milliseconds(0))) : std::nullopt;
    // Killed by signal 9 gives 137, as a shell reports it.
    if (ended) outcome.status = ended->exited ? ended->code : 128 + ended->code;
    process.endGroup();  // a program still running is ended with its group here
    outcome.out = process.out();
    outcome.err = process.err();
    outcome.took = Clock::now() - start;
    return outcome;
}

// Asked at least once, and again after the last sleep, so the wait can outlast `timeout` by up to
// one interval and the time `done` takes.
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

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

WorkDir::WorkDir()
{
    // A writable array, since mkdtemp puts the name it chose in place of the X's. The folder is
    // open to its owner alone.
    char pattern[] = "/tmp/vorlapine-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    path_ = pattern;
}

WorkDir::~WorkDir()
{
    std::error_code ignored;
    // With an error code remove_all reports its failure there and throws nothing out of the
    // destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::string preloadable(const WorkDir& dir, const std::string& library)
{
    const auto separator = [](char c) { return c == ' ' || c == ':'; };
    if (std::any_of(dir.path().begin(), dir.path().end(), separator))
        throw std::logic_error("a work folder with a blank or a colon: " + dir.path());
    std::string name = std::filesystem::path(library).filename().string();
    // "lib odd.so" becomes "preload-lib_odd.so". The link may not exist yet: a second library of
    // the same name in this folder makes create_symlink throw.
    std::replace_if(name.begin(), name.end(), separator, '_');
    const std::string link = dir.file("preload-" + name);
    std::filesystem::create_symlink(library, link);
    return link;
}

// The third member of Launch is the log. The process keeps the default of a group of its own,
// which its destructor ends.
Background::Background(const std::vector<std::string>& argv, const Environment& env, const std::string& logPath)
    : process_(Launch{argv, env, logPath})
{
}

}  // namespace testkit
