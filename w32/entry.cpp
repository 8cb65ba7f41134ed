// The process's start-up code: makes the standard descriptors safe and learns the program's
// path, starts the platform, calls the program's WinMain and ends the process with its result, or
// with one line when memory runs out.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "internal.h"
#include "out_of_memory.h"
#include "stderr_lines.h"

namespace {

// Memory that ran out where nothing can go on without it (a std::bad_alloc that nobody catches,
// on any thread, or none at all when even the exception could not be had) ends the game with
// one line and exit code 1 instead of an abort. Any other end stays the C++ run time's.
std::terminate_handler runTimeTermination = nullptr;

bool memoryIsShort()
{
    if (const std::exception_ptr thrown = std::current_exception()) {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::bad_alloc&) {
            return true;
        } catch (...) {
            return false;
        }
    }
    // No exception: the run time could not even make one, unless memory is to be had after all.
    void* volatile room = std::malloc(64 * 1024);  // volatile: the compiler may not drop the try
    const bool none = room == nullptr;
    std::free(room);
    return none;
}

[[noreturn]] void onTerminate()
{
    if (memoryIsShort()) w32::endOutOfMemory(false, {nullptr, 0});
    if (runTimeTermination != nullptr) runTimeTermination();
    std::abort();
}

// Run by the C library before every other constructor of the program and before main, with
// main's own arguments. A standard descriptor that was closed at exec would be handed to the
// next file opened (the X connection, say), and whatever a library then writes to stderr
// would land in that file; /dev/null takes the place instead. A stderr that is a pipe becomes
// the process's own, never waited for (stderr_lines.h).
__attribute__((constructor(101))) void startProcess(int argc, char** argv, char**)
{
    runTimeTermination = std::set_terminate(onTerminate);
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        // The lowest free descriptor is taken, so this fills exactly the gap.
        if (opened != fd && opened >= 0) close(opened);
    }
    w32::ownStderrNonBlocking();
    w32::kernelStart(argc > 0 ? argv[0] : nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    // Whether there is a display is WinMain's to learn: CreateWindowExA returns null without one.
    w32::startPlatform();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    const int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
    w32::kernelEnd();
    // Timed actions may still sleep or play a sound on their own threads. No static destructor
    // and no platform shutdown may run under them, so the process ends at once, streams flushed.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
