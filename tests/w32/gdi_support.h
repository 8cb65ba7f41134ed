// Pictures for the GDI tests: DIB bytes as a resource holds them, pictures read back from
// bitmaps, and the DCs a frame draws with.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "internal.h"

namespace gdi_test {

using ColorAt = std::function<COLORREF(int x, int y)>;

// A different colour at nearly every pixel, never the key.
inline COLORREF patternColor(int x, int y)
{
    return RGB(static_cast<BYTE>(x * 7 + 1), static_cast<BYTE>(y * 13 + 2), static_cast<BYTE>(x * 3 + y * 5 + 3));
}

inline void put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A 24-bit bottom-up DIB as a bitmap resource holds it (no file header): `colorAt` is given
// picture coordinates, top row 0. The vector is exactly as long as the DIB, so that a read past
// it shows under the address sanitizer.
inline std::vector<std::uint8_t> makeDib(int width, int height, const ColorAt& colorAt)
{
    const int stride = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> bytes(40 + static_cast<std::size_t>(stride) * height, 0);
    put32(bytes, 0, 40);
    put32(bytes, 4, static_cast<std::uint32_t>(width));
    put32(bytes, 8, static_cast<std::uint32_t>(height));
    put16(bytes, 12, 1);
    put16(bytes, 14, 24);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bytes.data() + 40 + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colorAt(x, y);
            row[3 * x] = GetBValue(c);
            row[3 * x + 1] = GetGValue(c);
            row[3 * x + 2] = GetRValue(c);
        }
    }
    return bytes;
}

// A picture as COLORREFs, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;

    COLORREF at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    COLORREF& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool operator==(const Picture&) const = default;
};

inline Picture makePicture(int width, int height, const ColorAt& colorAt)
{
    Picture picture{width, height, std::vector<COLORREF>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.at(x, y) = colorAt(x, y);
    return picture;
}

// Every pixel of a DC through GetPixel.
inline Picture readPicture(HDC dc, int width, int height)
{
    return makePicture(width, height, [dc](int x, int y) { return GetPixel(dc, x, y); });
}

// Writes a picture straight into a 32-bit framebuffer.
inline void fill(const w32::Framebuffer& frame, const ColorAt& colorAt)
{
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const COLORREF c = colorAt(x, y);
            frame.pixels[static_cast<std::size_t>(y) * frame.pitch + x] =
                (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
}

// The first pixel where two pictures differ, as text for a failure message; empty when equal.
inline std::string firstDifference(const Picture& actual, const Picture& expected)
{
    if (actual.width != expected.width || actual.height != expected.height) return "sizes differ";
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
            if (actual.at(x, y) != expected.at(x, y)) {
                char text[96];
                std::snprintf(text, sizeof text, "at (%d, %d): 0x%06x, expected 0x%06x", x, y, actual.at(x, y),
                              expected.at(x, y));
                return text;
            }
    return {};
}

// A window's DC over a framebuffer of our own, as BeginPaint gives it; the framebuffer's rows
// are wider than the window, so that a write past the right edge shows.
struct TestWindow {
    int width;
    int height;
    int pitch;
    std::vector<std::uint32_t> pixels;
    HDC dc;

    TestWindow(int w, int h, std::uint32_t background = 0x00123456)
        : width(w),
          height(h),
          pitch(w + 7),
          pixels(static_cast<std::size_t>(pitch) * h, background),
          dc(w32::createWindowDc(framebuffer()))
    {
    }
    ~TestWindow() { w32::deleteWindowDc(dc); }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    w32::Framebuffer framebuffer() { return {pixels.data(), width, height, pitch}; }
};

// A memory DC holding a new 32-bit bitmap compatible with `model`; undoes it all at the end.
struct BitmapDc {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;

    BitmapDc(HDC model, int width, int height)
        : dc(CreateCompatibleDC(model)),
          bitmap(CreateCompatibleBitmap(model, width, height)),
          old(SelectObject(dc, bitmap))
    {
    }
    ~BitmapDc()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    BitmapDc(const BitmapDc&) = delete;
    BitmapDc& operator=(const BitmapDc&) = delete;

    const w32::Framebuffer& frame() const { return *w32::bitmapPixels(bitmap); }
};

inline DWORD liveGdiObjects() { return GetGuiResources(nullptr, GR_GDIOBJECTS); }

}  // namespace gdi_test
