// LoadBitmapA through the resource functions, over a resource table of our own in place of the
// one tools/rc generates for the game.
#include <gtest/gtest.h>

#include "gdi_support.h"

using namespace gdi_test;

namespace {

COLORREF tileColor(int x, int y) { return (x + y) % 2 == 0 ? RGB(255, 0, 0) : patternColor(x, y); }

const std::vector<std::uint8_t> TILE = makeDib(11, 5, tileColor);
// A header that promises one row more than the resource holds.
const std::vector<std::uint8_t> SHORT_TILE = [] {
    std::vector<std::uint8_t> bytes = makeDib(11, 5, tileColor);
    put32(bytes, 8, 6);
    return bytes;
}();
const std::uint8_t NOT_A_DIB[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};

constexpr WORD ID_TILE = 201;
constexpr WORD ID_SHORT = 202;
constexpr WORD ID_SOUND_ONLY = 203;

}  // namespace

extern "C" const w32::ResourceEntry w32ResourceTable[] = {
    {nullptr, 2, ID_TILE, TILE.data(), static_cast<std::uint32_t>(TILE.size())},
    {nullptr, 2, ID_SHORT, SHORT_TILE.data(), static_cast<std::uint32_t>(SHORT_TILE.size())},
    {"WAVE", 0, ID_SOUND_ONLY, NOT_A_DIB, sizeof NOT_A_DIB},
};
extern "C" const std::uint32_t w32ResourceCount = 3;

namespace {

// Any module handle names the program's own resources.
const HINSTANCE MODULE = reinterpret_cast<HINSTANCE>(0x400000);

TEST(LoadBitmap, EveryCallMakesANewBitmapOfTheResource)
{
    TestWindow window(8, 8);
    const DWORD before = liveGdiObjects();
    const HBITMAP first = LoadBitmapA(MODULE, MAKEINTRESOURCEA(ID_TILE));
    const HBITMAP second = LoadBitmapA(MODULE, MAKEINTRESOURCEA(ID_TILE));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(before + 2, liveGdiObjects());

    BITMAP info{};
    ASSERT_EQ(static_cast<int>(sizeof info), GetObjectA(first, sizeof info, &info));
    EXPECT_EQ(11, info.bmWidth);
    EXPECT_EQ(5, info.bmHeight);
    EXPECT_EQ(24, info.bmBitsPixel);

    // Both can be selected at once, each into its own DC, and both hold the picture.
    const HDC dcA = CreateCompatibleDC(window.dc);
    const HDC dcB = CreateCompatibleDC(window.dc);
    const HGDIOBJ oldA = SelectObject(dcA, first);
    const HGDIOBJ oldB = SelectObject(dcB, second);
    const Picture expected = makePicture(11, 5, tileColor);
    EXPECT_EQ("", firstDifference(readPicture(dcA, 11, 5), expected));
    EXPECT_EQ("", firstDifference(readPicture(dcB, 11, 5), expected));
    SelectObject(dcA, oldA);
    SelectObject(dcB, oldB);
    DeleteDC(dcA);
    DeleteDC(dcB);

    EXPECT_TRUE(DeleteObject(first));
    EXPECT_TRUE(DeleteObject(second));
    EXPECT_EQ(before, liveGdiObjects());
}

TEST(LoadBitmap, NoBitmapForAMissingTruncatedOrForeignResource)
{
    const DWORD before = liveGdiObjects();
    EXPECT_EQ(nullptr, LoadBitmapA(MODULE, MAKEINTRESOURCEA(ID_SHORT)));       // rows past its size
    EXPECT_EQ(nullptr, LoadBitmapA(MODULE, MAKEINTRESOURCEA(ID_SOUND_ONLY)));  // not a bitmap resource
    EXPECT_EQ(nullptr, LoadBitmapA(MODULE, MAKEINTRESOURCEA(999)));
    EXPECT_EQ(before, liveGdiObjects());
}

}  // namespace
