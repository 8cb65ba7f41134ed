#include "scenes.h"

#include "boss.h"
#include "frame.h"
#include "host.h"
#include "world.h"

namespace bench {

namespace {

constexpr std::int32_t PLAY_SCORE = 340;
constexpr std::int32_t BOSS_SCORE = 1010;
constexpr std::int32_t BOSS_HP = 987654;

// Enemies in view, on rows that no shot row crosses. Box 48 x 47, as seeded.
struct Spot {
    std::int32_t x;
    std::int32_t y;
};
constexpr Spot PLAY_ENEMIES[] = {{300, 20}, {420, 120}, {520, 220}, {610, 340}, {700, 480}};
// Where the enemies stand frozen in the boss phase: the seeded rows at the right edge.
constexpr Spot BOSS_ENEMIES[] = {{800, 200}, {800, 20}, {800, 500}, {800, 100}, {800, 250}};

// Shots: front points (x + 10, y + 5) between the enemy rows in play, outside the boss's rows
// in the boss phase.
constexpr std::int32_t PLAY_SHOT_ROWS[] = {80, 180, 290, 420, 560};
constexpr std::int32_t PLAY_SHOT_COLUMNS[] = {150, 450};
constexpr std::int32_t BOSS_SHOT_ROWS[] = {60, 140, 440, 520};
constexpr std::int32_t BOSS_SHOT_COLUMNS[] = {130, 230, 330, 430, 630};

constexpr Spot PLAY_PLAYER = {60, 280};  // front point (178, 292): no enemy box holds it
constexpr Spot BOSS_PLAYER = {20, 300};
constexpr Spot BOSS_AT = {550, 200};  // entered, waiting for a direction that never comes

void placeShots(const std::int32_t* rows, int rowCount, const std::int32_t* columns, int columnCount)
{
    int slot = 0;
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            BulletSlot& shot = world.bullets[slot++];
            shot.active = 1;
            shot.x = columns[c];
            shot.y = rows[r];
            shot.w = 10;
            shot.h = 10;
        }
    }
}

void placeEnemies(const Spot (&spots)[5])
{
    for (int slot = 0; slot < 5; ++slot) {
        world.enemies[slot].x.store(spots[slot].x);
        world.enemies[slot].y = spots[slot].y;
    }
}

}  // namespace

void setUpScene(const Scene& scene, std::int32_t offset)
{
    world = World{};
    for (int slot = 0; slot < 5; ++slot) {
        EnemySlot& enemy = world.enemies[slot];
        enemy.spawnMs = 0;
        enemy.active = 1;
        enemy.sprite.store(IDB_ENEMY);
        enemy.w = 48;
        enemy.h = 47;
    }
    // Every enemy's time has long come.
    world.startTick = tickCount() - 60000;
    if (scene.boss) {
        world.score = BOSS_SCORE;
        world.bossPhase.store(1);
        world.boss.sprite.store(IDB_BOSS);
        world.boss.hp = BOSS_HP;
        world.boss.entering = 0;
        world.boss.frameCount = BOSS_WAIT_FRAMES + 1;  // the wait is over
        world.boss.dir.store(DIR_NONE);
        world.introMute.store(1);  // as after the arrival; nothing here plays anyway
    } else {
        world.score = PLAY_SCORE;
    }
    if (scene.gameOver) {
        world.gameOver = 1;
        world.introMute.store(1);
        world.rage.store(1);
    }
    resetScene(scene, offset);
}

void resetScene(const Scene& scene, std::int32_t offset)
{
    world.bgScroll = offset;
    if (scene.boss) {
        world.player.x = BOSS_PLAYER.x;
        world.player.y = BOSS_PLAYER.y;
        world.boss.x = BOSS_AT.x;
        world.boss.y = BOSS_AT.y;
        placeEnemies(BOSS_ENEMIES);
        placeShots(BOSS_SHOT_ROWS, 4, BOSS_SHOT_COLUMNS, 5);
        return;
    }
    world.player.x = PLAY_PLAYER.x;
    world.player.y = PLAY_PLAYER.y;
    placeEnemies(PLAY_ENEMIES);
    placeShots(PLAY_SHOT_ROWS, 5, PLAY_SHOT_COLUMNS, 2);
}

bool sceneIntact(const Scene& scene)
{
    for (int slot = 0; slot < 5; ++slot) {
        if (world.enemies[slot].sprite.load() != IDB_ENEMY) return false;
    }
    int shots = 0;
    for (const BulletSlot& shot : world.bullets) shots += shot.active != 0 ? 1 : 0;
    if (shots != (scene.boss ? 20 : 10)) return false;
    if ((world.gameOver != 0) != scene.gameOver || world.score != (scene.boss ? BOSS_SCORE : PLAY_SCORE)) return false;
    return !scene.boss || (world.boss.hp == BOSS_HP && world.boss.sprite.load() == IDB_BOSS &&
                           world.boss.x == BOSS_AT.x && world.boss.y == BOSS_AT.y);
}

}  // namespace bench
