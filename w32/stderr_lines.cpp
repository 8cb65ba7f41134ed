// The failure lines' writer: one write a line, never waited for, and the end of the game with one.
#include "stderr_lines.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace w32 {
namespace {

bool blocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) == 0;
}

void writeParts(iovec* parts, int count)
{
    struct stat file {};
    if (fstat(STDERR_FILENO, &file) != 0) return;
    if (S_ISSOCK(file.st_mode)) {
        // A socket (the journal's, say) cannot be opened anew; each send can be told not to wait.
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = static_cast<std::size_t>(count);
        [[maybe_unused]] const ssize_t sent = sendmsg(STDERR_FILENO, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
        return;
    }
    if (!S_ISREG(file.st_mode) && blocking(STDERR_FILENO)) {
        // A pipe that could not be opened anew (another user's), or a terminal: written only while
        // it has room, which on a pipe is a page or more.
        pollfd room = {STDERR_FILENO, POLLOUT, 0};
        if (poll(&room, 1, 0) != 1 || (room.revents & POLLOUT) == 0) return;
    }
    [[maybe_unused]] const ssize_t written = writev(STDERR_FILENO, parts, count);
}

}  // namespace

void ownStderrNonBlocking()
{
    struct stat file {};
    if (fstat(STDERR_FILENO, &file) != 0 || !S_ISFIFO(file.st_mode) || !blocking(STDERR_FILENO)) return;
    // Fails where nobody reads the pipe (ENXIO) and where it is not ours to open: the lines of
    // writeStderrLine then look for room first.
    const int own = open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (own < 0) return;
    struct stat opened {};
    if (fstat(own, &opened) == 0 && opened.st_dev == file.st_dev && opened.st_ino == file.st_ino)
        dup2(own, STDERR_FILENO);
    close(own);
}

void writeStderrLine(const char* line, std::size_t length)
{
    iovec part = {const_cast<char*>(line), length};
    writeParts(&part, 1);
}

void writeFailureLine(const char* what)
{
    iovec parts[] = {{program_invocation_short_name, std::strlen(program_invocation_short_name)},
                     {const_cast<char*>(": "), 2},
                     {const_cast<char*>(what), std::strlen(what)},
                     {const_cast<char*>("\n"), 1}};
    writeParts(parts, 4);
}

void endWithFailureLine(const char* what)
{
    std::fflush(nullptr);
    writeFailureLine(what);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace w32
