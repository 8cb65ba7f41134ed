// The keypad's arrows (NumLock off, as Xvfb starts) fly the figure like the arrow keys.
#include <gtest/gtest.h>

#include "game_view.h"

namespace e2e {
namespace {

TEST(Keypad, ArrowsWithNumLockOffFlyThePlayer)
{
    Scene s;
    struct Press {
        const char* key;
        int dx, dy;  // the direction it should move the player
    };
    // Along the top, where no enemy's row reaches the player's front; down would cross them.
    const Press presses[] = {{"KP_Right", 1, 0}, {"KP_Up", 0, -1}, {"KP_Left", -1, 0}};
    for (const Press& press : presses) {
        SCOPED_TRACE(press.key);
        const auto before = findPlayer(s.shot());
        ASSERT_TRUE(before);
        s.x.keyDown(press.key);
        const auto [picture, moved] = s.shootUntil(
            [&](const Image& p) {
                const auto now = findPlayer(p);
                return now && ((now->x - before->x) * press.dx > 0 || (now->y - before->y) * press.dy > 0);
            },
            seconds(5));
        s.x.keyUp(press.key);
        keepPicture(picture, std::string("keypad_") + press.key);
        EXPECT_TRUE(moved) << "the player did not move";
        const auto after = findPlayer(picture);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->x != before->x, press.dx != 0) << "moved on the wrong axis";
        EXPECT_EQ(after->y != before->y, press.dy != 0) << "moved on the wrong axis";
    }
}

}  // namespace
}  // namespace e2e
