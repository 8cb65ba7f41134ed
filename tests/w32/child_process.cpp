/*
 * Starts a program with posix_spawnp, its stdout and stderr led into two pipes, and hands back the
 * pid with both read ends. The readers poll those descriptors against a deadline, and waitForExit
 * reaps the process and sets pid to -1, which marks a child that is gone for stopChild and later
 * waits. startXvfb builds on the same pieces, with one more pipe for the display number. Reaping
 * leaves out and err open, so output can still be read after the exit.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

// The steady clock keeps timeouts right when the system time is changed.
long long msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

ChildProcess startChild(const std::vector<std::string>& argv, const std::vector<std::string>& unset,
                        const std::vector<std::string>& set)
{
    std::vector<std::string> environment;
    // Inherited entries named in unset or set are left out before set is appended, so no name
    // appears twice and set wins when both lists name it. With set {"A=1"}, an inherited "A=0" is
    // dropped because both names end at '=' as "A".
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool drop = false;
        for (const std::string& gone : unset) drop = drop || gone == name;
        for (const std::string& given : set) drop = drop || given.substr(0, given.find('=')) == name;
        if (!drop) environment.push_back(text);
    }
    environment.insert(environment.end(), set.begin(), set.end());
    // envp and args point into the strings of environment and arguments, so neither vector may
    // change between here and the spawn.
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments = argv;
    std::vector<char*> args;
    for (std::string& argument : arguments) args.push_back(argument.data());
    args.push_back(nullptr);

    int out[2];
    int err[2];
    // Close-on-exec keeps these ends out of other programs started later; a write end held there
    // would delay the reader's end of file.
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return {};
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The duplicates on 1 and 2 survive the exec, while the original descriptors close themselves.
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    posix_spawn_file_actions_adddup2(&files, err[1], 2);
    ChildProcess child;
    pid_t pid = -1;
    // argv needs at least one element, since args[0] is the program to look up. The call returns
    // an error number instead of setting errno.
    const int failed = posix_spawnp(&pid, args[0], &files, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    // The parent must drop its write ends, or reads would never meet the end of the output once
    // the child has exited.
    close(out[1]);
    close(err[1]);
    if (failed != 0) {
        close(out[0]);
        close(err[0]);
        return {};
    }
    child.pid = pid;
    child.out = out[0];
    child.err = err[0];
    return child;
}

bool waitForText(int fd, const std::string& text, int timeoutMs, std::string* seen)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // The search covers all of *seen, so text split between two reads is found, and so is text
        // left there by an earlier call.
        if (seen->find(text) != std::string::npos) return true;
        const long long left = timeoutMs - msSince(start);
        if (left <= 0) return false;
        pollfd ready = {fd, POLLIN, 0};
        // A timeout or failed poll goes back to the top, where the remaining time decides.
        if (poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return seen->find(text) != std::string::npos;
        seen->append(buffer, static_cast<std::size_t>(got));
    }
}

std::string readRest(int fd, int timeoutMs)
{
    std::string all;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const long long left = timeoutMs - msSince(start);
        if (left <= 0) return all;
        pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return all;
        all.append(buffer, static_cast<std::size_t>(got));
    }
}

int waitForExit(ChildProcess& child, int timeoutMs)
{
    if (child.pid <= 0) return -1;
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    for (;;) {
        // WNOHANG gives 0 while the child still runs, so the loop looks again every 5 ms until the
        // deadline.
        const pid_t done = waitpid(child.pid, &status, WNOHANG);
        if (done == child.pid) break;
        if (done < 0 || msSince(start) > timeoutMs) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            child.pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Once reaped, the pid may be given to another process, so it must not be signalled again.
    child.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool inPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string dirs = path;
    std::size_t from = 0;
    while (from <= dirs.size()) {
        // The last directory has no ':' after it, so its end is the string's size. For
        // "/bin:/usr/bin", to is 4, then 13, and from becomes 14, which ends the loop.
        const std::size_t to = std::min(dirs.find(':', from), dirs.size());
        const std::string candidate = dirs.substr(from, to - from) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        from = to + 1;
    }
    return false;
}

ChildProcess startXvfb(const std::string& screen, std::string* display, std::string* failure)
{
    // Made without close-on-exec, because Xvfb must inherit the write end under the number passed
    // to -displayfd.
    int ready[2];
    if (pipe(ready) != 0) {
        *failure = "no pipe for Xvfb's display number";
        return {};
    }
    // Xvfb picks a free display and writes its number once it takes connections.
    ChildProcess server = startChild(
        {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
    // With this copy closed, a server that dies early ends the pipe, and the wait below stops
    // before its 10 seconds are over.
    close(ready[1]);
    std::string number;
    // The newline shows that the number is complete: "99\n" becomes the display ":99".
    const bool told = server.pid > 0 && waitForText(ready[0], "\n", 10000, &number);
    close(ready[0]);
    if (!told) {
        *failure = "Xvfb did not start: " + (server.pid > 0 ? readRest(server.err, 100) : std::string("no process"));
        stopChild(server);
        return {};
    }
    number.resize(number.find('\n'));
    *display = ":" + number;
    return server;
}

void stopChild(ChildProcess& child)
{
    // This makes a second stop, or one after a failed start, do nothing. A child that outlives
    // SIGTERM by 5 seconds is killed by waitForExit.
    if (child.pid <= 0) return;
    kill(child.pid, SIGTERM);
    waitForExit(child, 5000);
}
