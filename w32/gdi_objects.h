// The GDI objects behind HDC, HBITMAP and HBRUSH, shared by gdi.cpp, dib.cpp and font.cpp.
// GDI belongs to the thread that paints (the game window's thread): nothing here takes a lock.
#pragma once
#include <cstdint>

#include "blit.h"
#include "internal.h"

namespace w32 {

// The first member of every GDI object: a tag telling its kind, cleared when it is deleted.
enum class GdiTag : std::uint32_t {
    dead = 0,
    dc = 0x47444331,      // "GDC1"
    bitmap = 0x47424d31,  // "GBM1"
    brush = 0x47425231,   // "GBR1"
};

struct GdiHeader {
    GdiTag tag;
    bool stock;  // lives for the whole process; never counted, never deleted
};

enum class PixelFormat : std::uint8_t {
    mono,    // 1 bit per pixel: the stock bitmap of a new memory DC; we keep no pixels for it
    xrgb32,  // the screen format, 0x00RRGGBB, owned by the bitmap
    bgr24,   // a DIB resource's rows, read in place
};

}  // namespace w32

struct W32Bitmap {
    w32::GdiHeader header;
    w32::PixelFormat format;
    int width;
    int height;
    w32::Framebuffer frame;      // xrgb32: the pixels, top row first
    const std::uint8_t* rows24;  // bgr24: the stored rows, bottom row of the picture first
    int stride24;                // bgr24: bytes from one stored row to the next
    HDC selectedIn;              // the memory DC holding it, or null
};

struct W32Dc {
    w32::GdiHeader header;
    bool window;                   // a window DC from createWindowDc, else a memory DC
    w32::Framebuffer target;       // window DCs: the client framebuffer
    std::uint32_t platformWindow;  // window DCs: the platform window behind it, 0 for none (tests)
    bool caughtUp;                 // window DCs: `target` brought up to what the window shows
    HBITMAP bitmap;                // memory DCs: the selected bitmap, never null
    UINT textAlign;
    COLORREF textColor;
    COLORREF bkColor;
    int bkMode;
};

struct W32Brush {
    w32::GdiHeader header;
    COLORREF color;
};

namespace w32 {

// The object behind a handle when it is alive and of that kind, else null.
W32Dc* asDc(HGDIOBJ object);
W32Bitmap* asBitmap(HGDIOBJ object);
W32Brush* asBrush(HGDIOBJ object);

// A new bitmap object (counted); its pixels are the caller's business. Null when there is no
// memory for it (the paint in progress is then skipped).
W32Bitmap* newBitmap(PixelFormat format, int width, int height);

// The only ways to a DC's pixels: they settle first whatever GDI holds back that could touch
// them (gdi.cpp). The 32-bit pixels a DC draws into, or false when it has none (a memory DC
// holding a monochrome or a DIB bitmap); the pixels a DC is read from, or false (monochrome).
bool pixelsToWrite(W32Dc& dc, Framebuffer* target);
bool pixelsToRead(W32Dc& dc, BlitSource* source);

// 0x00RRGGBB from a COLORREF (red in the low byte).
inline std::uint32_t pixelFromColor(COLORREF color)
{
    return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

inline COLORREF colorFromPixel(std::uint32_t pixel)
{
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}

}  // namespace w32
