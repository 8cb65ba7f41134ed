// Runs a command and reports the end of every process below it, also of those whose parent
// ended first (a relaunched game is the old game's child, not ours). One line each, written
// at once: "PID started" for the command itself, then "PID exited CODE" or "PID killed SIGNAL".
// Returns when no process below it is left.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "processes.h"

namespace {

void report(int fd, const char* line)
{
    // One write per line, so a reader never sees half of one.
    const ssize_t ignored = write(fd, line, std::strlen(line));
    (void)ignored;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s REPORT-FILE COMMAND [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0) {
        std::fprintf(stderr, "reaper: cannot write %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::fprintf(stderr, "reaper: PR_SET_CHILD_SUBREAPER: %s\n", std::strerror(errno));
        return 2;
    }
    pid_t child = 0;
    try {
        // In our process group, so that ending the group ends every instance too.
        testkit::Launch command{std::vector<std::string>(argv + 2, argv + argc)};
        command.ownGroup = false;
        child = testkit::spawn(command);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "reaper: %s\n", error.what());
        return 2;
    }
    char line[64];
    std::snprintf(line, sizeof line, "%d started\n", static_cast<int>(child));
    report(out, line);
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(-1, &status, 0);
        if (ended < 0) {
            if (errno == EINTR) continue;
            break;  // ECHILD: nothing below us is left
        }
        if (WIFEXITED(status)) {
            std::snprintf(line, sizeof line, "%d exited %d\n", static_cast<int>(ended), WEXITSTATUS(status));
        } else {
            std::snprintf(line, sizeof line, "%d killed %d\n", static_cast<int>(ended), WTERMSIG(status));
        }
        report(out, line);
    }
    close(out);
    return 0;
}
