// Every core test starts from the World's start values on a fresh virtual clock.
#pragma once
#include <gtest/gtest.h>

#include "doubles.h"
#include "world.h"

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { doubles::resetAll(); }
    void TearDown() override { vclock::settle(); }
};

// An active enemy with the seeded box, already due: spawn time 0, and the game began 1 ms ago.
inline void placeEnemy(int slot, std::int32_t x, std::int32_t y, std::int32_t sprite = IDB_ENEMY)
{
    EnemySlot& enemy = world.enemies[slot];
    enemy.active = 1;
    enemy.spawnMs = 0;
    enemy.sprite.store(sprite);
    enemy.x.store(x);
    enemy.y = y;
    enemy.w = 48;
    enemy.h = 47;
    world.startTick = vclock::now() - 1;
}

inline void placeShot(int slot, std::int32_t x, std::int32_t y) { world.bullets[slot] = BulletSlot{1, x, y, 10, 10}; }
