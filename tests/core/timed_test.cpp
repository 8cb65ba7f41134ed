#include "timed.h"
#include "controls.h"
#include "core_fixture.h"
#include "frame.h"

namespace {

using TimedTest = CoreTest;

TEST_F(TimedTest, NextRandomStartsAt41AndStaysIn15Bits)
{
    EXPECT_EQ(nextRandom(), 41);
    for (int i = 0; i < 100000; ++i) {
        const std::int32_t r = nextRandom();
        ASSERT_GE(r, 0) << i;
        ASSERT_LE(r, 0x7FFF) << i;
    }
}

TEST_F(TimedTest, BossWanderPicksTheSameTenDirectionsEveryRun)
{
    startTimedAction(bossWander, 0);
    vclock::advance(6999);
    EXPECT_EQ(world.boss.dir.load(), DIR_NONE);

    const std::int32_t expected[] = {1, 3, 2, 0, 1, 0, 2, 2, 2, 0};
    vclock::advance(1);
    for (int pick = 0; pick < 10; ++pick) {
        EXPECT_EQ(world.boss.dir.load(), expected[pick]) << "pick " << pick << " at " << vclock::now();
        if (pick == 9) break;
        vclock::advance(1999);
        EXPECT_EQ(world.boss.dir.load(), expected[pick]) << "held until the next pick, pick " << pick;
        vclock::advance(1);
    }
    EXPECT_EQ(vclock::sleepers(), 1) << "the wander goes on";
}

TEST_F(TimedTest, TwoHitsOnOneSlotStartTwoRespawnsEachDue100msAfterItsHit)
{
    placeEnemy(0, 400, 300);
    world.enemies[0].spawnMs = 100000;  // not due: it stays where it is, yet it can be hit
    const auto hitSlot0 = [] {
        placeShot(0, 380, 320);  // after its 20 px move the front point (410, 325) lies in the box
        frameStep();
    };

    hitSlot0();  // t = 0
    EXPECT_EQ(world.enemies[0].sprite.load(), IDB_ENEMY_HIT);
    EXPECT_EQ(world.score, 10);
    EXPECT_EQ(vclock::sleepers(), 1);

    vclock::advance(40);
    hitSlot0();  // t = 40: still showing the hit image, hit again
    EXPECT_EQ(world.score, 20);
    EXPECT_EQ(vclock::sleepers(), 2);

    vclock::advance(59);
    EXPECT_EQ(world.enemies[0].x.load(), 400);
    EXPECT_EQ(world.enemies[0].sprite.load(), IDB_ENEMY_HIT);
    vclock::advance(1);  // t = 100: the first hit's respawn
    EXPECT_EQ(world.enemies[0].x.load(), 800);
    EXPECT_EQ(world.enemies[0].sprite.load(), IDB_ENEMY);

    world.enemies[0].x.store(123);
    world.enemies[0].sprite.store(IDB_ENEMY_HIT);
    vclock::advance(39);
    EXPECT_EQ(world.enemies[0].x.load(), 123);
    vclock::advance(1);  // t = 140: the second hit's respawn
    EXPECT_EQ(world.enemies[0].x.load(), 800);
    EXPECT_EQ(world.enemies[0].sprite.load(), IDB_ENEMY);
    EXPECT_EQ(vclock::sleepers(), 0) << "both respawns are one-shot";
}

// The level pose comes back on its own 200 ms rhythm from onCreate, not from the key presses.
TEST_F(TimedTest, PoseResetKeepsItsRhythmFromCreation)
{
    onCreate(nullptr);
    vclock::advance(150);
    doubles::record.keysDown = {KEY_UP};
    onTimer(TIMER_CONTROLS);
    doubles::record.keysDown.clear();
    EXPECT_EQ(world.player.sprite.load(), IDB_PLAYER_UP);
    vclock::advance(49);
    EXPECT_EQ(world.player.sprite.load(), IDB_PLAYER_UP);
    vclock::advance(1);  // t = 200, 50 ms after the key
    EXPECT_EQ(world.player.sprite.load(), IDB_PLAYER);

    // Up held: the reset at 400 shows in a frame drawn before the next controls tick.
    doubles::record.keysDown = {KEY_UP};
    vclock::advance(10);
    onTimer(TIMER_CONTROLS);
    vclock::advance(190);
    doubles::record.draws.clear();
    frameStep();
    onTimer(TIMER_CONTROLS);
    frameStep();
    const auto sprites = doubles::drawsOf(doubles::Op::Sprite);  // no enemy is due yet: players only
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].imageId, IDB_PLAYER);
    EXPECT_EQ(sprites[1].imageId, IDB_PLAYER_UP);
}

}  // namespace
