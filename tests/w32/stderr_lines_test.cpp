// The failure lines on stderr: whole where stderr has room, dropped where it has none (a full
// pipe or socket), and never waited for; the description a pipe was handed down with is left
// as it was. Each line is written by a child process whose stderr is the case's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "stderr_lines.h"

namespace {

enum class Kind { pipe, socket, file };

// Two ends: the child's stderr, and ours to read what it wrote.
struct Sink {
    int writer = -1;
    int reader = -1;
};

Sink makeSink(Kind kind)
{
    int ends[2] = {-1, -1};
    switch (kind) {
    case Kind::pipe:
        if (pipe2(ends, O_CLOEXEC) != 0) return {};
        return {ends[1], ends[0]};
    case Kind::socket:
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return {};
        return {ends[0], ends[1]};
    case Kind::file: {
        char name[] = "/tmp/w32-stderr-XXXXXX";
        const int fd = mkostemp(name, O_CLOEXEC);
        unlink(name);
        return {fd, fd};
    }
    }
    return {};
}

// Fills the sink until it takes no more; the bytes it took.
std::size_t fill(const Sink& sink)
{
    const int flags = fcntl(sink.writer, F_GETFL);
    fcntl(sink.writer, F_SETFL, flags | O_NONBLOCK);
    std::size_t taken = 0;
    const std::string page(4096, 'x');
    for (std::size_t size : {page.size(), std::size_t{1}}) {
        ssize_t wrote = 0;
        while ((wrote = write(sink.writer, page.data(), size)) > 0) taken += static_cast<std::size_t>(wrote);
    }
    fcntl(sink.writer, F_SETFL, flags);
    return taken;
}

// What the reader holds now, without waiting for more.
std::string drain(const Sink& sink)
{
    std::string all;
    char buffer[65536];
    if (sink.reader == sink.writer) {
        ssize_t got = 0;
        for (off_t at = 0; (got = pread(sink.reader, buffer, sizeof buffer, at)) > 0; at += got)
            all.append(buffer, static_cast<std::size_t>(got));
        return all;
    }
    pollfd ready = {sink.reader, POLLIN, 0};
    while (poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0) {
        const ssize_t got = read(sink.reader, buffer, sizeof buffer);
        if (got <= 0) break;
        all.append(buffer, static_cast<std::size_t>(got));
    }
    return all;
}

// Writes one failure line from a child whose stderr is the sink's writer, made its own first
// where asked; true when the child ended within a generous bound (else it is killed).
bool writeFromChild(const Sink& sink, bool ownFirst)
{
    const pid_t child = fork();
    if (child == 0) {
        dup2(sink.writer, STDERR_FILENO);
        if (ownFirst) w32::ownStderrNonBlocking();
        w32::writeFailureLine("a line");
        _exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(StderrLines, AreWholeWhereThereIsRoomAndDroppedWhereThereIsNone)
{
    struct Case {
        const char* what;
        Kind kind;
        bool full;
        bool ownFirst;  // as the start-up code does; a pipe of another user's cannot be opened anew
    };
    const Case cases[] = {
        {"a pipe", Kind::pipe, false, true},
        {"a full pipe", Kind::pipe, true, true},
        {"a full pipe, not opened anew", Kind::pipe, true, false},
        {"a socket", Kind::socket, false, true},
        {"a full socket", Kind::socket, true, true},
        {"a file", Kind::file, false, true},
    };
    const std::string line = std::string(program_invocation_short_name) + ": a line\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Sink sink = makeSink(c.kind);
        ASSERT_GE(sink.writer, 0);
        const std::size_t filled = c.full ? fill(sink) : 0;
        const int flagsBefore = fcntl(sink.writer, F_GETFL);
        EXPECT_TRUE(writeFromChild(sink, c.ownFirst)) << "the write waited";
        // The description handed down is whoever started the process's: left as it was.
        EXPECT_EQ(fcntl(sink.writer, F_GETFL), flagsBefore);
        const std::string got = drain(sink);
        EXPECT_EQ(got.size(), filled + (c.full ? 0 : line.size())) << "a line cut short";
        EXPECT_EQ(got.substr(filled), c.full ? "" : line);
        close(sink.writer);
        if (sink.reader != sink.writer) close(sink.reader);
    }
}

}  // namespace
