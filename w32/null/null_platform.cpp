// The platform with no display and no sound: no window can be made, back buffers are plain
// memory, and the event pump only waits. What the API's unit tests and the fuzz targets run on,
// and where a new platform starts: each function here is one it must give.
#include <chrono>
#include <thread>

#include "platform.h"

namespace w32 {

bool platformStart(std::string* failure)
{
    *failure = "no display available (this build has no display back end)";
    return false;
}

std::uint32_t platformCreateWindow(const char*, bool, int, int, int, int, std::string* failure)
{
    *failure = "no display available (this build has no display back end)";
    return 0;
}

void platformDestroyWindow(std::uint32_t) {}

void platformShowWindow(std::uint32_t, bool) {}

bool platformIsFullscreen(std::uint32_t) { return false; }

void platformClientSize(std::uint32_t, int* width, int* height)
{
    *width = 0;
    *height = 0;
}

Framebuffer platformSurface(std::uint32_t) { return {}; }

void platformCatchUpSurface(std::uint32_t) {}

std::uint32_t* platformTakeSharedPixels(std::uint32_t, int, int) { return nullptr; }

bool platformGiveSharedPixels(std::uint32_t*) { return false; }

bool platformIsSharedPixels(const std::uint32_t*) { return false; }

void platformHoldSharedFrame(const SharedFrame&) {}

void platformDropSharedFrame(const SharedFrame&) {}

void platformPresent(std::uint32_t, const SharedFrame&) {}

void platformPumpEvents(int timeoutMs)
{
    if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
}

bool platformAudioOpen() { return false; }

void platformAudioLock() {}

void platformAudioUnlock() {}

}  // namespace w32
