#include "boss.h"

#include "frame.h"
#include "host.h"
#include "timed.h"
#include "world.h"

void startBossPhase()
{
    world.score = BOSS_START_SCORE_AFTER;
    startTimedAction(bossArrive, 0);
    world.boss.x = BOSS_START_X;
    world.boss.y = BOSS_START_Y;
    for (EnemySlot& enemy : world.enemies) {
        if (enemy.active == 0) continue;
        enemy.sprite.store(IDB_ENEMY_HIT);
        playSound(IDW_ENEMY_HIT);
    }
    // Each start cuts off the one before: the arrival sound is the one heard, alone for 4 s.
    playSound(IDW_BOSS_ARRIVAL);
    world.introMute.store(1);
    startTimedAction(endIntroMute, 0);
    startTimedAction(rageCycle, 0);
    startTimedAction(bossWander, 0);
}

void moveBoss()
{
    BossState& boss = world.boss;
    if (boss.frameCount <= BOSS_WAIT_FRAMES) {
        ++boss.frameCount;
        return;
    }
    if (boss.entering != 0) {
        boss.x -= BOSS_STEP;
        if (boss.x < BOSS_ENTRY_X) {
            boss.x = BOSS_ENTRY_X;
            boss.entering = 0;
        }
    }
    // The wander applies in the same frame, entering or not.
    switch (boss.dir.load()) {
    case DIR_UP:
        boss.y -= BOSS_STEP;
        if (boss.y < BOSS_MIN_Y) boss.y = BOSS_MIN_Y;
        break;
    case DIR_DOWN:
        boss.y += BOSS_STEP;
        if (boss.y > BOSS_MAX_Y) boss.y = BOSS_MAX_Y;
        break;
    case DIR_LEFT:
        boss.x -= BOSS_STEP;
        if (boss.x < BOSS_MIN_X) boss.x = BOSS_MIN_X;
        break;
    case DIR_RIGHT:
        boss.x += BOSS_STEP;
        if (boss.x > BOSS_MAX_X) boss.x = BOSS_MAX_X;
        break;
    default:  // DIR_NONE, or anything else: no move
        break;
    }
}

void hitBoss()
{
    world.score += POINTS_PER_HIT;
    // In a rage window the boss takes no damage, flashes not and stays silent.
    if (world.rage.load() != 0) return;
    world.boss.hp -= 1;
    if (world.boss.hp <= 0) world.boss.hp = 0;
    playSound(IDW_BOSS_HIT);
    world.boss.sprite.store(IDB_BOSS_HIT);
    startTimedAction(endBossFlash, 0);
}
