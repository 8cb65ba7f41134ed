// Frames on Wayland from shared memory (wl_shm) of our own, on the window's surface: attached,
// damaged and committed with a frame callback asked for. A block the compositor holds (attached,
// not yet released) is never written: frames are drawn only into released ones. At an output
// scale above 1 the pixels are enlarged into a buffer of that scale; fullscreen, the compositor
// scales the picture (wp_viewporter). Everything here runs on the thread that paints.
#include <SDL.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "viewporter-client-protocol.h"
#include "wayland/display.h"
#include "wayland/scaling.h"

namespace w32 {
namespace {

void noteRelease(void* data, wl_buffer*) { static_cast<SharedBlock*>(data)->busy = false; }

const wl_buffer_listener releaseListener = {noteRelease};

void noteFrameDone(void* data, wl_callback* callback, std::uint32_t)
{
    auto* window = static_cast<WaylandWindow*>(data);
    wl_callback_destroy(callback);
    window->callback = nullptr;
    if (frameAsked(&window->watch)) window->seenAgain = true;
}

const wl_callback_listener frameListener = {noteFrameDone};

void destroyBlock(WaylandDisplay& display, int slot)
{
    WaylandBuffer& buffer = display.buffers[slot];
    wl_buffer_destroy(buffer.buffer);
    wl_shm_pool_destroy(buffer.pool);
    munmap(display.blocks->block[slot].pixels, buffer.bytes);
    buffer = {};
    display.blocks->block[slot] = {};
}

// A file of no name to share with the compositor: a memfd, else (a kernel or a sandbox that
// refuses memfds) an unnamed file in the runtime folder, which is memory too. -1 when neither.
int sharedFile()
{
    const int fd = memfd_create("vorlapine-frame", MFD_CLOEXEC);
    if (fd >= 0) return fd;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') return -1;
    return open(runtime, O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
}

// A new width x height block in shared memory at the slot; false when shared memory cannot be had.
bool makeBlock(WaylandDisplay& display, int slot, int width, int height)
{
    if (width <= 0 || height <= 0 || width > INT_MAX / 4 / height) return false;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    const int fd = sharedFile();
    if (fd < 0) return false;
    void* address = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(display.shm, fd, static_cast<std::int32_t>(bytes));
    // The compositor has its own copy of the descriptor once the request is sent.
    flushWayland(display);
    close(fd);
    wl_buffer* buffer = pool != nullptr
                            ? wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888)
                            : nullptr;
    if (buffer == nullptr) {
        if (pool != nullptr) wl_shm_pool_destroy(pool);
        munmap(address, bytes);
        return false;
    }
    SharedBlock& block = display.blocks->block[slot];
    block = {static_cast<std::uint32_t*>(address), width, height, false, 0, false, false};
    display.buffers[slot] = {pool, buffer, 0, width, height, bytes};
    wl_buffer_add_listener(buffer, &releaseListener, &block);
    return true;
}

// The block's buffer made over the frame's part of it (a window smaller than the back buffer
// shows its top left part); false when it cannot be.
bool fitBuffer(WaylandDisplay& display, int slot, const SharedFrame& frame)
{
    WaylandBuffer& buffer = display.buffers[slot];
    const int blockWidth = display.blocks->block[slot].width;
    const std::size_t offset =
        (static_cast<std::size_t>(frame.sourceY) * static_cast<std::size_t>(blockWidth) + frame.sourceX) * 4;
    if (buffer.offset == offset && buffer.width == frame.width && buffer.height == frame.height) return true;
    // Not attached (the block is not busy): the compositor has no use for the old one.
    wl_buffer* made = wl_shm_pool_create_buffer(buffer.pool, static_cast<std::int32_t>(offset), frame.width,
                                                frame.height, blockWidth * 4, WL_SHM_FORMAT_XRGB8888);
    if (made == nullptr) return false;
    wl_buffer_destroy(buffer.buffer);
    buffer.buffer = made;
    buffer.offset = offset;
    buffer.width = frame.width;
    buffer.height = frame.height;
    wl_buffer_add_listener(made, &releaseListener, &display.blocks->block[slot]);
    return true;
}

// What the compositor needs to know of the buffer before it is attached: its scale, and while
// the picture is scaled fullscreen, the size it is shown at. Told only when it changes.
void describeBuffer(WaylandWindow& window, int scale)
{
    if (scale != window.sentScale) {
        wl_surface_set_buffer_scale(window.surface, scale);
        window.sentScale = scale;
    }
    const int width = window.scaled ? window.shownWidth : -1;
    const int height = window.scaled ? window.shownHeight : -1;
    if (window.viewport != nullptr && (width != window.sentWidth || height != window.sentHeight)) {
        wp_viewport_set_destination(window.viewport, width, height);
        window.sentWidth = width;
        window.sentHeight = height;
    }
}

// The block on the window, all of it damaged, with the next frame asked for.
void commitBlock(WaylandWindow& window, int slot, int scale)
{
    const WaylandBuffer& buffer = window.display->buffers[slot];
    wl_surface* surface = window.surface;
    describeBuffer(window, scale);
    wl_surface_attach(surface, buffer.buffer, 0, 0);
    // damage_buffer is wl_surface's from version 4; before it, the surface's own coordinates,
    // which cover the buffer at any scale.
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
        wl_surface_damage_buffer(surface, 0, 0, buffer.width, buffer.height);
    } else {
        wl_surface_damage(surface, 0, 0, INT_MAX, INT_MAX);
    }
    if (askForFrame(&window.watch, SDL_GetTicks64())) {
        window.callback = wl_surface_frame(surface);
        wl_callback_add_listener(window.callback, &frameListener, &window);
    }
    wl_surface_commit(surface);
    window.display->blocks->block[slot].busy = true;
    flushWayland(*window.display);
}

// The scale the pixels are enlarged by: the output's, but for a picture the compositor scales.
int enlargement(const WaylandWindow& window) { return window.scaled ? 1 : window.scale; }

}  // namespace

int releasedBlock(WaylandDisplay& display, int width, int height)
{
    BlockPool& blocks = *display.blocks;
    int slot = freeBlockOfSize(blocks, width, height);
    if (slot != NO_BLOCK) return slot;
    slot = emptySlot(blocks);
    if (slot == NO_BLOCK) {
        // In place of a released block of another size: the window was resized.
        slot = anyFreeBlock(blocks);
        if (slot == NO_BLOCK) return NO_BLOCK;
        destroyBlock(display, slot);
    }
    return makeBlock(display, slot, width, height) ? slot : NO_BLOCK;
}

std::uint32_t* takeWaylandPixels(WaylandWindow& window, int width, int height)
{
    BlockPool& blocks = *window.display->blocks;
    if (blocks.refused) return nullptr;
    const int slot = releasedBlock(*window.display, width, height);
    if (slot == NO_BLOCK) {
        // Every slot held is no failure: ordinary memory does for this frame.
        if (emptySlot(blocks) != NO_BLOCK) blocks.refused = true;
        return nullptr;
    }
    blocks.block[slot].taken = true;
    return blocks.block[slot].pixels;
}

bool presentWaylandBlock(WaylandWindow& window, int block, const SharedFrame& frame)
{
    const SharedBlock& shared = window.display->blocks->block[block];
    if (shared.busy) return false;
    // A frame that does not fill the window (a fullscreen one, larger than the back buffer) goes
    // through the window's pixels, black around it.
    const bool fits = frame.pitch == shared.width && frame.sourceX >= 0 && frame.sourceY >= 0 &&
                      frame.sourceX + frame.width <= shared.width && frame.sourceY + frame.height <= shared.height;
    if (!window.configured || enlargement(window) != 1 || !fits || frame.width != window.width ||
        frame.height != window.height || !fitBuffer(*window.display, block, frame))
        return false;
    commitBlock(window, block, 1);
    window.pending = false;
    return true;
}

void presentWaylandPixels(WaylandWindow& window)
{
    WaylandDisplay& display = *window.display;
    // A window shown before anything is drawn in it shows black.
    if (window.pixels.empty()) resizeWaylandPixels(window, window.configuredWidth, window.configuredHeight);
    // Nothing may be attached before the compositor's first configure of the toplevel.
    const int scale = enlargement(window);
    const int slot = window.configured ? releasedBlock(display, window.width * scale, window.height * scale) : NO_BLOCK;
    const SharedFrame whole = {slot != NO_BLOCK ? display.blocks->block[slot].pixels : nullptr,
                               window.width * scale,
                               0,
                               0,
                               window.width * scale,
                               window.height * scale};
    if (slot == NO_BLOCK || !fitBuffer(display, slot, whole)) {
        window.pending = true;
        return;
    }
    if (scale == 1) {
        std::memcpy(display.blocks->block[slot].pixels, window.pixels.data(), display.buffers[slot].bytes);
    } else {
        copyEnlarged(waylandPixels(window), display.blocks->block[slot].pixels, window.width * scale, scale);
    }
    commitBlock(window, slot, scale);
    window.pending = false;
}

}  // namespace w32
