// Started by the module path tests with the subset's own start-up code: writes what
// GetModuleFileNameA gives to the file named by W32_PROBE_OUT, after first waiting, when
// W32_PROBE_WAIT names a file, until that file exists (so the test can replace or delete
// this program while it runs; the file W32_PROBE_OUT.waiting tells it when).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "w32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const char* outPath = std::getenv("W32_PROBE_OUT");
    if (outPath == nullptr) return 2;
    if (const char* wait = std::getenv("W32_PROBE_WAIT")) {
        // Started, its path resolved: the test may now replace or delete the file.
        std::FILE* waiting = std::fopen((std::string(outPath) + ".waiting").c_str(), "w");
        if (waiting != nullptr) std::fclose(waiting);
        for (int i = 0; i < 1000 && access(wait, F_OK) != 0; ++i) usleep(10000);
    }
    char path[1024];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    const std::string partial = std::string(outPath) + ".part";
    std::FILE* out = std::fopen(partial.c_str(), "w");
    if (out == nullptr) return 3;
    std::fprintf(out, "%s", length == 0 ? "(none)" : path);
    std::fclose(out);
    return std::rename(partial.c_str(), outPath) == 0 ? 0 : 4;
}
