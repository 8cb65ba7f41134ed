// The process's start-up code: starts the host, calls the program's WinMain and ends the
// process with its result.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host_sdl.h"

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
    // and no SDL shutdown may run under them, so the process ends at once, streams flushed.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
