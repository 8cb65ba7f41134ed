/*
 * Checks the game's shared state at three points: its layout at compile time, its values before
 * anything has run, and what onCreate makes of it. The last tests fill the state with leftovers or
 * other poses first, so that a value found afterwards must come from onCreate or from the pose
 * reset thread it starts. Time comes from the virtual clock, which moves only when a test advances
 * it.
 */
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core_fixture.h"
#include "timed.h"

namespace {

// The members in the order of the game's record, each a 32-bit cell.
static_assert(offsetof(World, player) < offsetof(World, enemies));
// Each assertion compares two neighbours, so together they fix the whole order; a new member needs
// its own link in the chain.
static_assert(offsetof(World, enemies) < offsetof(World, bullets));
static_assert(offsetof(World, bullets) < offsetof(World, boss));
static_assert(offsetof(World, boss) < offsetof(World, score));
static_assert(offsetof(World, score) < offsetof(World, gameOver));
static_assert(offsetof(World, gameOver) < offsetof(World, bossPhase));
static_assert(offsetof(World, bossPhase) < offsetof(World, rage));
static_assert(offsetof(World, rage) < offsetof(World, introMute));
static_assert(offsetof(World, introMute) < offsetof(World, startTick));
static_assert(offsetof(World, startTick) < offsetof(World, bgScroll));
static_assert(offsetof(World, bgScroll) < offsetof(World, scoreLabel));
static_assert(offsetof(World, scoreLabel) < offsetof(World, textBuf));
static_assert(offsetof(World, textBuf) < offsetof(World, victoryText));
// Exact sizes catch padding and any member that is not 4 bytes wide, the atomic ones included:
// three cells make 12 bytes here.
static_assert(sizeof(PlayerState) == 3 * 4);
static_assert(sizeof(EnemySlot) == 7 * 4);
static_assert(sizeof(BulletSlot) == 5 * 4);
static_assert(sizeof(BossState) == 9 * 4);
static_assert(sizeof(World::scoreLabel) == 1024 && sizeof(World::textBuf) == 1024);

using WorldTest = CoreTest;

TEST_F(WorldTest, StartValues)
{
    EXPECT_EQ(world.player.x, 0);
    EXPECT_EQ(world.player.y, 0);
    EXPECT_EQ(world.player.sprite.load(), IDB_PLAYER);
    for (const EnemySlot& enemy : world.enemies) {
        // The OR of all the members is 0 only if each of them is 0, so one check covers six.
        EXPECT_EQ(enemy.active | enemy.x.load() | enemy.sprite.load() | enemy.y | enemy.w | enemy.h, 0);
        EXPECT_EQ(enemy.spawnMs, 0u);
    }
    for (const BulletSlot& shot : world.bullets) EXPECT_EQ(shot.active | shot.x | shot.y | shot.w | shot.h, 0);
    EXPECT_EQ(world.boss.x | world.boss.y | world.boss.w | world.boss.h, 0);
    EXPECT_EQ(world.boss.sprite.load(), IDB_BOSS);
    EXPECT_EQ(world.boss.hp, 999999);
    EXPECT_EQ(world.boss.dir.load(), -1);
    EXPECT_EQ(world.boss.entering, 1);
    EXPECT_EQ(world.boss.frameCount, 0);
    EXPECT_EQ(world.score, 0);
    EXPECT_EQ(world.gameOver | world.bossPhase.load() | world.rage.load() | world.introMute.load(), 0);
    EXPECT_EQ(world.bgScroll, 0);
    EXPECT_STREQ(world.scoreLabel, "Your Point ");
    EXPECT_EQ(std::strlen(world.scoreLabel), 11u);
    // The string comparison stops at the first zero, so the bytes from 11 to 1023 are checked
    // separately.
    EXPECT_TRUE(std::all_of(world.scoreLabel + 11, world.scoreLabel + 1024, [](char c) { return c == 0; }));
    EXPECT_TRUE(std::all_of(world.textBuf, world.textBuf + 1024, [](char c) { return c == 0; }));
    EXPECT_EQ(world.victoryText.addPending, 1);
    EXPECT_EQ(world.victoryText.xorPending, 1);
    // strlen works on the scrambled text because none of its stored bytes is zero before the
    // terminator.
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(world.victoryText.text)), 20u);
}

TEST_F(WorldTest, OnCreateClearsTheTablesAndSeedsFiveEnemies)
{
    // Leftovers in every slot must go.
    for (EnemySlot& enemy : world.enemies) {
        enemy.active = 1;
        enemy.x.store(5);
        enemy.spawnMs = 7;
    }
    for (int i = 0; i < BULLET_SLOTS; ++i) placeShot(i, 1, 2);
    // With a base other than 0, startTick can only match if onCreate reads the clock: 12345 plus 0
    // ms elapsed.
    vclock::setBase(12345);

    // Only the address counts: it has to come back unchanged in the timer record.
    int window = 0;
    onCreate(&window);

    struct Seed {
        std::uint32_t spawnMs;
        std::int32_t y;
    };
    // Listed by slot, not by due time: slot 1 is due first, at 800 ms.
    const Seed seeds[] = {{1000, 200}, {800, 20}, {2000, 500}, {3500, 100}, {4000, 250}};
    for (int slot = 0; slot < 5; ++slot) {
        const EnemySlot& enemy = world.enemies[slot];
        EXPECT_EQ(enemy.spawnMs, seeds[slot].spawnMs) << slot;
        EXPECT_EQ(enemy.y, seeds[slot].y) << slot;
        EXPECT_EQ(enemy.active, 1);
        EXPECT_EQ(enemy.sprite.load(), IDB_ENEMY);
        EXPECT_EQ(enemy.x.load(), 800);
        EXPECT_EQ(enemy.w, 48);
        EXPECT_EQ(enemy.h, 47);
    }
    // The slots behind the five seeds held leftovers too, so zeros here show that the whole table
    // was cleared.
    for (int slot = 5; slot < ENEMY_SLOTS; ++slot) {
        const EnemySlot& enemy = world.enemies[slot];
        EXPECT_EQ(enemy.active | enemy.x.load() | enemy.sprite.load() | enemy.y | enemy.w | enemy.h, 0) << slot;
        EXPECT_EQ(enemy.spawnMs, 0u);
    }
    for (const BulletSlot& shot : world.bullets) EXPECT_EQ(shot.active | shot.x | shot.y | shot.w | shot.h, 0);

    ASSERT_EQ(doubles::record.timers.size(), 2u);
    EXPECT_EQ(doubles::record.timers[0].window, &window);
    EXPECT_EQ(doubles::record.timers[0].id, 1u);
    EXPECT_EQ(doubles::record.timers[0].periodMs, 30u);
    EXPECT_EQ(doubles::record.timers[1].id, 2u);
    EXPECT_EQ(doubles::record.timers[1].periodMs, 50u);
    EXPECT_EQ(world.startTick, 12345u);
    // sleepers() first waits until the started thread is asleep, so the count does not depend on
    // how fast that thread gets going.
    EXPECT_EQ(vclock::sleepers(), 1) << "the pose reset runs from the start";
    EXPECT_EQ(world.score, 0);
    EXPECT_EQ(world.boss.hp, 999999);
}

TEST_F(WorldTest, PoseResetsEvery200msFromCreation)
{
    onCreate(nullptr);
    // Stored after onCreate, so only the reset can change it back; 199 ms and then 1 ms pin that
    // to exactly 200.
    world.player.sprite.store(IDB_PLAYER_UP);
    vclock::advance(199);
    EXPECT_EQ(world.player.sprite.load(), IDB_PLAYER_UP);
    vclock::advance(1);
    EXPECT_EQ(world.player.sprite.load(), IDB_PLAYER);
    // A different pose for the second period shows that the reset repeats, at 400 ms, and replaces
    // whatever pose it finds.
    world.player.sprite.store(IDB_PLAYER_DOWN);
    vclock::advance(199);
    EXPECT_EQ(world.player.sprite.load(), IDB_PLAYER_DOWN);
    vclock::advance(1);
    EXPECT_EQ(world.player.sprite.load(), IDB_PLAYER);
    // Still one sleeper after two resets: the same action goes on and no second one has piled up.
    EXPECT_EQ(vclock::sleepers(), 1);
}

}  // namespace
