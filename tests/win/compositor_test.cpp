// The compositor over the Win32 subset, on a window of the dummy video driver whose client
// area is the whole 800 x 600 frame, checked pixel by pixel against the decoded images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "compositor.h"
#include "frame.h"
#include "host.h"
#include "internal.h"
#include "shell.h"
#include "world.h"

namespace {

using Pixels = std::vector<std::uint32_t>;  // 800 x 600, 0x00RRGGBB

LRESULT CALLBACK testWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// The image as the subset decodes it, copied into a 32-bit bitmap.
struct Decoded {
    int width = 0;
    int height = 0;
    Pixels pixels;
    // Rows are stored one after another without padding. There is no range check, so callers test
    // x and y first.
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Loads the image, blits it through two memory DCs into a bitmap whose pixels can be read
// directly, and returns a tightly packed copy that outlives every GDI object used here.
Decoded decode(std::int32_t imageId)
{
    const HBITMAP image = LoadBitmapA(appInstance, MAKEINTRESOURCEA(static_cast<WORD>(imageId)));
    BITMAP info{};
    GetObjectA(image, sizeof info, &info);
    const HDC source = CreateCompatibleDC(nullptr);
    const HDC target = CreateCompatibleDC(nullptr);
    const HBITMAP copy = CreateCompatibleBitmap(nullptr, info.bmWidth, info.bmHeight);
    const HGDIOBJ oldSource = SelectObject(source, image);
    const HGDIOBJ oldTarget = SelectObject(target, copy);
    BitBlt(target, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    Decoded decoded{info.bmWidth, info.bmHeight, {}};
    // These pixels belong to `copy`, so they must be read before it is deleted. The pitch counts
    // pixels, not bytes, and may exceed the width.
    const w32::Framebuffer* pixels = w32::bitmapPixels(copy);
    for (int y = 0; y < info.bmHeight; ++y) {
        for (int x = 0; x < info.bmWidth; ++x) decoded.pixels.push_back(pixels->pixels[y * pixels->pitch + x]);
    }
    // The old objects go back first, because GDI does not delete a bitmap properly while it is
    // selected into a DC.
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
    DeleteObject(copy);
    DeleteObject(image);
    DeleteDC(source);
    DeleteDC(target);
    return decoded;
}

// The window and the decoded sky are made once and shared by the whole suite, while the world
// starts afresh for each test.
class CompositorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        w32::startPlatform();
        appInstance = GetModuleHandleA(nullptr);
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = testWindowProc;
        windowClass.hInstance = appInstance;
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        windowClass.lpszClassName = "CompositorTest";
        RegisterClassA(&windowClass);
        // An outer size whose client area holds the whole frame, so no strip is cut off.
        gameWindow = CreateWindowExA(0, "CompositorTest", "CompositorTest", WS_OVERLAPPEDWINDOW, 0, 0, 816, 639,
                                     nullptr, nullptr, appInstance, nullptr);
        ASSERT_NE(gameWindow, nullptr);
        // Needs `appInstance`, set above, because decode loads the image from that module.
        sky = new Decoded(decode(IDB_BACKGROUND));
    }

    void SetUp() override
    {
        // Drops the score, boss, bullets and game-over flag a previous test may have left, since
        // they all live in the one global world.
        world = World{};
        const w32::Framebuffer client = w32::windowFramebuffer(gameWindow);
        // shown() reads 800 x 600 pixels without checking, so a smaller client area has to stop
        // the test here.
        ASSERT_GE(client.width, 800);
        ASSERT_GE(client.height, 600);
    }

    // What the window shows of the frame.
    static Pixels shown()
    {
        const w32::Framebuffer client = w32::windowFramebuffer(gameWindow);
        Pixels pixels;
        pixels.reserve(800 * 600);
        for (int y = 0; y < 600; ++y) {
            // Copied pixel by pixel to drop whatever the pitch adds beyond 800, so frames can be
            // compared as plain vectors.
            for (int x = 0; x < 800; ++x) pixels.push_back(client.pixels[y * client.pitch + x]);
        }
        return pixels;
    }

    // The sky at offset `offset`: frame column k shows image column (k - offset) mod 800.
    static Pixels skyAt(std::int32_t offset)
    {
        Pixels pixels;
        for (int y = 0; y < 600; ++y) {
            // The remainder of a negative number is negative in C++, hence the second step: x 0
            // with offset 1 gives -1, then 799. With offset -1 it gives 1, then 801, then 1.
            for (int x = 0; x < 800; ++x) pixels.push_back(sky->at(((x - offset) % 800 + 800) % 800, y));
        }
        return pixels;
    }

    static Pixels frameOfBackgroundAnd(void (*draw)())
    {
        beginFrame();
        drawBackground(0);
        draw();
        endFrame();
        return shown();
    }

    static inline Decoded* sky = nullptr;
};

TEST_F(CompositorTest, BackgroundWrapsByItsOffset)
{
    // No shift, one pixel, a part of the width, and a full turn that must look like no shift at
    // all.
    for (std::int32_t offset : {0, -1, -300, -800}) {
        beginFrame();
        drawBackground(offset);
        endFrame();
        EXPECT_TRUE(shown() == skyAt(offset)) << "offset " << offset;
    }
    // -1: column 0 shows image column 1 and column 799 image column 0.
    const Pixels frame = skyAt(-1);
    EXPECT_EQ(frame[0], sky->at(1, 0));
    EXPECT_EQ(frame[799], sky->at(0, 0));
    // Checks the expectation itself: a full turn has to give the same picture as no offset.
    EXPECT_TRUE(skyAt(0) == skyAt(-800));
}

TEST_F(CompositorTest, SpritesAreKeyedClippedAndNeverWrap)
{
    const Decoded enemy = decode(IDB_ENEMY);
    struct Case {
        std::int32_t x, y;
    };
    // The first four hang over one edge each and the next two over a corner. The last four lie
    // just outside: a 40 x 47 sprite at x -40 ends at column -1, and at y -47 it ends at row -1.
    const Case cases[] = {{-20, 100}, {780, 100}, {300, -30}, {300, 580}, {-20, -20},
                          {790, 590}, {800, 100}, {-40, 100}, {300, 600}, {300, -47}};
    for (const Case& c : cases) {
        beginFrame();
        drawBackground(0);
        const SpriteSize size = drawSprite(IDB_ENEMY, c.x, c.y);
        endFrame();
        EXPECT_EQ(size.width, 40);
        EXPECT_EQ(size.height, 47);
        const Pixels frame = shown();
        int mismatches = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                const int sx = x - c.x;
                const int sy = y - c.y;
                std::uint32_t expected = sky->at(x, y);
                // Pure red in the sprite is the key colour, where the sky must show through. The
                // range tests come first because at() does not check its arguments.
                if (sx >= 0 && sx < 40 && sy >= 0 && sy < 47 && enemy.at(sx, sy) != 0xFF0000u)
                    expected = enemy.at(sx, sy);
                mismatches += frame[y * 800 + x] != expected;
            }
        }
        EXPECT_EQ(mismatches, 0) << "enemy at " << c.x << "," << c.y;
    }
}

TEST_F(CompositorTest, GameOverCoversTheWholeFrameScoreLineIncluded)
{
    world.gameOver = 1;
    // A score gives the HUD line something to show, so any of it left on top of the image would
    // break the comparison below.
    world.score = 990;
    frameStep();
    const Decoded over = decode(IDB_GAME_OVER);
    EXPECT_TRUE(shown() == over.pixels);
}

TEST_F(CompositorTest, HudTextIsWhiteOnABoxCentredOnItsPoint)
{
    // Low in the sky, where it is lighter than the HUD blue, the box shows against it.
    world.score = 40;
    beginFrame();
    drawBackground(0);
    drawHudText(400, 300, "%s : %10d", world.scoreLabel, world.score);
    endFrame();
    // The number is padded to ten places: eight spaces and "40", after the space that follows the
    // colon.
    EXPECT_STREQ(world.textBuf, "Your Point  :         40");
    const Pixels frame = shown();
    const Pixels plain = skyAt(0);
    // The bounds start inside out, so the first differing pixel sets all four. If nothing differs,
    // top stays 600 and the check below fails.
    int left = 800, right = -1, top = 600, bottom = -1;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (frame[y * 800 + x] == plain[y * 800 + x]) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_EQ(top, 300);
    EXPECT_EQ(bottom, 315) << "as tall as the 16-pixel cells";
    // Compares twice the centre, to stay in whole numbers. Columns 300..499 give 800 exactly; an
    // odd width such as 300..500 gives 801, which is as close as it can get.
    EXPECT_LE(std::abs((left + right + 1) - 800), 1) << left << ".." << right;
    int white = 0, other = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const std::uint32_t pixel = frame[y * 800 + x];
            white += pixel == 0xFFFFFFu;
            // Anything but pure white and the box colour counts, so smoothed letter edges or sky
            // showing through the box would be caught.
            other += pixel != 0xFFFFFFu && pixel != 0x2A2E73u;
        }
    }
    EXPECT_GT(white, 0);
    EXPECT_EQ(other, 0) << "only white letters on the HUD blue, the whole box filled";
}

TEST_F(CompositorTest, AFrameReleasesEveryObjectItMade)
{
    // Boss, bullet and game-over flag are all set, so that the one frame has several kinds of
    // things to deal with.
    world.bossPhase.store(1);
    world.boss.x = 500;
    world.boss.y = 100;
    world.bullets[0] = BulletSlot{1, 100, 100, 10, 10};
    world.gameOver = 1;
    // Counted directly before the frame, so the window and other lasting objects are in both
    // numbers and only what the frame leaves behind can make them differ.
    const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    frameStep();
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
}

}  // namespace
