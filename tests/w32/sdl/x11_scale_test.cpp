// Where the scaled picture goes (fullscreen: as large as it fits, its aspect kept, centred; in a
// window: at the corner, at the desktop's scale), how it is scaled, and the desktop's scale read
// from GDK_SCALE and the Xft.dpi resource.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "x11/desktop_scale.h"
#include "x11/scale.h"
#include "x11/sharp_scale.h"

namespace {

// Runs scaledPlace over a table of picture and window sizes and compares the corner and size it
// returns.
TEST(ScaledPlace, FillsTheWindowOnOneSideAndCentresOnTheOther)
{
    struct Case {
        const char* what;
        int width, height, windowWidth, windowHeight;
        int x, y, placedWidth, placedHeight;
    };
    // Sizes round to nearest and corners round down. On the wide screen 784 * 1080 / 561 is
    // 1509.3, so the width is 1509 and x is (1920 - 1509) / 2 = 205. On the tall one 561 * 1080 /
    // 784 is 772.8, so the height is 773 and y is 573.
    const Case cases[] = {
        {"a wide screen: bars left and right", 784, 561, 1920, 1080, 205, 0, 1509, 1080},
        {"the window's own size: unscaled", 784, 561, 784, 561, 0, 0, 784, 561},
        {"a tall screen: bars above and below", 784, 561, 1080, 1920, 0, 573, 1080, 773},
        {"the same aspect, twice as large", 784, 561, 1568, 1122, 0, 0, 1568, 1122},
        {"smaller than the picture", 784, 561, 392, 400, 0, 59, 392, 281},
        {"an odd bar: the extra pixel on the right", 100, 100, 301, 200, 50, 0, 200, 200},
        {"no window yet: the picture where it is", 784, 561, 0, 0, 0, 0, 784, 561},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const w32::ScaledPlace place = w32::scaledPlace(c.width, c.height, c.windowWidth, c.windowHeight);
        EXPECT_EQ(place.x, c.x);
        EXPECT_EQ(place.y, c.y);
        EXPECT_EQ(place.width, c.placedWidth);
        EXPECT_EQ(place.height, c.placedHeight);
    }
}

TEST(ScaledPlace, AtTheDesktopsScaleThePictureIsAtTheCorner)
{
    const w32::ScaledPlace two = w32::placeAtScale(784, 561, 2);
    EXPECT_EQ(two.x, 0);
    EXPECT_EQ(two.y, 0);
    EXPECT_EQ(two.width, 1568);
    EXPECT_EQ(two.height, 1122);
    const w32::ScaledPlace half = w32::placeAtScale(784, 561, 1.5);
    EXPECT_EQ(half.width, 1176);
    EXPECT_EQ(half.height, 842);  // 841.5, rounded
    EXPECT_TRUE(w32::isWholeRatio(784, 561, two));
    EXPECT_FALSE(w32::isWholeRatio(784, 561, half));
    EXPECT_FALSE(w32::isWholeRatio(784, 561, w32::scaledPlace(784, 561, 1920, 1080)));
    EXPECT_FALSE(w32::isWholeRatio(100, 100, {0, 0, 200, 300}));  // whole on each side, not the same
}

TEST(ScaleChoice, NamedWaysAndTheDefault)
{
    EXPECT_EQ(w32::scaleChoiceOf(nullptr), w32::ScaleChoice::best);
    EXPECT_EQ(w32::scaleChoiceOf("nearest"), w32::ScaleChoice::nearest);
    EXPECT_EQ(w32::scaleChoiceOf("bilinear"), w32::ScaleChoice::bilinear);
    EXPECT_EQ(w32::scaleChoiceOf("two-pass"), w32::ScaleChoice::twoPass);
    EXPECT_EQ(w32::scaleChoiceOf("ours"), w32::ScaleChoice::ours);
    EXPECT_EQ(w32::scaleChoiceOf("fast"), w32::ScaleChoice::best);
}

std::vector<std::uint32_t> scaled(const std::vector<std::uint32_t>& picture, int width, int height, int toWidth,
                                  int toHeight, bool vectors = true)
{
    w32::SharpScaler scaler{};
    w32::prepareSharp(&scaler, width, height, toWidth, toHeight, vectors);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(toWidth) * toHeight, 0xDEADBEEF);
    w32::scaleSharp(scaler, picture.data(), width, out.data(), toWidth);
    return out;
}

// A picture of distinct colours: every pixel differs from its neighbours in every channel.
std::vector<std::uint32_t> checkered(int width, int height)
{
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture[static_cast<std::size_t>(y) * width + x] =
                (x + y) % 2 == 0 ? 0x00102030u + static_cast<std::uint32_t>(x * 0x010101) : 0x00F0E0D0u;
    return picture;
}

TEST(SharpScale, AtAWholeRatioEachPixelIsABlock)
{
    const int width = 7;
    const int height = 5;
    const std::vector<std::uint32_t> picture = checkered(width, height);
    for (int factor : {1, 2, 3}) {
        SCOPED_TRACE(factor);
        const std::vector<std::uint32_t> out = scaled(picture, width, height, width * factor, height * factor);
        for (int y = 0; y < height * factor; ++y)
            for (int x = 0; x < width * factor; ++x)
                ASSERT_EQ(out[static_cast<std::size_t>(y) * width * factor + x],
                          picture[static_cast<std::size_t>(y / factor) * width + x / factor])
                    << "at " << x << ", " << y;
    }
}

TEST(SharpScale, AtOneAndAHalfEveryOtherPixelIsTheMixOfTwo)
{
    // Across: a, mix(a, b), b, c, mix(c, d), d: the pixels at 3k and 3k + 2 are the picture's own.
    const w32::SharpAxis axis = w32::sharpAxis(4, 6);
    const std::vector<int> from = {0, 0, 1, 2, 2, 3};
    const std::vector<int> weight = {0, 128, 0, 0, 128, 0};
    for (int d = 0; d < 6; ++d) {
        EXPECT_EQ(axis.from[static_cast<std::size_t>(d)], from[static_cast<std::size_t>(d)]) << d;
        EXPECT_EQ(axis.weight[static_cast<std::size_t>(d)], weight[static_cast<std::size_t>(d)]) << d;
    }
    const std::vector<std::uint32_t> picture = {0x000000, 0xFEFEFE, 0x204060, 0x204060};
    const std::vector<std::uint32_t> out = scaled(picture, 4, 1, 6, 1);
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0x000000, 0x7F7F7F, 0xFEFEFE, 0x204060, 0x204060, 0x204060}));
}

TEST(SharpScale, AtAnyRatioMixesAreOnlyAtTheEdges)
{
    // 784 to 1509 (a 1920 x 1080 screen): the samples move on in order; a pixel of the picture is
    // at most two screen pixels unmixed; at most one screen pixel in two is a mix (bilinear mixes
    // nearly all of them), and the edge of every picture pixel is crossed by at most two.
    const w32::SharpAxis axis = w32::sharpAxis(784, 1509);
    double last = -1;
    int mixed = 0;
    int mixedInARow = 0;
    int pureInARow = 0;
    for (std::size_t d = 0; d < axis.from.size(); ++d) {
        const double at = axis.from[d] + axis.weight[d] / 256.0;
        EXPECT_GE(at, last) << d;
        last = at;
        if (axis.weight[d] == 0) {
            mixedInARow = 0;
            EXPECT_LE(++pureInARow, 2) << d;
        } else {
            pureInARow = 0;
            ++mixed;
            EXPECT_LE(++mixedInARow, 2) << d;
        }
    }
    EXPECT_LE(mixed, 784);
    EXPECT_EQ(axis.from.front(), 0);
    EXPECT_EQ(axis.from.back(), 783);
}

TEST(SharpScale, TheVectorLoopGivesThePixelsOfTheScalarOne)
{
    // Every channel of every pixel its own: a mix shows wherever it is wrong.
    std::vector<std::uint32_t> picture(784 * 561);
    std::uint32_t seed = 12345;
    for (std::uint32_t& pixel : picture) {
        seed = seed * 1664525u + 1013904223u;
        pixel = seed >> 8;
    }
    const std::pair<int, int> sizes[] = {{1509, 1080}, {1176, 842},  {1122, 803},
                                         {1568, 1122}, {2001, 1431}, {801, 600}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        EXPECT_EQ(scaled(picture, 784, 561, width, height, true), scaled(picture, 784, 561, width, height, false));
    }
}

TEST(DesktopScale, GdkScaleIsAWholeNumber)
{
    EXPECT_EQ(w32::gdkScaleOf(nullptr), 0);
    EXPECT_EQ(w32::gdkScaleOf(""), 0);
    EXPECT_EQ(w32::gdkScaleOf("1"), 1);
    EXPECT_EQ(w32::gdkScaleOf("2"), 2);
    EXPECT_EQ(w32::gdkScaleOf("1.5"), 0);
    EXPECT_EQ(w32::gdkScaleOf("0"), 0);
    EXPECT_EQ(w32::gdkScaleOf("-2"), 0);
    EXPECT_EQ(w32::gdkScaleOf("2x"), 0);
    EXPECT_EQ(w32::gdkScaleOf("9"), 0);
}

TEST(DesktopScale, XftDpiOverNinetySix)
{
    EXPECT_EQ(w32::xftScaleOf(nullptr), 0);
    EXPECT_EQ(w32::xftScaleOf(""), 0);
    EXPECT_EQ(w32::xftScaleOf("Xft.dpi:\t192\n"), 2);
    EXPECT_EQ(w32::xftScaleOf("Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n"), 1.5);
    EXPECT_EQ(w32::xftScaleOf("Xft.dpi: 96"), 1);
    EXPECT_EQ(w32::xftScaleOf("Xft.dpi:\t72\n"), 1);     // never smaller
    EXPECT_EQ(w32::xftScaleOf("Xft.dpi:\t191.9\n"), 2);  // within a hundredth of 2
    EXPECT_DOUBLE_EQ(w32::xftScaleOf("Xft.dpi:\t120\n"), 1.25);
    EXPECT_EQ(w32::xftScaleOf("Xft.dpi:\t10000\n"), 8);  // held to the largest
    EXPECT_EQ(w32::xftScaleOf("Xft.dpi:\tlarge\n"), 0);
    EXPECT_EQ(w32::xftScaleOf("Xft.dpix:\t192\n"), 0);  // another resource
    EXPECT_EQ(w32::xftScaleOf("*dpi:\t192\n"), 0);
}

}  // namespace
