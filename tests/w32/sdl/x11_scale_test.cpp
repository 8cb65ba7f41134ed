// Where the scaled picture goes in a fullscreen window: as large as it fits, its aspect kept,
// centred.
#include <gtest/gtest.h>

#include "x11/scale.h"

namespace {

TEST(ScaledPlace, FillsTheWindowOnOneSideAndCentresOnTheOther)
{
    struct Case {
        const char* what;
        int width, height, windowWidth, windowHeight;
        int x, y, placedWidth, placedHeight;
    };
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

}  // namespace
