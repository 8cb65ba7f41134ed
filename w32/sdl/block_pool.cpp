// The books of the shared blocks.
#include "block_pool.h"

namespace w32 {

int blockIndexOf(const BlockPool& pool, const std::uint32_t* pixels)
{
    // An empty slot also has null pixels, so without this check null would match the first empty
    // slot.
    if (pixels == nullptr) return NO_BLOCK;
    for (int i = 0; i < MAX_SHARED_BLOCKS; ++i) {
        if (pool.block[i].pixels == pixels) return i;
    }
    return NO_BLOCK;
}

bool isFreeBlock(const SharedBlock& block)
{
    // An empty slot is not free: emptySlot finds those.
    return block.pixels != nullptr && !block.taken && block.held == 0 && !block.shown && !block.busy;
}

int freeBlockOfSize(const BlockPool& pool, int width, int height)
{
    for (int i = 0; i < pool.capacity; ++i) {
        const SharedBlock& block = pool.block[i];
        if (isFreeBlock(block) && block.width == width && block.height == height) return i;
    }
    return NO_BLOCK;
}

int emptySlot(const BlockPool& pool)
{
    // Slots from capacity up are never offered, though blockIndexOf searches them too.
    for (int i = 0; i < pool.capacity; ++i) {
        if (pool.block[i].pixels == nullptr) return i;
    }
    return NO_BLOCK;
}

int anyFreeBlock(const BlockPool& pool)
{
    for (int i = 0; i < pool.capacity; ++i) {
        if (isFreeBlock(pool.block[i])) return i;
    }
    return NO_BLOCK;
}

bool giveBlock(BlockPool& pool, const std::uint32_t* pixels)
{
    const int i = blockIndexOf(pool, pixels);
    if (i == NO_BLOCK) return false;
    // Only this mark goes: a block still held, shown or busy stays out of use.
    pool.block[i].taken = false;
    return true;
}

bool isBlockTaken(const BlockPool& pool, const std::uint32_t* pixels)
{
    const int i = blockIndexOf(pool, pixels);
    return i != NO_BLOCK && pool.block[i].taken;
}

void holdBlock(BlockPool& pool, const SharedFrame& frame)
{
    const int i = blockIndexOf(pool, frame.pixels);
    // A count, not a flag: after two holds, one drop leaves held at 1 and the block unavailable.
    if (i != NO_BLOCK) ++pool.block[i].held;
}

void dropBlock(BlockPool& pool, const SharedFrame& frame)
{
    const int i = blockIndexOf(pool, frame.pixels);
    // Below zero, a later hold would bring -1 back to 0 and the block would look free while a
    // frame needs it.
    if (i != NO_BLOCK && pool.block[i].held > 0) --pool.block[i].held;
}

void showBlock(BlockPool& pool, ShownFrame* shown, int block, const SharedFrame& frame)
{
    // Cleared before the new mark is set: when both are the same block, the other order would
    // leave it unmarked.
    if (shown->block != NO_BLOCK) pool.block[shown->block].shown = false;
    *shown = {block, frame};
    pool.block[block].shown = true;
}

void restoreShown(BlockPool& pool, ShownFrame* shown, const Framebuffer& pixels)
{
    if (shown->block == NO_BLOCK) return;
    // The copy comes first, since forgetShown resets the frame it reads from.
    if (pixels.pixels != nullptr) copySharedFrame(pixels, shown->frame);
    forgetShown(pool, shown);
}

void forgetShown(BlockPool& pool, ShownFrame* shown)
{
    if (shown->block != NO_BLOCK) pool.block[shown->block].shown = false;
    *shown = NOTHING_SHOWN;
}

}  // namespace w32
