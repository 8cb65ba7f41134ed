/*
 * Drives the timer and key-press handlers by hand and checks what they leave in the World and in
 * the doubles' record. Held keys are input: a test puts them in the record, then a controls tick
 * reads them and moves the player, while a scroll tick shifts the background. Firing and
 * relaunching come from single key presses instead. The fixture resets this shared state once per
 * test, so a test that loops over a table must reset it again for each row.
 */
#include <set>

#include "controls.h"
#include "core_fixture.h"

namespace {

using doubles::record;
using ControlsTest = CoreTest;

// Replaces the whole set, so keys from an earlier call are released. Call it after resetAll(),
// which empties the set.
void hold(std::set<std::int32_t> keys) { record.keysDown = std::move(keys); }

// One tick moves 10 px per axis, so down with right goes from (100, 100) to (110, 110). Left wins
// over right while up or down is held, but right wins when neither is. The pose follows the
// vertical key alone.
TEST_F(ControlsTest, HeldKeysToMovesAndPoses)
{
    struct Case {
        const char* name;
        std::int32_t x, y;
        std::set<std::int32_t> keys;
        std::int32_t wantX, wantY, pose;
    };
    constexpr std::int32_t L = KEY_LEFT, R = KEY_RIGHT, U = KEY_UP, D = KEY_DOWN;
    const Case cases[] = {
        {"nothing held", 100, 100, {}, 100, 100, IDB_PLAYER},
        {"up", 100, 100, {U}, 100, 90, IDB_PLAYER_UP},
        {"down", 100, 100, {D}, 100, 110, IDB_PLAYER_DOWN},
        {"up beats down", 100, 100, {U, D}, 100, 90, IDB_PLAYER_UP},
        {"up, left and right: left", 100, 100, {U, L, R}, 90, 90, IDB_PLAYER_UP},
        {"down and right", 100, 100, {D, R}, 110, 110, IDB_PLAYER_DOWN},
        {"down, left and right: left", 100, 100, {D, L, R}, 90, 110, IDB_PLAYER_DOWN},
        {"left and right alone: right", 100, 100, {L, R}, 110, 100, IDB_PLAYER},
        {"left", 100, 100, {L}, 90, 100, IDB_PLAYER},
        // Each bound is tested before its step; a blocked move still sets the pose.
        {"top: pose set, no move", 100, -20, {U}, 100, -20, IDB_PLAYER_UP},
        {"top, with right", 100, -20, {U, R}, 110, -20, IDB_PLAYER_UP},
        {"just under the top", 100, -10, {U}, 100, -20, IDB_PLAYER_UP},
        {"bottom", 100, 540, {D}, 100, 540, IDB_PLAYER_DOWN},
        {"538 is still below the bound", 100, 530, {D}, 100, 540, IDB_PLAYER_DOWN},
        {"left edge", -20, 100, {L}, -20, 100, IDB_PLAYER},
        {"right edge", 690, 100, {R}, 690, 100, IDB_PLAYER},
        {"680 still moves right", 680, 100, {R}, 690, 100, IDB_PLAYER},
        {"right edge under down", 690, 100, {D, R}, 690, 110, IDB_PLAYER_DOWN},
    };
    for (const Case& c : cases) {
        // Without this the repaint count would add up over the rows and the check for exactly 1
        // would fail from the second row on.
        doubles::resetAll();
        world.player.x = c.x;
        world.player.y = c.y;
        hold(c.keys);
        onTimer(TIMER_CONTROLS);
        EXPECT_EQ(world.player.x, c.wantX) << c.name;
        EXPECT_EQ(world.player.y, c.wantY) << c.name;
        EXPECT_EQ(world.player.sprite.load(), c.pose) << c.name;
        // A tick asks for one repaint even when no key is held or the move is blocked.
        EXPECT_EQ(record.repaints, 1) << c.name;
    }
}

// The player starts at (0, 0) and moves 10 px a tick, so right needs 690 / 10 = 69 ticks and up
// needs 20 / 10 = 2.
TEST_F(ControlsTest, HoldingAKeyFromTheStartReachesItsBound)
{
    struct Case {
        std::int32_t key;
        int ticksToBound;
        std::int32_t boundX, boundY;
    };
    const Case cases[] = {{KEY_RIGHT, 69, 690, 0}, {KEY_LEFT, 2, -20, 0}, {KEY_DOWN, 54, 0, 540}, {KEY_UP, 2, 0, -20}};
    for (const Case& c : cases) {
        doubles::resetAll();
        hold({c.key});
        // Stops one tick short of the bound, so that the next check catches a step that is too
        // large.
        for (int i = 1; i < c.ticksToBound; ++i) onTimer(TIMER_CONTROLS);
        EXPECT_FALSE(world.player.x == c.boundX && world.player.y == c.boundY) << c.key << " too early";
        onTimer(TIMER_CONTROLS);
        EXPECT_EQ(world.player.x, c.boundX) << c.key;
        EXPECT_EQ(world.player.y, c.boundY) << c.key;
        for (int i = 0; i < 5; ++i) onTimer(TIMER_CONTROLS);
        EXPECT_EQ(world.player.x, c.boundX) << c.key << " stays";
        EXPECT_EQ(world.player.y, c.boundY) << c.key << " stays";
    }
}

TEST_F(ControlsTest, ScrollRunsMinus1ToMinus800AndAgain)
{
    onTimer(TIMER_SCROLL);
    EXPECT_EQ(world.bgScroll, -1);
    for (int tick = 2; tick <= 800; ++tick) {
        onTimer(TIMER_SCROLL);
        // ASSERT ends the test at the first wrong offset instead of reporting up to 799 failures.
        ASSERT_EQ(world.bgScroll, -tick);
    }
    onTimer(TIMER_SCROLL);
    EXPECT_EQ(world.bgScroll, -1) << "never -801 and never 0";
    EXPECT_EQ(record.repaints, 801);
}

TEST_F(ControlsTest, UnknownTimerChangesNothingAndAsksForNoRepaint)
{
    // With right held, an ID wrongly taken for the controls timer would show as a change in x.
    hold({KEY_RIGHT});
    for (std::uint32_t id : {0u, 3u, 0xFFFFFFFFu}) onTimer(id);
    EXPECT_EQ(world.player.x, 0);
    EXPECT_EQ(world.bgScroll, 0);
    EXPECT_EQ(record.repaints, 0);
}

TEST_F(ControlsTest, FireFillsTheLowestFreeSlot)
{
    world.player.x = 30;
    world.player.y = 40;
    // Slots 0 and 2 are taken, so the first shot must go to 1 and the second must skip to 3. Slot
    // 4 staying free shows that one press fires one shot.
    placeShot(0, 1, 1);
    placeShot(2, 1, 1);
    onKeyDown(KEY_SPACE);
    EXPECT_EQ(world.bullets[1].active, 1);
    // The shot starts 118 right of and 20 below the player's position: 30 + 118 = 148 and 40 + 20
    // = 60.
    EXPECT_EQ(world.bullets[1].x, 148);
    EXPECT_EQ(world.bullets[1].y, 60);
    EXPECT_EQ(world.bullets[1].w, 10);
    EXPECT_EQ(world.bullets[1].h, 10);
    onKeyDown(KEY_SPACE);
    EXPECT_EQ(world.bullets[3].active, 1);
    EXPECT_EQ(world.bullets[4].active, 0);
}

TEST_F(ControlsTest, FireWithEverySlotTakenDoesNothing)
{
    // A different x in each slot makes an overwritten one visible.
    for (int i = 0; i < BULLET_SLOTS; ++i) placeShot(i, 100 + i, 7);
    const World before = world;
    fireBullet();
    for (int i = 0; i < BULLET_SLOTS; ++i) EXPECT_EQ(world.bullets[i].x, before.bullets[i].x);
}

TEST_F(ControlsTest, KeyDownTable)
{
    struct Case {
        std::int32_t key;
        std::int32_t gameOver;
        int shots;
        int relaunches;
    };
    const Case cases[] = {
        {KEY_SPACE, 0, 1, 0},  {KEY_SPACE, 1, 1, 0},  // Space fires after a game over too
        {KEY_RETURN, 0, 0, 0}, {KEY_RETURN, 1, 0, 1}, {KEY_LEFT, 0, 0, 0}, {KEY_UP, 1, 0, 0}, {'A', 1, 0, 0},
    };
    for (const Case& c : cases) {
        doubles::resetAll();
        world.gameOver = c.gameOver;
        onKeyDown(c.key);
        // The reset frees the slots, so a shot lands in slot 0 and its active flag doubles as the
        // shot count.
        EXPECT_EQ(world.bullets[0].active, c.shots) << c.key << " over " << c.gameOver;
        EXPECT_EQ(record.relaunches, c.relaunches) << c.key << " over " << c.gameOver;
        EXPECT_EQ(record.repaints, 0);
    }
}

TEST_F(ControlsTest, TicksGoOnAfterAGameOver)
{
    world.gameOver = 1;
    hold({KEY_DOWN});
    onTimer(TIMER_CONTROLS);
    onTimer(TIMER_SCROLL);
    EXPECT_EQ(world.player.y, 10);
    EXPECT_EQ(world.player.sprite.load(), IDB_PLAYER_DOWN);
    EXPECT_EQ(world.bgScroll, -1);
    EXPECT_EQ(record.repaints, 2);
}

}  // namespace
