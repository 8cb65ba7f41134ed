// 24-bit DIB resources: the layout is decoded right, and malformed headers give no bitmap.
#include <climits>

#include <gtest/gtest.h>

#include "dib.h"
#include "gdi_support.h"

using namespace gdi_test;

namespace {

// A 3 x 2 picture written out by hand: rows of 9 bytes padded to 12 (with 0xEE, which must
// not show), the bottom row first, blue-green-red.
const std::vector<std::uint8_t> HAND_MADE = [] {
    // 40 bytes of header and two rows of 12. Fields not set below stay zero, among them the
    // compression at 16 and the colour count at 32.
    std::vector<std::uint8_t> bytes(40 + 24, 0);
    put32(bytes, 0, 40);
    put32(bytes, 4, 3);
    put32(bytes, 8, 2);
    put16(bytes, 12, 1);
    put16(bytes, 14, 24);
    const std::uint8_t rows[] = {
        3,  2,  1,  6,  5,  4,  9,  8,  7,  0xEE, 0xEE, 0xEE,  // bottom row: (1,2,3) (4,5,6) (7,8,9)
        30, 20, 10, 60, 50, 40, 90, 80, 70, 0xEE, 0xEE, 0xEE,  // top row: (10,20,30) (40,50,60) (70,80,90)
    };
    for (std::size_t i = 0; i < sizeof rows; ++i) bytes[40 + i] = rows[i];
    return bytes;
}();

TEST(Dib, PaddedBottomUpRowsDecodeInPictureOrder)
{
    w32::DibInfo info{};
    ASSERT_TRUE(w32::parseDib(HAND_MADE.data(), HAND_MADE.size(), &info));
    EXPECT_EQ(3, info.width);
    EXPECT_EQ(2, info.height);
    // Three pixels take 9 bytes, rounded up to the next multiple of 4.
    EXPECT_EQ(12, info.stride);
    EXPECT_EQ(40u, info.rowsOffset);

    TestWindow window(8, 8);
    const HBITMAP bitmap = w32::createDibBitmap(HAND_MADE.data(), HAND_MADE.size());
    ASSERT_NE(nullptr, bitmap);
    // The bitmap must report 24 bits and its padded row length, so it keeps the resource's own
    // format instead of the screen's.
    BITMAP described{};
    GetObjectA(bitmap, sizeof described, &described);
    EXPECT_EQ(3, described.bmWidth);
    EXPECT_EQ(2, described.bmHeight);
    EXPECT_EQ(24, described.bmBitsPixel);
    EXPECT_EQ(12, described.bmWidthBytes);

    const HDC dc = CreateCompatibleDC(window.dc);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    // The expected picture lists the top row first, the reverse of the order in HAND_MADE, and
    // each triple as red, green, blue.
    const Picture expected = {3,
                              2,
                              {RGB(10, 20, 30), RGB(40, 50, 60), RGB(70, 80, 90),  //
                               RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)}};
    EXPECT_EQ("", firstDifference(readPicture(dc, 3, 2), expected));

    // And the same through a copy into the screen format.
    BitmapDc dest(window.dc, 3, 2);
    BitBlt(dest.dc, 0, 0, 3, 2, dc, 0, 0, SRCCOPY);
    EXPECT_EQ("", firstDifference(readPicture(dest.dc, 3, 2), expected));

    // The bitmap is selected out first, because GDI does not delete one that is still selected
    // into a device context.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// One change to a single header field of an otherwise good DIB; offset counts from the start of
// the header.
struct Damage {
    const char* name;
    std::size_t offset;  // where the header is changed
    int bytes;           // 2 or 4
    std::uint32_t value;
};

// Each entry breaks one rule on its own: a 40-byte header, one plane, 24 bits, no compression, no
// colour table, and sides from 1 to DIB_MAX_SIDE. The last two kinds of entry keep the sides
// within range but ask for more row bytes than there are. A new check in the parser needs an entry
// here.
const Damage DAMAGES[] = {
    {"core header size", 0, 4, 12},
    {"header size 56", 0, 4, 56},
    {"version 4 header size", 0, 4, 108},
    {"version 5 header size", 0, 4, 124},
    {"header size 0", 0, 4, 0},
    {"no plane", 12, 2, 0},
    {"two planes", 12, 2, 2},
    {"1 bit per pixel", 14, 2, 1},
    {"8 bits per pixel", 14, 2, 8},
    {"16 bits per pixel", 14, 2, 16},
    {"32 bits per pixel", 14, 2, 32},
    {"run-length compressed", 16, 4, 1},
    {"bit fields", 16, 4, 3},
    {"a colour table", 32, 4, 1},
    {"a full colour table", 32, 4, 256},
    {"zero width", 4, 4, 0},
    {"negative width", 4, 4, static_cast<std::uint32_t>(-5)},
    {"most negative width", 4, 4, 0x80000000u},
    {"width past the limit", 4, 4, w32::DIB_MAX_SIDE + 1},
    {"zero height", 8, 4, 0},
    {"top-down rows", 8, 4, static_cast<std::uint32_t>(-3)},
    {"height past the limit", 8, 4, w32::DIB_MAX_SIDE + 1},
    {"rows beyond the data", 8, 4, 4},
    {"largest width, rows beyond the data", 4, 4, w32::DIB_MAX_SIDE},
};

TEST(Dib, MalformedHeadersGiveNoBitmap)
{
    // Three rows of 16 bytes, 15 for the pixels and 1 of padding. Height 4 in the table would need
    // 64 bytes where only 48 follow the header, and height -3 differs from the good value by its
    // sign alone.
    const std::vector<std::uint8_t> good = makeDib(5, 3, patternColor);
    for (const Damage& damage : DAMAGES) {
        SCOPED_TRACE(damage.name);
        // A fresh copy each time, so that damage from one entry cannot hide what the next one
        // tests.
        std::vector<std::uint8_t> bytes = good;
        // The width of the write matters: four bytes at offset 12 would also overwrite the bit
        // count at 14 and so test two faults at once.
        if (damage.bytes == 2)
            put16(bytes, damage.offset, static_cast<std::uint16_t>(damage.value));
        else
            put32(bytes, damage.offset, damage.value);
        w32::DibInfo info{};
        EXPECT_FALSE(w32::parseDib(bytes.data(), bytes.size(), &info));
        // The count must be the same after the refusal, which shows that a rejected resource
        // leaves no GDI object behind.
        const DWORD before = liveGdiObjects();
        EXPECT_EQ(nullptr, w32::createDibBitmap(bytes.data(), bytes.size()));
        EXPECT_EQ(before, liveGdiObjects());
    }
}

// Largest sides whose rows would overflow 32 bits, over a header alone.
TEST(Dib, LargestSidesOverASmallResourceAreRejected)
{
    std::vector<std::uint8_t> bytes = makeDib(1, 1, patternColor);
    // The largest width is accepted when its row is present, as the last test shows, so here the
    // refusal has to come from comparing the size of all rows with the data.
    put32(bytes, 4, w32::DIB_MAX_SIDE);
    put32(bytes, 8, w32::DIB_MAX_SIDE);
    w32::DibInfo info{};
    EXPECT_FALSE(w32::parseDib(bytes.data(), bytes.size(), &info));
}

TEST(Dib, EveryTruncationIsRejectedAndOnlyTheWholeDibAccepted)
{
    const std::vector<std::uint8_t> good = makeDib(7, 4, patternColor);  // 24-byte rows, 3 of them padding
    // Four rows of 24 bytes after a 40-byte header make 136 bytes, so the sizes tried run from 0
    // to 135. They cover cuts inside the header, between rows and within the final padding, which
    // counts as required data too.
    for (std::size_t size = 0; size < good.size(); ++size) {
        // A copy of exactly `size` bytes, so that a read past it shows under the address sanitizer.
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        w32::DibInfo info{};
        EXPECT_FALSE(w32::parseDib(cut.data(), cut.size(), &info)) << size << " bytes";
    }
    w32::DibInfo info{};
    EXPECT_TRUE(w32::parseDib(good.data(), good.size(), &info));
    // A null pointer is refused even when the size given with it would be enough.
    EXPECT_FALSE(w32::parseDib(nullptr, good.size(), &info));
}

TEST(Dib, BytesAfterTheRowsAndTheLargestSideAreAccepted)
{
    std::vector<std::uint8_t> longer = makeDib(2, 2, patternColor);
    // Ten bytes more than the rows need: the data may be longer than the picture, but never
    // shorter.
    longer.resize(longer.size() + 10, 0xAB);
    w32::DibInfo info{};
    EXPECT_TRUE(w32::parseDib(longer.data(), longer.size(), &info));

    // A single row keeps the buffer small while the width sits exactly on the limit, one below the
    // value that DAMAGES expects to be refused.
    const std::vector<std::uint8_t> wide = makeDib(w32::DIB_MAX_SIDE, 1, patternColor);
    ASSERT_TRUE(w32::parseDib(wide.data(), wide.size(), &info));
    EXPECT_EQ(w32::DIB_MAX_SIDE, info.width);
    // No padding is added here, which holds only while DIB_MAX_SIDE is a multiple of 4; another
    // limit would need the rounded stride.
    EXPECT_EQ(w32::DIB_MAX_SIDE * 3, info.stride);
}

}  // namespace
