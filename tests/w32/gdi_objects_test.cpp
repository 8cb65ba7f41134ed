// GDI objects: what a memory DC starts with, selection, deletion and the count of live objects.
#include <gtest/gtest.h>

#include "dib.h"
#include "gdi_support.h"

using namespace gdi_test;

namespace {

// Checks the lifetime of GDI objects through the public calls: a bitmap is made, selected into a
// memory DC, swapped out again and deleted, with the live count compared against one taken
// beforehand. TestWindow supplies the window DC that the other objects are made compatible with,
// and describe reads a bitmap's record back, or gives zeros and a failed expectation. Order
// matters: what SelectObject returns has to be selected back, or the DC deleted, before
// DeleteObject accepts the bitmap. A window DC counts as one object itself, so it matters whether
// a count is taken before or after the TestWindow is built.
BITMAP describe(HGDIOBJ bitmap)
{
    BITMAP info{};
    EXPECT_EQ(static_cast<int>(sizeof info), GetObjectA(bitmap, sizeof info, &info));
    return info;
}

TEST(GdiMemoryDc, StartsWithTheStockMonochromeBitmapAndTheDefaultTextStyle)
{
    TestWindow window(20, 10);
    const HDC dc = CreateCompatibleDC(window.dc);
    ASSERT_NE(nullptr, dc);
    const HBITMAP mine = CreateCompatibleBitmap(window.dc, 4, 4);
    // Selecting a bitmap hands back the one it replaces, which is how the test gets hold of the
    // stock bitmap.
    const HGDIOBJ first = SelectObject(dc, mine);
    ASSERT_NE(nullptr, first);
    const BITMAP info = describe(first);
    EXPECT_EQ(1, info.bmWidth);
    EXPECT_EQ(1, info.bmHeight);
    EXPECT_EQ(1, info.bmBitsPixel);
    EXPECT_EQ(1, info.bmPlanes);

    // Each setter returns the value it replaces, so the first call of a pair reads the default and
    // the second confirms the change while restoring it. TA_LEFT and TA_TOP are both 0, so TA_LEFT
    // alone is the default again.
    EXPECT_EQ(TA_LEFT | TA_TOP, SetTextAlign(dc, TA_CENTER | TA_TOP));
    EXPECT_EQ(TA_CENTER | TA_TOP, SetTextAlign(dc, TA_LEFT));
    EXPECT_EQ(RGB(0, 0, 0), SetTextColor(dc, RGB(1, 2, 3)));
    EXPECT_EQ(RGB(1, 2, 3), SetTextColor(dc, RGB(0, 0, 0)));
    EXPECT_EQ(RGB(255, 255, 255), SetBkColor(dc, RGB(42, 46, 115)));
    EXPECT_EQ(RGB(42, 46, 115), SetBkColor(dc, RGB(255, 255, 255)));

    EXPECT_EQ(mine, SelectObject(dc, first));
    EXPECT_TRUE(DeleteObject(mine));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiBitmap, CompatibleWithAWindowHasTheScreenFormatAndWithAFreshMemoryDcIsMonochrome)
{
    TestWindow window(20, 10);
    const HBITMAP screen = CreateCompatibleBitmap(window.dc, 800, 600);
    const BITMAP info = describe(screen);
    EXPECT_EQ(800, info.bmWidth);
    EXPECT_EQ(600, info.bmHeight);
    EXPECT_EQ(32, info.bmBitsPixel);
    // Four bytes a pixel make a row of 3200 bytes, with no padding.
    EXPECT_EQ(800 * 4, info.bmWidthBytes);
    EXPECT_EQ(1, info.bmPlanes);
    // The record gives no pixel pointer for such a bitmap; the pixels are reached through
    // w32::bitmapPixels.
    EXPECT_EQ(nullptr, info.bmBits);
    ASSERT_NE(nullptr, w32::bitmapPixels(screen));
    EXPECT_EQ(800, w32::bitmapPixels(screen)->width);

    const HDC fresh = CreateCompatibleDC(window.dc);
    // The fresh DC still holds its monochrome stock bitmap, and the new bitmap follows that
    // format, not the window's.
    const HBITMAP mono = CreateCompatibleBitmap(fresh, 16, 8);
    EXPECT_EQ(1, describe(mono).bmBitsPixel);
    // Null for a monochrome bitmap, so a caller has to know the format before using the result.
    EXPECT_EQ(nullptr, w32::bitmapPixels(mono));

    // A memory DC holding a screen-format bitmap makes screen-format bitmaps.
    const HGDIOBJ old = SelectObject(fresh, screen);
    const HBITMAP colour = CreateCompatibleBitmap(fresh, 3, 2);
    EXPECT_EQ(32, describe(colour).bmBitsPixel);

    SelectObject(fresh, old);
    DeleteObject(colour);
    DeleteObject(mono);
    DeleteObject(screen);
    DeleteDC(fresh);
}

TEST(GdiBitmap, CompatibleBitmapOfNoPixelsIsRefused)
{
    TestWindow window(20, 10);
    // Taken with the window already open, so equality at the end means that a refused size left no
    // object behind.
    const DWORD before = liveGdiObjects();
    EXPECT_EQ(nullptr, CreateCompatibleBitmap(window.dc, 0, 10));
    EXPECT_EQ(nullptr, CreateCompatibleBitmap(window.dc, 10, 0));
    EXPECT_EQ(nullptr, CreateCompatibleBitmap(window.dc, -5, 10));
    EXPECT_EQ(before, liveGdiObjects());
}

TEST(GdiBitmap, GetObjectAWantsRoomForAWholeRecord)
{
    TestWindow window(20, 10);
    const HBITMAP bitmap = CreateCompatibleBitmap(window.dc, 5, 6);
    // Without a buffer the call answers with the size it needs.
    EXPECT_EQ(static_cast<int>(sizeof(BITMAP)), GetObjectA(bitmap, 0, nullptr));
    BITMAP info{};
    info.bmWidth = 77;
    // One byte short is refused outright: the result is 0 and the 77 put there beforehand
    // survives, so no partial record is written.
    EXPECT_EQ(0, GetObjectA(bitmap, sizeof info - 1, &info));
    EXPECT_EQ(77, info.bmWidth);
    DeleteObject(bitmap);
}

TEST(GdiSelect, ABitmapSitsInOneDcAtATime)
{
    TestWindow window(20, 10);
    const HDC first = CreateCompatibleDC(window.dc);
    const HDC second = CreateCompatibleDC(window.dc);
    const HBITMAP bitmap = CreateCompatibleBitmap(window.dc, 4, 4);

    const HGDIOBJ firstStock = SelectObject(first, bitmap);
    ASSERT_NE(nullptr, firstStock);
    // The refusal must not disturb the first DC, which the next call confirms by getting the
    // bitmap back from it.
    EXPECT_EQ(nullptr, SelectObject(second, bitmap));
    EXPECT_EQ(bitmap, SelectObject(first, bitmap));  // already there: it is its own predecessor

    // Only once the first DC has its stock bitmap back can the second take this one.
    EXPECT_EQ(bitmap, SelectObject(first, firstStock));
    const HGDIOBJ secondStock = SelectObject(second, bitmap);
    EXPECT_NE(nullptr, secondStock);
    EXPECT_EQ(bitmap, SelectObject(second, secondStock));

    EXPECT_EQ(nullptr, SelectObject(window.dc, bitmap));  // a window DC holds no bitmap
    EXPECT_EQ(nullptr, SelectObject(first, nullptr));

    DeleteObject(bitmap);
    DeleteDC(second);
    DeleteDC(first);
}

TEST(GdiDelete, ASelectedBitmapIsNotDeletedAndStaysUsable)
{
    TestWindow window(8, 4);
    const DWORD before = liveGdiObjects();
    const HDC dc = CreateCompatibleDC(window.dc);
    const HBITMAP bitmap = CreateCompatibleBitmap(window.dc, 8, 4);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    fill(*w32::bitmapPixels(bitmap), patternColor);

    EXPECT_FALSE(DeleteObject(bitmap));
    // The two are the memory DC and the bitmap; the stock bitmap swapped out of the DC is not
    // counted.
    EXPECT_EQ(before + 2, liveGdiObjects());
    EXPECT_EQ(8, describe(bitmap).bmWidth);
    // Copying from the DC after the refused deletion shows that the pixels survived too. At (5, 3)
    // the pattern gives RGB(36, 41, 33).
    EXPECT_TRUE(BitBlt(window.dc, 0, 0, 8, 4, dc, 0, 0, SRCCOPY));
    EXPECT_EQ(patternColor(5, 3), GetPixel(window.dc, 5, 3));

    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(before, liveGdiObjects());
}

TEST(GdiDelete, DeletingADcLetsGoOfItsBitmap)
{
    TestWindow window(8, 4);
    const DWORD before = liveGdiObjects();
    const HDC dc = CreateCompatibleDC(window.dc);
    const HBITMAP bitmap = CreateCompatibleBitmap(window.dc, 8, 4);
    // The predecessor is not kept, because deleting the DC is what releases the bitmap here.
    SelectObject(dc, bitmap);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(before + 1, liveGdiObjects());  // the bitmap outlives the DC
    const HDC next = CreateCompatibleDC(window.dc);
    EXPECT_NE(nullptr, SelectObject(next, bitmap));  // and is free for another
    DeleteDC(next);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(before, liveGdiObjects());
}

TEST(GdiDelete, StockObjectsStayAndAreNotCounted)
{
    TestWindow window(8, 4);
    const DWORD before = liveGdiObjects();
    const HGDIOBJ brush = GetStockObject(BLACK_BRUSH);
    ASSERT_NE(nullptr, brush);
    EXPECT_EQ(brush, GetStockObject(BLACK_BRUSH));
    // Deleting a stock object reports success and does nothing, unlike the null handle at the end,
    // which is a failure.
    EXPECT_TRUE(DeleteObject(brush));

    const HDC dc = CreateCompatibleDC(window.dc);
    const HBITMAP bitmap = CreateCompatibleBitmap(window.dc, 2, 2);
    const HGDIOBJ stockBitmap = SelectObject(dc, bitmap);
    EXPECT_TRUE(DeleteObject(stockBitmap));
    EXPECT_EQ(1, describe(stockBitmap).bmWidth);  // still there
    SelectObject(dc, stockBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EXPECT_EQ(before, liveGdiObjects());
    EXPECT_FALSE(DeleteObject(nullptr));
}

// The objects of one frame, made and released in the compositor's order.
TEST(GdiCount, AFrameLeavesTheCountWhereItWas)
{
    const std::vector<std::uint8_t> sky = makeDib(800, 600, patternColor);
    const std::vector<std::uint8_t> sprite = makeDib(40, 47, patternColor);
    const DWORD before = liveGdiObjects();

    // Smaller than the 800 by 600 back buffer, so the last blit of the frame has to be clipped.
    TestWindow window(784, 561);
    EXPECT_EQ(before + 1, liveGdiObjects());
    const HDC backDc = CreateCompatibleDC(window.dc);
    const HDC imageDc = CreateCompatibleDC(window.dc);
    const HBITMAP backBitmap = CreateCompatibleBitmap(window.dc, 800, 600);
    const HGDIOBJ oldBackBitmap = SelectObject(backDc, backBitmap);
    // The window DC, two memory DCs and the back bitmap.
    EXPECT_EQ(before + 4, liveGdiObjects());

    const HBITMAP background = w32::createDibBitmap(sky.data(), sky.size());
    const HGDIOBJ kept = SelectObject(imageDc, background);
    // The two blits wrap the sky around, scrolled by 300: columns 300 to 799 land at 0, then
    // columns 0 to 299 land at 500.
    BitBlt(backDc, 0, 0, 500, 600, imageDc, 300, 0, SRCCOPY);
    BitBlt(backDc, 500, 0, 300, 600, imageDc, 0, 0, SRCCOPY);
    SelectObject(imageDc, kept);
    EXPECT_TRUE(DeleteObject(background));
    // One sprite is alive at a time, so the count inside the loop stays at the four objects above
    // plus one.
    for (int i = 0; i < 5; ++i) {
        const HBITMAP image = w32::createDibBitmap(sprite.data(), sprite.size());
        const HGDIOBJ oldImage = SelectObject(imageDc, image);
        const BITMAP info = describe(image);
        TransparentBlt(backDc, 100 * i, 50, info.bmWidth, info.bmHeight, imageDc, 0, 0, info.bmWidth, info.bmHeight,
                       RGB(255, 0, 0));
        EXPECT_EQ(before + 5, liveGdiObjects());
        SelectObject(imageDc, oldImage);
        EXPECT_TRUE(DeleteObject(image));
    }

    BitBlt(window.dc, 0, 0, 800, 600, backDc, 0, 0, SRCCOPY);
    SelectObject(backDc, oldBackBitmap);
    EXPECT_TRUE(DeleteObject(backBitmap));
    EXPECT_TRUE(DeleteDC(backDc));
    EXPECT_TRUE(DeleteDC(imageDc));
    // What remains is the window's DC, which TestWindow deletes when the test ends.
    EXPECT_EQ(before + 1, liveGdiObjects());
    // Window column 10 shows sky column 300 + 10, and row 20 lies above the sprites, which start
    // at row 50.
    EXPECT_EQ(patternColor(310, 20), GetPixel(window.dc, 10, 20));
}

TEST(GdiCount, AFrameThatForgetsToDeselectLeaksItsBackBuffer)
{
    TestWindow window(16, 16);
    const DWORD before = liveGdiObjects();
    const HDC backDc = CreateCompatibleDC(window.dc);
    const HBITMAP backBitmap = CreateCompatibleBitmap(window.dc, 16, 16);
    SelectObject(backDc, backBitmap);
    EXPECT_FALSE(DeleteObject(backBitmap));  // still selected
    DeleteDC(backDc);
    // Deleting the DC lets go of the bitmap but does not carry out the deletion refused earlier,
    // so one object is left over.
    EXPECT_EQ(before + 1, liveGdiObjects());
    // Now that no DC holds it, the same call succeeds.
    DeleteObject(backBitmap);
    EXPECT_EQ(before, liveGdiObjects());
}

TEST(GdiWindowDc, FillWithBrushIsClippedToTheFramebuffer)
{
    TestWindow window(10, 6, 0x00ABCDEF);
    // Reaches past the left, right and bottom edges of a 10 by 6 window; what is left is columns 0
    // to 9 of rows 4 and 5.
    const RECT area = {-3, 4, 20, 9};
    w32::fillWithBrush(window.framebuffer(), area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Runs to the pitch, 17, and not the width, so that the seven spare columns after each row are
    // checked for stray writes as well.
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.pitch; ++x) {
            const bool inside = y >= 4 && x < window.width;
            EXPECT_EQ(inside ? 0u : 0x00ABCDEFu, window.pixels[static_cast<std::size_t>(y) * window.pitch + x])
                << "at " << x << ", " << y;
        }
}

}  // namespace
