// Room for the display's start (the address space, descriptors), and a window surface memory lacks.
#include "shortages.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform.h"

namespace w32 {
namespace {

// What SDL's start takes on X11, measured from the first address-space limit at which the
// libraries load: about 0.5 MB, and Xlib dies below that; four times it leaves room for a
// display or a locale that wants more.
constexpr std::size_t START_ROOM = 2 * 1024 * 1024;

}  // namespace

std::string startRoomShortage()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
    // A reservation that touches nothing, given back at once: it counts against the limit alone.
    void* room = mmap(nullptr, START_ROOM, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room != MAP_FAILED) {
        munmap(room, START_ROOM);
        return {};
    }
    char reason[96];
    std::snprintf(reason, sizeof reason, "out of memory (the address space is limited to %.1f MB)",
                  static_cast<double>(limit.rlim_cur) / 1e6);
    return reason;
}

std::string descriptorShortage()
{
    // The X connections take a descriptor each; two free ones are the least a display needs.
    const int first = dup(STDERR_FILENO);
    const int second = first < 0 ? -1 : dup(STDERR_FILENO);
    const int error = errno;
    if (second >= 0) close(second);
    if (first >= 0) close(first);
    if (second >= 0 || error != EMFILE) return {};
    std::string reason = std::strerror(EMFILE);
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        reason += " (at most " + std::to_string(limit.rlim_cur) + " descriptors)";
    }
    return reason;
}

bool noteSurfaceShortage(SDL_Window* window)
{
    // SDL_OutOfMemory's words.
    if (std::strcmp(SDL_GetError(), "Out of memory") != 0) return false;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    userFrameShortage("window surface", static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return true;
}

}  // namespace w32
