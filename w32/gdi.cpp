// GDI: DCs, bitmaps, the black brush, BitBlt and TransparentBlt, and the count of live objects.
// A memory DC always holds a bitmap: a new one holds the stock 1 x 1 monochrome bitmap until
// another is selected. A bitmap sits in one DC at a time, and DeleteObject refuses a bitmap
// that is still selected, as the platform does.
//
// Held work. Two copies may wait between calls, both in `held`: a copy from a DIB into a bitmap,
// kept in case the next call copies from the same DIB into the same bitmap over the same rows
// (the sky's two copies of the wrap: both are then done in one pass), and a whole frame blitted
// from a shared back buffer to a window DC, left for EndPaint to present straight. Every pixel
// access goes through pixelsToWrite or pixelsToRead (bitmapToWrite for a bitmap outside a DC),
// which first settle whatever held work the access could see or spoil, so no call needs to know
// what is held and the order of two accesses never matters; every change to an object's life
// (select, delete) makes the held copy first, since the copy names its DCs and pixels.
#include <atomic>
#include <cassert>
#include <cstring>
#include <new>

#include "bitmap_pixels.h"
#include "blit.h"
#include "dib.h"
#include "gdi_objects.h"
#include "out_of_memory.h"

namespace w32 {

namespace {

constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
constexpr UINT GDI_ERROR = 0xFFFFFFFFu;

W32Bitmap stockMonoBitmap = {{GdiTag::bitmap, true}, PixelFormat::mono, 1, 1, {}, nullptr, 0, nullptr};
W32Brush stockBlackBrush = {{GdiTag::brush, true}, RGB(0, 0, 0)};

// Live DCs and bitmaps, stock objects aside (GetGuiResources).
std::atomic<DWORD> liveObjects{0};

// A copy from a DIB into a bitmap, not made yet.
struct HeldCopy {
    bool active;
    const W32Dc* to;
    const W32Dc* from;
    Framebuffer target;
    BlitSource source;
    BlitRect rect;
};

// The window DC whose frame is left to present straight (one at a time; null for none).
struct HeldPresent {
    W32Dc* dc;
    SharedFrame frame;
};

struct HeldWork {
    HeldCopy copy;
    HeldPresent present;
};
HeldWork held = {};

void makeHeldCopy()
{
    if (!held.copy.active) return;
    held.copy.active = false;
    copyRect(held.copy.target, held.copy.source, held.copy.rect);
}

// True when this copy was done together with the one held.
bool joinHeldCopy(const W32Dc* to, const W32Dc* from, BlitRect rect)
{
    if (!held.copy.active || held.copy.to != to || held.copy.from != from) return false;
    const BlitRect& first = held.copy.rect;
    if (!clipBlit(held.copy.target.width, held.copy.target.height, held.copy.source.width, held.copy.source.height,
                  &rect) ||
        rect.y != first.y || rect.sourceY != first.sourceY || rect.height != first.height)
        return false;
    held.copy.active = false;
    copyRectPair(held.copy.target, held.copy.source, first, rect);
    return true;
}

// A window DC's pixels brought up to what the window shows, with the frame left to present
// straight from it copied in after all.
void catchUpWindowDc(W32Dc& dc)
{
    if (!dc.caughtUp) {
        dc.caughtUp = true;
        if (dc.platformWindow != 0) platformCatchUpSurface(dc.platformWindow);
    }
    if (held.present.dc == &dc) {
        copySharedFrame(dc.target, held.present.frame);
        platformDropSharedFrame(held.present.frame);
        held.present = {nullptr, {}};
    }
}

// The pixels of a screen-format bitmap, about to change: the held copy is made, and a frame left
// to present from them goes to its window first, which must show them as they were at the blit.
bool bitmapToWrite(const W32Bitmap& bitmap, Framebuffer* target)
{
    makeHeldCopy();
    if (bitmap.format != PixelFormat::xrgb32) return false;
    if (held.present.dc != nullptr && held.present.frame.pixels == bitmap.frame.pixels)
        catchUpWindowDc(*held.present.dc);
    *target = bitmap.frame;
    return true;
}

// A blit that puts a whole frame from a shared back buffer into a window DC is not made: EndPaint
// presents the back buffer itself. True when this one was taken so.
bool leaveToPresent(W32Dc& to, const W32Dc& from, BlitRect rect)
{
    if (!to.window || to.platformWindow == 0 || held.present.dc != nullptr || from.window) return false;
    const W32Bitmap& bitmap = *from.bitmap;
    if (bitmap.format != PixelFormat::xrgb32 || !platformIsSharedPixels(bitmap.frame.pixels)) return false;
    if (!clipBlit(to.target.width, to.target.height, bitmap.width, bitmap.height, &rect) || rect.x != 0 ||
        rect.y != 0 || rect.width != to.target.width || rect.height != to.target.height)
        return false;
    makeHeldCopy();  // the frame may still wait for its sky
    const SharedFrame frame = {bitmap.frame.pixels, bitmap.frame.pitch, rect.sourceX,
                               rect.sourceY,        rect.width,         rect.height};
    notePaintDrawing();
    held.present = {&to, frame};
    platformHoldSharedFrame(held.present.frame);
    return true;
}

template <typename T>
T* asObject(HGDIOBJ object, GdiTag tag)
{
    // Every object starts with its header, so any handle can be read as one.
    if (object == nullptr || static_cast<const GdiHeader*>(object)->tag != tag) return nullptr;
    return static_cast<T*>(object);
}

void destroyBitmap(W32Bitmap* bitmap)
{
    bitmap->header.tag = GdiTag::dead;
    if (bitmap->format == PixelFormat::xrgb32) giveBitmapPixels(bitmap->frame.pixels, bitmap->width, bitmap->height);
    delete bitmap;
    liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

void destroyDc(W32Dc* dc)
{
    dc->header.tag = GdiTag::dead;
    delete dc;
    liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

// Null when there is no memory for it, as for every object: the paint then goes without it.
W32Dc* newDc(bool window)
{
    W32Dc* dc = new (std::nothrow) W32Dc{};
    if (dc == nullptr) {
        noteFrameShortage({"device context", 0});
        return nullptr;
    }
    liveObjects.fetch_add(1, std::memory_order_relaxed);
    dc->header = {GdiTag::dc, false};
    dc->window = window;
    dc->bitmap = window ? nullptr : &stockMonoBitmap;
    dc->textAlign = TA_LEFT | TA_TOP;
    dc->textColor = RGB(0, 0, 0);
    dc->bkColor = RGB(255, 255, 255);
    dc->bkMode = OPAQUE;
    return dc;
}

}  // namespace

bool pixelsToWrite(W32Dc& dc, Framebuffer* target)
{
    if (!dc.window) return bitmapToWrite(*dc.bitmap, target);
    notePaintDrawing();
    makeHeldCopy();
    catchUpWindowDc(dc);
    *target = dc.target;
    return true;
}

bool pixelsToRead(W32Dc& dc, BlitSource* source)
{
    makeHeldCopy();
    if (dc.window) {
        catchUpWindowDc(dc);
        *source = {dc.target.pixels, dc.target.pitch, nullptr, 0, dc.target.width, dc.target.height};
        return true;
    }
    const W32Bitmap& bitmap = *dc.bitmap;
    switch (bitmap.format) {
    case PixelFormat::xrgb32:
        *source = {bitmap.frame.pixels, bitmap.frame.pitch, nullptr, 0, bitmap.width, bitmap.height};
        return true;
    case PixelFormat::bgr24:
        *source = {nullptr, 0, bitmap.rows24, bitmap.stride24, bitmap.width, bitmap.height};
        return true;
    case PixelFormat::mono:
        break;
    }
    return false;
}

W32Dc* asDc(HGDIOBJ object) { return asObject<W32Dc>(object, GdiTag::dc); }

W32Bitmap* asBitmap(HGDIOBJ object) { return asObject<W32Bitmap>(object, GdiTag::bitmap); }

W32Brush* asBrush(HGDIOBJ object) { return asObject<W32Brush>(object, GdiTag::brush); }

W32Bitmap* newBitmap(PixelFormat format, int width, int height)
{
    W32Bitmap* bitmap = new (std::nothrow) W32Bitmap{};
    if (bitmap == nullptr) {
        noteFrameShortage({"bitmap", 0});
        return nullptr;
    }
    liveObjects.fetch_add(1, std::memory_order_relaxed);
    bitmap->header = {GdiTag::bitmap, false};
    bitmap->format = format;
    bitmap->width = width;
    bitmap->height = height;
    return bitmap;
}

HDC createWindowDc(const Framebuffer& target, std::uint32_t platformWindow)
{
    W32Dc* dc = newDc(true);
    if (dc == nullptr) return nullptr;
    dc->target = target;
    dc->platformWindow = platformWindow;
    return dc;
}

SharedFrame deleteWindowDc(HDC dc)
{
    makeHeldCopy();
    W32Dc* windowDc = asDc(dc);
    assert(windowDc != nullptr && windowDc->window);
    if (windowDc == nullptr || !windowDc->window) return {};
    SharedFrame frame = {};
    if (held.present.dc == windowDc) {
        frame = held.present.frame;
        held.present = {nullptr, {}};
    }
    destroyDc(windowDc);
    return frame;
}

void fillWithBrush(const Framebuffer& target, const RECT& area, HBRUSH brush)
{
    const W32Brush* fill = asBrush(brush);
    if (fill == nullptr) return;
    const int left = area.left < 0 ? 0 : area.left;
    const int top = area.top < 0 ? 0 : area.top;
    const int right = area.right > target.width ? target.width : area.right;
    const int bottom = area.bottom > target.height ? target.height : area.bottom;
    const std::uint32_t pixel = pixelFromColor(fill->color);
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        for (int x = left; x < right; ++x) row[x] = pixel;
    }
}

const Framebuffer* bitmapPixels(HBITMAP bitmap)
{
    const W32Bitmap* found = asBitmap(bitmap);
    Framebuffer ignored;
    if (found == nullptr || !bitmapToWrite(*found, &ignored))  // the caller may write into them
        return nullptr;
    return &found->frame;
}

}  // namespace w32

using namespace w32;

HGDIOBJ GetStockObject(int object)
{
    assert(object == BLACK_BRUSH);
    return object == BLACK_BRUSH ? &stockBlackBrush : nullptr;
}

HDC CreateCompatibleDC(HDC dc)
{
    if (dc != nullptr && asDc(dc) == nullptr) return nullptr;
    return newDc(false);
}

BOOL DeleteDC(HDC dc)
{
    makeHeldCopy();
    W32Dc* memoryDc = asDc(dc);
    assert(memoryDc == nullptr || !memoryDc->window);  // a window DC ends with EndPaint
    if (memoryDc == nullptr || memoryDc->window) return FALSE;
    // The bitmap it held stays alive, free to be deleted now.
    if (!memoryDc->bitmap->header.stock) memoryDc->bitmap->selectedIn = nullptr;
    destroyDc(memoryDc);
    return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    const W32Dc* model = asDc(dc);
    if (dc != nullptr && model == nullptr) return nullptr;
    if (width < 1 || height < 1 || width > DIB_MAX_SIDE || height > DIB_MAX_SIDE) return nullptr;
    // Compatible with a memory DC means the format of the bitmap it holds: a fresh memory DC
    // gives a monochrome bitmap. A window DC (or none) gives the screen format.
    if (model != nullptr && !model->window && model->bitmap->format == PixelFormat::mono)
        return newBitmap(PixelFormat::mono, width, height);
    const std::uint32_t platformWindow = model != nullptr && model->window ? model->platformWindow : 0;
    std::uint32_t* pixels = takeBitmapPixels(platformWindow, width, height);
    if (pixels == nullptr) {
        const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        noteFrameShortage({model != nullptr && model->window ? "back buffer" : "bitmap", bytes});
        return nullptr;
    }
    W32Bitmap* bitmap = newBitmap(PixelFormat::xrgb32, width, height);
    if (bitmap == nullptr) {
        giveBitmapPixels(pixels, width, height);
        return nullptr;
    }
    bitmap->frame = {pixels, width, height, width};
    return bitmap;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    makeHeldCopy();
    W32Dc* target = asDc(dc);
    W32Bitmap* bitmap = asBitmap(object);
    assert(object == nullptr || bitmap != nullptr);  // bitmaps are all we select
    if (target == nullptr || bitmap == nullptr || target->window) return nullptr;
    if (bitmap == target->bitmap) return bitmap;
    if (!bitmap->header.stock && bitmap->selectedIn != nullptr) return nullptr;  // it is in another DC
    W32Bitmap* previous = target->bitmap;
    if (!previous->header.stock) previous->selectedIn = nullptr;
    if (!bitmap->header.stock) bitmap->selectedIn = target;
    target->bitmap = bitmap;
    return previous;
}

BOOL DeleteObject(HGDIOBJ object)
{
    makeHeldCopy();
    if (W32Bitmap* bitmap = asBitmap(object)) {
        if (bitmap->header.stock) return TRUE;
        if (bitmap->selectedIn != nullptr) return FALSE;
        destroyBitmap(bitmap);
        return TRUE;
    }
    if (W32Brush* brush = asBrush(object)) return brush->header.stock ? TRUE : FALSE;
    assert(asDc(object) == nullptr);  // a DC ends with DeleteDC
    return FALSE;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    const W32Bitmap* bitmap = asBitmap(object);
    assert(object == nullptr || bitmap != nullptr);  // only bitmaps are described
    if (bitmap == nullptr) return 0;
    constexpr int BITMAP_SIZE = static_cast<int>(sizeof(BITMAP));
    if (buffer == nullptr) return BITMAP_SIZE;
    if (size < BITMAP_SIZE) return 0;
    BITMAP record = {};
    record.bmWidth = bitmap->width;
    record.bmHeight = bitmap->height;
    record.bmPlanes = 1;
    switch (bitmap->format) {
    case PixelFormat::mono:
        record.bmBitsPixel = 1;
        record.bmWidthBytes = (bitmap->width + 15) / 16 * 2;
        break;
    case PixelFormat::xrgb32:
        record.bmBitsPixel = 32;
        record.bmWidthBytes = bitmap->width * 4;
        break;
    case PixelFormat::bgr24:
        record.bmBitsPixel = 24;
        record.bmWidthBytes = bitmap->stride24;
        break;
    }
    std::memcpy(buffer, &record, sizeof record);
    return BITMAP_SIZE;
}

// A monochrome source or destination draws nothing: it is what a DC still holding its stock
// bitmap gives, after an image could not be loaded.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    assert(rop == SRCCOPY);
    W32Dc* to = asDc(dest);
    W32Dc* from = asDc(source);
    if (rop != SRCCOPY || to == nullptr || from == nullptr) return FALSE;
    BlitRect rect = {x, y, sourceX, sourceY, width, height};
    if (joinHeldCopy(to, from, rect) || leaveToPresent(*to, *from, rect)) return TRUE;
    Framebuffer target;
    BlitSource pixels;
    const bool canWrite = pixelsToWrite(*to, &target);
    const bool canRead = pixelsToRead(*from, &pixels);
    if (!canWrite || !canRead) return FALSE;
    if (!clipBlit(target.width, target.height, pixels.width, pixels.height, &rect)) return TRUE;
    if (!to->window && pixels.pixels32 == nullptr)
        held.copy = {true, to, from, target, pixels, rect};
    else
        copyRect(target, pixels, rect);
    return TRUE;
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, UINT transparentColor)
{
    assert(width == sourceWidth && height == sourceHeight);  // we never stretch
    W32Dc* to = asDc(dest);
    W32Dc* from = asDc(source);
    if (width != sourceWidth || height != sourceHeight || to == nullptr || from == nullptr) return FALSE;
    Framebuffer target;
    BlitSource pixels;
    const bool canWrite = pixelsToWrite(*to, &target);
    const bool canRead = pixelsToRead(*from, &pixels);
    if (!canWrite || !canRead) return FALSE;
    assert(pixels.pixels32 != target.pixels);  // no keyed copy within one picture
    if (pixels.pixels32 == target.pixels) return FALSE;
    BlitRect rect = {x, y, sourceX, sourceY, width, height};
    if (clipBlit(target.width, target.height, pixels.width, pixels.height, &rect))
        copyRectKeyed(target, pixels, rect, pixelFromColor(transparentColor & 0xFFFFFFu));
    return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    W32Dc* from = asDc(dc);
    BlitSource pixels;
    if (from == nullptr || !pixelsToRead(*from, &pixels) || x < 0 || y < 0 || x >= pixels.width || y >= pixels.height)
        return CLR_INVALID;
    if (pixels.pixels32 != nullptr)
        return colorFromPixel(pixels.pixels32[static_cast<std::ptrdiff_t>(y) * pixels.pitch32 + x]);
    const std::uint8_t* p =
        pixels.rows24 + static_cast<std::ptrdiff_t>(pixels.height - 1 - y) * pixels.stride24 + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

UINT SetTextAlign(HDC dc, UINT align)
{
    W32Dc* target = asDc(dc);
    assert((align & ~TA_CENTER) == 0);  // left, right or centre; always the top
    if (target == nullptr) return GDI_ERROR;
    const UINT previous = target->textAlign;
    target->textAlign = align;
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    W32Dc* target = asDc(dc);
    if (target == nullptr) return CLR_INVALID;
    const COLORREF previous = target->textColor;
    target->textColor = color;
    return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    W32Dc* target = asDc(dc);
    if (target == nullptr) return CLR_INVALID;
    const COLORREF previous = target->bkColor;
    target->bkColor = color;
    return previous;
}

DWORD GetGuiResources(HANDLE, DWORD flags)
{
    assert(flags == GR_GDIOBJECTS);
    return flags == GR_GDIOBJECTS ? liveObjects.load(std::memory_order_relaxed) : 0;
}
