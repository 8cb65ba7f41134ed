// The blocks live as long as the process, each a memfd mapped here and one wl_buffer over the
// part of it a window shows. A block the compositor holds (attached, not yet released) is never
// written: frames are drawn only into released ones. Our listeners are on libwayland's default
// queue, which SDL's pump dispatches; SDL's wait wakes on the display's descriptor and
// dispatches them too, but returns only for an event of its own or at its timeout (the game's
// next timer). Everything here runs on the thread that paints.
#include "wayland_present.h"

#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace w32 {

struct WaylandBlock {
    wl_display* display;
    wl_shm_pool* pool;
    wl_buffer* buffer;  // over the part of the block at `offset`, bufferWidth x bufferHeight
    std::size_t offset;
    int bufferWidth;
    int bufferHeight;
    std::uint32_t* pixels;  // null: a free slot
    std::size_t bytes;
    int width;
    int height;
    bool taken;  // a bitmap holds it
    int held;    // frames blitted from it that are neither presented nor dropped yet
    bool shown;  // what a window shows while its pixels are behind it
    bool busy;   // attached: the compositor reads it until it releases it
};

namespace {

using Block = WaylandBlock;

// A window's frame takes one block while it is drawn, one the compositor shows, one it may not
// have released yet, and one for a copy of the window's pixels.
constexpr int MAX_BLOCKS = 6;
Block blocks[MAX_BLOCKS] = {};

wl_display* shmDisplay = nullptr;
wl_shm* shm = nullptr;

// Set once shared memory failed for a bitmap: bitmaps are in ordinary memory from then on.
bool refused = false;

void noteGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && *static_cast<wl_shm**>(data) == nullptr)
        *static_cast<wl_shm**>(data) = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void ignoreRemoval(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener = {noteGlobal, ignoreRemoval};

// wl_shm through a registry of our own, read on a queue of our own so that none of SDL's events
// are dispatched here; the wl_shm then joins the default queue, and so do its pools and buffers.
wl_shm* bindShm(wl_display* display)
{
    wl_event_queue* queue = wl_display_create_queue(display);
    if (queue == nullptr) return nullptr;
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (wrapped == nullptr) {
        wl_event_queue_destroy(queue);
        return nullptr;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    wl_shm* found = nullptr;
    wl_registry* registry = wl_display_get_registry(wrapped);
    wl_registry_add_listener(registry, &registryListener, &found);
    // The second roundtrip takes the formats wl_shm tells of at its bind (every compositor has
    // XRGB8888, ours).
    const bool answered = wl_display_roundtrip_queue(display, queue) >= 0 &&
                          (found == nullptr || wl_display_roundtrip_queue(display, queue) >= 0);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapped);
    if (found != nullptr) {
        if (answered) {
            wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(found), nullptr);
        } else {
            wl_shm_destroy(found);
            found = nullptr;
        }
    }
    wl_event_queue_destroy(queue);
    return found;
}

void noteRelease(void* data, wl_buffer*) { static_cast<Block*>(data)->busy = false; }

const wl_buffer_listener releaseListener = {noteRelease};

void noteFrameDone(void* data, wl_callback* callback, std::uint32_t)
{
    auto* output = static_cast<WaylandOutput*>(data);
    wl_callback_destroy(callback);
    output->callback = nullptr;
    if (frameAsked(&output->watch)) output->seenAgain = true;
}

const wl_callback_listener frameListener = {noteFrameDone};

Block* blockOf(const std::uint32_t* pixels)
{
    if (pixels == nullptr) return nullptr;
    for (Block& block : blocks) {
        if (block.pixels == pixels) return &block;
    }
    return nullptr;
}

bool isFree(const Block& block)
{
    return block.pixels != nullptr && !block.taken && block.held == 0 && !block.shown && !block.busy;
}

void destroyBlock(Block* block)
{
    wl_buffer_destroy(block->buffer);
    wl_shm_pool_destroy(block->pool);
    munmap(block->pixels, block->bytes);
    *block = {};
}

// A new width x height block in a memfd; false when shared memory cannot be had.
bool makeBlock(wl_display* display, int width, int height, Block* block)
{
    if (width <= 0 || height <= 0 || width > INT_MAX / 4 / height) return false;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    const int fd = memfd_create("vorlapine-frame", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* address = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
    // The compositor has its own copy of the descriptor once the request is sent.
    wl_display_flush(display);
    close(fd);
    wl_buffer* buffer = pool != nullptr
                            ? wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888)
                            : nullptr;
    if (buffer == nullptr) {
        if (pool != nullptr) wl_shm_pool_destroy(pool);
        munmap(address, bytes);
        return false;
    }
    *block = {display, pool,  buffer, 0,     width, height, static_cast<std::uint32_t*>(address),
              bytes,   width, height, false, 0,     false,  false};
    wl_buffer_add_listener(buffer, &releaseListener, block);
    return true;
}

// A released block of the size, made when there is none: in an empty slot, or in place of a
// released block of another size (the window was resized). Null when every block is held.
Block* freeBlock(wl_display* display, int width, int height)
{
    for (Block& block : blocks) {
        if (isFree(block) && block.display == display && block.width == width && block.height == height) return &block;
    }
    Block* slot = nullptr;
    for (Block& block : blocks) {
        if (block.pixels == nullptr) {
            slot = &block;
            break;
        }
    }
    if (slot == nullptr) {
        for (Block& block : blocks) {
            if (isFree(block)) {
                destroyBlock(&block);
                slot = &block;
                break;
            }
        }
    }
    if (slot == nullptr || !makeBlock(display, width, height, slot)) return nullptr;
    return slot;
}

Framebuffer pixelsOf(WaylandOutput& output)
{
    return {output.pixels.data(), output.width, output.height, output.width};
}

// The block on the window, all of it damaged, with the next frame asked for.
void commitBlock(WaylandOutput& output, Block* block)
{
    wl_surface* surface = output.surface;
    wl_surface_attach(surface, block->buffer, 0, 0);
    // damage_buffer is wl_surface's from version 4; before it, the surface's own coordinates
    // are the buffer's (SDL keeps the scale at 1 for our windows).
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
        wl_surface_damage_buffer(surface, 0, 0, block->bufferWidth, block->bufferHeight);
    } else {
        wl_surface_damage(surface, 0, 0, block->bufferWidth, block->bufferHeight);
    }
    if (askForFrame(&output.watch, SDL_GetTicks64())) {
        output.callback = wl_surface_frame(surface);
        wl_callback_add_listener(output.callback, &frameListener, &output);
    }
    wl_surface_commit(surface);
    block->busy = true;
    wl_display_flush(output.display);
}

// The block's buffer made over the frame's part of it (a window smaller than the back buffer
// shows its top left part); false when it cannot be.
bool fitBuffer(Block* block, const SharedFrame& frame)
{
    const std::size_t offset =
        (static_cast<std::size_t>(frame.sourceY) * static_cast<std::size_t>(block->width) + frame.sourceX) * 4;
    if (block->offset == offset && block->bufferWidth == frame.width && block->bufferHeight == frame.height)
        return true;
    // Not attached (the block is not busy): the compositor has no use for the old one.
    wl_buffer* buffer = wl_shm_pool_create_buffer(block->pool, static_cast<std::int32_t>(offset), frame.width,
                                                  frame.height, block->width * 4, WL_SHM_FORMAT_XRGB8888);
    if (buffer == nullptr) return false;
    wl_buffer_destroy(block->buffer);
    block->buffer = buffer;
    block->offset = offset;
    block->bufferWidth = frame.width;
    block->bufferHeight = frame.height;
    wl_buffer_add_listener(buffer, &releaseListener, block);
    return true;
}

}  // namespace

bool startWaylandOutput(wl_display* display, wl_surface* surface, int width, int height, WaylandOutput* output)
{
    *output = {};
    if (display == nullptr || surface == nullptr) return false;
    if (shmDisplay != display) {
        if (shmDisplay != nullptr) return false;  // one display per process
        shm = bindShm(display);
        if (shm == nullptr) return false;
        shmDisplay = display;
    }
    // The window's first buffer, made now: without shared memory the window is SDL's.
    if (freeBlock(display, width, height) == nullptr) return false;
    output->display = display;
    output->surface = surface;
    output->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    output->width = width;
    output->height = height;
    return true;
}

void forgetWaylandOutput(WaylandOutput& output)
{
    if (output.callback != nullptr) wl_callback_destroy(output.callback);
    if (output.shown != nullptr) output.shown->shown = false;
    output = {};
}

Framebuffer waylandPixels(WaylandOutput& output, int width, int height)
{
    if (width != output.width || height != output.height) {
        restoreWaylandShown(output);
        output.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        output.width = width;
        output.height = height;
    }
    return pixelsOf(output);
}

std::uint32_t* takeWaylandPixels(const WaylandOutput& output, int width, int height)
{
    if (refused || output.display == nullptr) return nullptr;
    Block* block = freeBlock(output.display, width, height);
    if (block == nullptr) {
        // Every slot held is no failure: ordinary memory does for this frame.
        for (const Block& other : blocks) {
            if (other.pixels == nullptr) refused = true;
        }
        return nullptr;
    }
    block->taken = true;
    return block->pixels;
}

bool giveWaylandPixels(std::uint32_t* pixels)
{
    Block* block = blockOf(pixels);
    if (block == nullptr) return false;
    block->taken = false;
    return true;
}

bool isWaylandPixels(const std::uint32_t* pixels) { return blockOf(pixels) != nullptr; }

bool isWaylandPixelsTaken(const std::uint32_t* pixels)
{
    const Block* block = blockOf(pixels);
    return block != nullptr && block->taken;
}

void holdWaylandFrame(const SharedFrame& frame)
{
    if (Block* block = blockOf(frame.pixels)) ++block->held;
}

bool dropWaylandFrame(const SharedFrame& frame)
{
    Block* block = blockOf(frame.pixels);
    if (block == nullptr) return false;
    if (block->held > 0) --block->held;
    return true;
}

bool presentWaylandFrame(WaylandOutput& output, const SharedFrame& frame)
{
    Block* block = blockOf(frame.pixels);
    if (block == nullptr || output.display == nullptr || block->display != output.display || block->busy) return false;
    // A frame that does not fill the window (a fullscreen one, larger than the back buffer) goes
    // through the window's pixels, black around it.
    const bool fits = frame.pitch == block->width && frame.sourceX >= 0 && frame.sourceY >= 0 &&
                      frame.sourceX + frame.width <= block->width && frame.sourceY + frame.height <= block->height;
    if (!fits || frame.width != output.width || frame.height != output.height || !fitBuffer(block, frame)) return false;
    commitBlock(output, block);
    if (output.shown != nullptr) output.shown->shown = false;
    output.shown = block;
    output.frame = frame;
    block->shown = true;
    output.pending = false;
    dropWaylandFrame(frame);
    return true;
}

void restoreWaylandShown(WaylandOutput& output)
{
    if (output.shown == nullptr) return;
    copySharedFrame(pixelsOf(output), output.frame);
    output.shown->shown = false;
    output.shown = nullptr;
}

void presentWaylandPixels(WaylandOutput& output)
{
    if (output.display == nullptr) return;
    restoreWaylandShown(output);
    Block* block = freeBlock(output.display, output.width, output.height);
    const SharedFrame whole = {
        block != nullptr ? block->pixels : nullptr, output.width, 0, 0, output.width, output.height};
    if (block == nullptr || !fitBuffer(block, whole)) {
        output.pending = true;
        return;
    }
    std::memcpy(block->pixels, output.pixels.data(), block->bytes);
    commitBlock(output, block);
    output.pending = false;
}

int settleWaylandOutput(WaylandOutput& output, std::uint64_t now)
{
    if (output.display == nullptr) return 0;
    if (output.pending) presentWaylandPixels(output);
    if (output.seenAgain) {
        output.seenAgain = false;
        return -1;
    }
    return noticeHidden(&output.watch, now) ? 1 : 0;
}

bool resetWaylandFrames(WaylandOutput& output)
{
    if (output.callback != nullptr) wl_callback_destroy(output.callback);
    output.callback = nullptr;
    const bool wasHidden = output.watch.hidden;
    output.watch = {};
    return wasHidden;
}

}  // namespace w32
