// The test platform: no display, every window's back buffers shared.
#include "shared_platform.h"

#include <memory>
#include <vector>

namespace shared_platform {
namespace {

struct Block {
    std::unique_ptr<std::uint32_t[]> pixels;
    bool taken;
};
std::vector<Block> blocks;
Log current;

// Matches only a block's first address, so a pointer into the middle of a buffer is not found. The
// result points into the vector and holds only until the next buffer is added.
Block* blockOf(const std::uint32_t* pixels)
{
    for (Block& block : blocks) {
        if (block.pixels.get() == pixels) return &block;
    }
    return nullptr;
}

}  // namespace

Log& log() { return current; }

// Clears the counts and the recorded frame but not the blocks, so buffers handed out earlier are
// still recognised as shared.
void reset() { current = {}; }

}  // namespace shared_platform

namespace w32 {

using shared_platform::log;

bool platformStart(std::string* failure)
{
    *failure = "no display in the GDI tests";
    return false;
}
std::uint32_t platformCreateWindow(const char*, bool, int, int, int, int, std::string* failure)
{
    *failure = "no windows on this test platform";
    return 0;
}
void platformDestroyWindow(std::uint32_t) {}
void platformShowWindow(std::uint32_t, bool) {}
bool platformIsFullscreen(std::uint32_t) { return false; }
void platformClientSize(std::uint32_t, int* width, int* height) { *width = *height = 0; }
Framebuffer platformSurface(std::uint32_t) { return {}; }
void platformCatchUpSurface(std::uint32_t) { ++log().catchUps; }

std::uint32_t* platformTakeSharedPixels(std::uint32_t, int width, int height)
{
    ++log().taken;
    // Each call adds a fresh, zero-filled block, even when an earlier one has been given back.
    // Growing the vector moves the owning pointers and not the arrays, so pixel addresses already
    // handed out stay valid.
    shared_platform::blocks.push_back(
        {std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)), true});
    return shared_platform::blocks.back().pixels.get();
}

bool platformGiveSharedPixels(std::uint32_t* pixels)
{
    shared_platform::Block* block = shared_platform::blockOf(pixels);
    if (block == nullptr) return false;
    // The block stays in the list with its memory, so giving it back again also returns true.
    block->taken = false;
    return true;
}

// True for a block already given back as well, since `taken` is not looked at.
bool platformIsSharedPixels(const std::uint32_t* pixels) { return shared_platform::blockOf(pixels) != nullptr; }
void platformHoldSharedFrame(const SharedFrame&) { ++log().holds; }
void platformDropSharedFrame(const SharedFrame&) { ++log().drops; }

void platformPresent(std::uint32_t, const SharedFrame& frame)
{
    ++log().presents;
    log().presented = frame;
}

void platformPumpEvents(int) {}
bool platformAudioOpen() { return false; }
void platformAudioLock() {}
void platformAudioUnlock() {}

}  // namespace w32
