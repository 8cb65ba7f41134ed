// A whole frame blitted from a shared back buffer to a window DC is left for EndPaint to present
// straight, and made into the window after all when anything else draws into or reads either.
#include <gtest/gtest.h>

#include <functional>

#include "gdi_objects.h"
#include "gdi_support.h"
#include "shared_platform.h"

namespace {

using gdi_test::BitmapDc;
using gdi_test::patternColor;
using gdi_test::Picture;

// Tests that a BitBlt covering the whole window from a shared back buffer is put off: the window's
// pixels stay as they were, and deleteWindowDc returns the back buffer's picture as a SharedFrame.
// Any of the other uses tried here makes the blit into the window first, after which
// deleteWindowDc returns a frame with null pixels. PaintedWindow plays the window between
// BeginPaint and EndPaint, BitmapDc the back buffer, and the log of shared_platform counts what
// was taken, held and dropped. That log is shared state, so it is reset before each test and each
// table row.
constexpr int WIDTH = 24;
constexpr int HEIGHT = 10;
constexpr std::uint32_t HOST_WINDOW = 7;
// The same colour as the pixel 0x00123456 below: a COLORREF keeps red in its low byte, a
// framebuffer pixel keeps blue there.
constexpr COLORREF BACKGROUND = RGB(0x12, 0x34, 0x56);

// A window's DC over a framebuffer of the test's own, as BeginPaint gives it for a platform window.
struct PaintedWindow {
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(WIDTH * HEIGHT, 0x00123456);
    // Has to follow pixels, since members are initialised in order and the DC is given their
    // address.
    HDC dc = w32::createWindowDc({pixels.data(), WIDTH, HEIGHT, WIDTH}, HOST_WINDOW);
    bool ended = false;

    // Plays EndPaint: deletes the DC and passes on the held frame, if there is one. To be called
    // once; the flag keeps the destructor from deleting the DC again.
    w32::SharedFrame end()
    {
        ended = true;
        return w32::deleteWindowDc(dc);
    }
    ~PaintedWindow()
    {
        if (!ended) w32::deleteWindowDc(dc);
    }
    // Reads the vector directly. Going through GetPixel would count as a use of the window and
    // bring about the very blit that the tests check is still pending.
    Picture picture() const
    {
        return gdi_test::makePicture(WIDTH, HEIGHT, [this](int x, int y) {
            return w32::colorFromPixel(pixels[static_cast<std::size_t>(y) * WIDTH + x]);
        });
    }
};

Picture background()
{
    return gdi_test::makePicture(WIDTH, HEIGHT, [](int, int) { return BACKGROUND; });
}

Picture frame() { return gdi_test::makePicture(WIDTH, HEIGHT, patternColor); }

class HeldPresent : public ::testing::Test {
protected:
    void SetUp() override { shared_platform::reset(); }
};

TEST_F(HeldPresent, AWholeFrameIsLeftForThePresentAndHandedToEndPaint)
{
    PaintedWindow window;
    {
        BitmapDc back(window.dc, WIDTH, HEIGHT);
        ASSERT_EQ(shared_platform::log().taken, 1) << "a bitmap for a window's DC is shared with the display";
        // Filled before the blit, because frame() hands out the bitmap's pixels, and doing that
        // afterwards would end the hold.
        gdi_test::fill(back.frame(), patternColor);
        ASSERT_TRUE(BitBlt(window.dc, 0, 0, WIDTH, HEIGHT, back.dc, 0, 0, SRCCOPY));
        EXPECT_EQ(window.picture(), background()) << "the blit is left for the present";
        EXPECT_EQ(shared_platform::log().holds, 1);
    }  // the back buffer deleted before EndPaint, as the game does
    // The bitmap is already deleted here, yet the frame still has pixels: deletion neither forces
    // the blit nor takes the held picture away.
    const w32::SharedFrame held = window.end();
    ASSERT_NE(held.pixels, nullptr);
    EXPECT_EQ(held.width, WIDTH);
    EXPECT_EQ(held.height, HEIGHT);
    EXPECT_EQ(held.sourceX, 0);
    EXPECT_EQ(held.sourceY, 0);
    EXPECT_EQ(shared_platform::log().drops, 0);
    EXPECT_EQ(window.picture(), background());
}

TEST_F(HeldPresent, EveryOtherUseOfEitherPictureMakesTheBlitFirst)
{
    struct Case {
        const char* what;
        std::function<void(PaintedWindow& window, BitmapDc& back)> use;
    };
    // The uses of the window leave it equal to frame(): the text starts at row 100 of a window 10
    // rows high, and the 1 by 1 copy puts pixel (0, 0) back on itself. One comparison therefore
    // serves every row.
    const Case cases[] = {
        {"text into the window", [](PaintedWindow& w, BitmapDc&) { TextOutA(w.dc, 0, 100, "x", 1); }},
        {"a pixel of the window read", [](PaintedWindow& w, BitmapDc&) { GetPixel(w.dc, 1, 1); }},
        {"the window copied into another bitmap",
         [](PaintedWindow& w, BitmapDc&) {
             // Made from no model DC, so it is not a shared bitmap.
             BitmapDc other(nullptr, WIDTH, HEIGHT);
             BitBlt(other.dc, 0, 0, WIDTH, HEIGHT, w.dc, 0, 0, SRCCOPY);
             EXPECT_EQ(gdi_test::readPicture(other.dc, WIDTH, HEIGHT), frame()) << "the copy reads the frame";
         }},
        {"a copy into the window",
         [](PaintedWindow& w, BitmapDc& b) { BitBlt(w.dc, 0, 0, 1, 1, b.dc, 0, 0, SRCCOPY); }},
        {"text into the back buffer", [](PaintedWindow&, BitmapDc& b) { TextOutA(b.dc, 0, 0, "W", 1); }},
        {"a copy into the back buffer",
         [](PaintedWindow&, BitmapDc& b) {
             BitmapDc other(nullptr, 4, 4);
             BitBlt(b.dc, 0, 0, 4, 4, other.dc, 0, 0, SRCCOPY);
         }},
        {"the back buffer's pixels handed out", [](PaintedWindow&, BitmapDc& b) { w32::bitmapPixels(b.bitmap); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole test, so without this the counters would add up from row
        // to row.
        shared_platform::reset();
        PaintedWindow window;
        BitmapDc back(window.dc, WIDTH, HEIGHT);
        gdi_test::fill(back.frame(), patternColor);
        ASSERT_TRUE(BitBlt(window.dc, 0, 0, WIDTH, HEIGHT, back.dc, 0, 0, SRCCOPY));
        ASSERT_EQ(shared_platform::log().holds, 1);
        c.use(window, back);
        EXPECT_EQ(shared_platform::log().drops, 1) << "the frame is made into the window, not presented";
        EXPECT_EQ(shared_platform::log().catchUps, 1) << "the window's surface is brought up to the screen first";
        // Also where the back buffer changed after the blit: the window shows it as it was then.
        EXPECT_EQ(window.picture(), frame());
        EXPECT_EQ(window.end().pixels, nullptr) << "nothing is left to present straight";
    }
}

TEST_F(HeldPresent, OnlyAWholeFrameFromASharedBackBufferIsHeld)
{
    struct Case {
        const char* what;
        int x, y, width, height, sourceX, sourceY;
        bool shared;
    };
    // Each row breaks one condition: one column too narrow, shifted right by one, or a back buffer
    // that is not shared.
    const Case cases[] = {
        {"a part of the window", 0, 0, WIDTH - 1, HEIGHT, 0, 0, true},
        {"moved", 1, 0, WIDTH, HEIGHT, 0, 0, true},
        {"from memory the display does not share", 0, 0, WIDTH, HEIGHT, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shared_platform::reset();
        PaintedWindow window;
        BitmapDc back(c.shared ? window.dc : nullptr, WIDTH, HEIGHT);
        gdi_test::fill(back.frame(), patternColor);
        ASSERT_TRUE(BitBlt(window.dc, c.x, c.y, c.width, c.height, back.dc, c.sourceX, c.sourceY, SRCCOPY));
        EXPECT_EQ(shared_platform::log().holds, 0);
        // The sample point moves with the destination: in the shifted row, window pixel (2, 1)
        // must show source pixel (1, 1).
        EXPECT_EQ(window.picture().at(c.x + 1, c.y + 1), patternColor(1, 1)) << "the blit is made at once";
        EXPECT_EQ(window.end().pixels, nullptr);
    }
}

TEST_F(HeldPresent, ASecondWholeFrameBeforeThePresentIsMadeAtOnce)
{
    PaintedWindow window;
    BitmapDc first(window.dc, WIDTH, HEIGHT);
    BitmapDc second(window.dc, WIDTH, HEIGHT);
    gdi_test::fill(first.frame(), patternColor);
    // Swapping the coordinates makes the frames differ: at (2, 5) the first has RGB(15, 67, 34)
    // and the second RGB(36, 28, 28).
    gdi_test::fill(second.frame(), [](int x, int y) { return patternColor(y, x); });
    ASSERT_TRUE(BitBlt(window.dc, 0, 0, WIDTH, HEIGHT, first.dc, 0, 0, SRCCOPY));
    ASSERT_TRUE(BitBlt(window.dc, 0, 0, WIDTH, HEIGHT, second.dc, 0, 0, SRCCOPY));
    // Still one: the second blit ends the first one's hold and is not held itself.
    EXPECT_EQ(shared_platform::log().holds, 1);
    EXPECT_EQ(shared_platform::log().drops, 1);
    EXPECT_EQ(window.picture().at(2, 5), patternColor(5, 2)) << "the second frame is what the window holds";
    EXPECT_EQ(window.end().pixels, nullptr);
}

}  // namespace
