#include "timed.h"

#include "frame.h"
#include "world.h"

namespace {

// Only bossWander draws from it, and at most one bossWander runs: one thread owns this state.
std::uint32_t randomState = 1;

}  // namespace

void startTimedAction(ThreadAction action, std::int32_t parameter) { startThread(action, parameter); }

std::int32_t nextRandom()
{
    randomState = randomState * 214013u + 2531011u;
    return static_cast<std::int32_t>((randomState >> 16) & 0x7FFF);
}

void resetRandom() { randomState = 1; }

void respawnEnemy(std::int32_t slot)
{
    sleepMs(RESPAWN_DELAY_MS);
    EnemySlot& enemy = world.enemies[slot];
    enemy.x.store(ENEMY_REENTRY_X);
    enemy.sprite.store(IDB_ENEMY);
}

void endBossFlash(std::int32_t)
{
    sleepMs(BOSS_FLASH_MS);
    // A rage window that has begun keeps its own face.
    if (world.rage.load() == 0) world.boss.sprite.store(IDB_BOSS);
}

void bossArrive(std::int32_t)
{
    sleepMs(BOSS_ARRIVE_MS);
    world.bossPhase.store(1);
}

void endIntroMute(std::int32_t)
{
    sleepMs(INTRO_MUTE_MS);
    world.introMute.store(0);
}

void resetPlayerPose(std::int32_t)
{
    for (;;) {
        sleepMs(POSE_RESET_MS);
        world.player.sprite.store(IDB_PLAYER);
    }
}

void rageCycle(std::int32_t)
{
    for (;;) {
        sleepMs(RAGE_PAUSE_MS);
        // Played before rage is set, so the mute rule does not silence it.
        playSound(IDW_RAGE);
        world.rage.store(1);
        world.boss.sprite.store(IDB_BOSS_RAGE);
        sleepMs(RAGE_WINDOW_MS);
        world.boss.sprite.store(IDB_BOSS);
        world.rage.store(0);
    }
}

void bossWander(std::int32_t)
{
    sleepMs(WANDER_DELAY_MS);
    for (;;) {
        sleepMs(WANDER_PERIOD_MS);
        world.boss.dir.store(nextRandom() % 4);
    }
}
