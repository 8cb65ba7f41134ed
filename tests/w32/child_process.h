// Starting a test program as a child process, reading what it prints and waiting for its end.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

struct ChildProcess {
    pid_t pid = -1;
    int out = -1;  // the child's stdout, read end
    int err = -1;  // the child's stderr, read end
};

// Runs argv[0] (searched in PATH when it has no '/') with this process's environment,
// less the variables in `unset` and with the "NAME=value" entries of `set`.
// pid stays -1 when it cannot start.
ChildProcess startChild(const std::vector<std::string>& argv, const std::vector<std::string>& unset = {},
                        const std::vector<std::string>& set = {});
// Reads from fd until `text` has appeared or timeoutMs passed; all that was read goes to *seen.
bool waitForText(int fd, const std::string& text, int timeoutMs, std::string* seen);
// Everything fd still delivers until its end, waiting at most timeoutMs.
std::string readRest(int fd, int timeoutMs);
// The child's exit code, or -1 after timeoutMs (then it is killed) or when a signal ended it.
int waitForExit(ChildProcess& child, int timeoutMs);
// Whether an executable of that name is in PATH.
bool inPath(const std::string& name);
// A private Xvfb with one screen of the given geometry ("1024x768x24"), started and ready; its
// display name (":N") goes to *display. pid -1 when it did not start, with the cause in *failure.
ChildProcess startXvfb(const std::string& screen, std::string* display, std::string* failure);
// Ends a child started here (SIGTERM, then its exit awaited) if it is running.
void stopChild(ChildProcess& child);
