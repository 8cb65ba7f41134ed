// The process's start-up code: makes the standard descriptors safe and learns the program's
// path, starts the host, calls the program's WinMain and ends the process with its result.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "internal.h"

namespace {

// Run by the C library before every other constructor of the program and before main, with
// main's own arguments. A standard descriptor that was closed at exec would be handed to the
// next file opened (the X connection, say), and whatever a library then writes to stderr
// would land in that file; /dev/null takes the place instead.
__attribute__((constructor(101))) void startProcess(int argc, char** argv, char**)
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        // The lowest free descriptor is taken, so this fills exactly the gap.
        if (opened != fd && opened >= 0) close(opened);
    }
    w32::kernelStart(argc > 0 ? argv[0] : nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    // Whether there is a display is WinMain's to learn: CreateWindowExA returns null without one.
    w32::hostStart();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    const int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
    // Timed actions may still sleep or play a sound on their own threads. No static destructor
    // and no platform shutdown may run under them, so the process ends at once, streams flushed.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
