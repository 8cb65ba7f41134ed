/*
 * Holds the one World and, when the window is created, empties its tables, seeds five enemies and
 * starts the timers and the pose thread.
 */
#include "world.h"

#include "controls.h"
#include "host.h"
#include "timed.h"

// constinit rules out a start-up moment when the World is not yet filled.
constinit World world;

namespace {

struct EnemySeed {
    std::uint32_t spawnMs;
    std::int32_t y;
};

// Slot 1 comes into view first, at 800 ms.
constexpr EnemySeed ENEMY_SEEDS[] = {{1000, 200}, {800, 20}, {2000, 500}, {3500, 100}, {4000, 250}};
constexpr std::int32_t ENEMY_START_X = 800;
constexpr std::int32_t ENEMY_BOX_W = 48;
constexpr std::int32_t ENEMY_BOX_H = 47;

}  // namespace

void onCreate(void* window)
{
    for (BulletSlot& shot : world.bullets) shot = BulletSlot{};
    // Slots 5 to 49 are left like this, inactive and with sprite 0.
    for (EnemySlot& enemy : world.enemies) enemy = EnemySlot{};

    int slot = 0;
    for (const EnemySeed& seed : ENEMY_SEEDS) {
        EnemySlot& enemy = world.enemies[slot++];
        enemy.spawnMs = seed.spawnMs;
        enemy.y = seed.y;
        enemy.active = 1;
        enemy.sprite.store(IDB_ENEMY);
        enemy.x.store(ENEMY_START_X);
        enemy.w = ENEMY_BOX_W;
        enemy.h = ENEMY_BOX_H;
    }

    startWindowTimer(window, TIMER_CONTROLS, TIMER_CONTROLS_MS);
    startWindowTimer(window, TIMER_SCROLL, TIMER_SCROLL_MS);
    world.startTick = tickCount();
    // This action never returns, so a second onCreate call would add a second thread.
    startTimedAction(resetPlayerPose, 0);
}
