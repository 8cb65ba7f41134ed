// Linked into the game beside its own files, for the soak: when VORLAPINE_GDI_REPORT names a
// file, a thread of its own appends the number of live GDI objects to it once a second. The
// count is an atomic of the Win32 subset, so reading it beside the frame is safe; a frame's own
// objects are alive while it draws, so what is reported is the lowest of fifty readings in that
// second: the count between frames, which a leak would raise.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "w32.h"

namespace {

void reportForever(std::string path)
{
    constexpr int READINGS = 50;
    for (;;) {
        DWORD lowest = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
        for (int i = 1; i < READINGS; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000 / READINGS));
            lowest = std::min(lowest, GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
        }
        if (std::FILE* report = std::fopen(path.c_str(), "a")) {
            std::fprintf(report, "%lu\n", static_cast<unsigned long>(lowest));
            std::fclose(report);
        }
    }
}

[[maybe_unused]] const bool reporting = [] {
    const char* path = std::getenv("VORLAPINE_GDI_REPORT");
    if (path == nullptr || path[0] == '\0') return false;
    std::thread(reportForever, std::string(path)).detach();
    return true;
}();

}  // namespace
