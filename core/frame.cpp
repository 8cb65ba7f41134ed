#include "frame.h"

#include "boss.h"
#include "host.h"
#include "timed.h"
#include "victory.h"
#include "world.h"

bool hitTest(const Box& mover, const Box& box)
{
    const std::int32_t frontX = mover.x + mover.w;
    const std::int32_t frontY = mover.y + mover.h / 2;
    return box.x <= frontX && frontX <= box.x + box.w && box.y <= frontY && frontY <= box.y + box.h;
}

void triggerGameOver()
{
    world.gameOver = 1;
    // Both mutes are lifted just for this one call, so the game-over sound always plays.
    world.introMute.store(0);
    world.rage.store(0);
    playSound(IDW_GAME_OVER);
    world.introMute.store(1);
    world.rage.store(1);
}

namespace {

Box boxOf(const EnemySlot& enemy) { return {enemy.x.load(), enemy.y, enemy.w, enemy.h}; }

Box boxOf(const BulletSlot& shot) { return {shot.x, shot.y, shot.w, shot.h}; }

Box bossBox() { return {world.boss.x, world.boss.y, world.boss.w, world.boss.h}; }

// Step 4: the player's front point against every enemy (before their move), then the boss.
void testContact(SpriteSize playerSize)
{
    const Box player{world.player.x, world.player.y, playerSize.width, playerSize.height};
    for (const EnemySlot& enemy : world.enemies) {
        if (enemy.active == 0) continue;
        if (hitTest(player, boxOf(enemy))) triggerGameOver();
    }
    if (world.bossPhase.load() != 0 && hitTest(player, bossBox())) triggerGameOver();
}

// Step 5: every shot is drawn where it was, then moves on; past the right edge it retires.
void advanceShots()
{
    const SpriteImage ball = fetchImage(IDB_BULLET);
    for (BulletSlot& shot : world.bullets) {
        if (shot.active == 0) continue;
        drawKeyed(ball, shot.x, shot.y - SHOT_IMAGE_RAISE);
        shot.x += SHOT_SPEED;
        if (shot.x > SHOT_RETIRE_X) shot.active = 0;
    }
    releaseImage(ball);
}

// Step 7: the boss, its label above it, then its move.
void drawBoss()
{
    const SpriteSize size = drawSprite(world.boss.sprite.load(), world.boss.x, world.boss.y);
    world.boss.w = size.width;
    world.boss.h = size.height;
    drawBossLabel();
    moveBoss();
}

// Step 8: enemies whose time has come are drawn and move left, wrapping back to the right edge.
void advanceEnemies()
{
    for (EnemySlot& enemy : world.enemies) {
        if (enemy.active == 0) continue;
        const std::uint32_t elapsed = tickCount() - world.startTick;
        if (elapsed <= enemy.spawnMs) continue;
        drawSprite(enemy.sprite.load(), enemy.x.load(), enemy.y);
        // A respawn landing between this load and store is overwritten.
        std::int32_t x = enemy.x.load() - (world.rage.load() != 0 ? ENEMY_RAGE_SPEED : ENEMY_SPEED);
        if (x < ENEMY_WRAP_X) x = ENEMY_REENTRY_X;
        enemy.x.store(x);
    }
}

// Step 9: each shot against the boss, then against every enemy (after their move).
void testShotHits()
{
    for (BulletSlot& shot : world.bullets) {
        if (shot.active == 0) continue;
        const Box mover = boxOf(shot);
        if (world.bossPhase.load() != 0) {
            if (world.gameOver == 0 && hitTest(mover, bossBox())) {
                hitBoss();
                shot.active = 0;
            }
            // Outside a rage window shots pass through the frozen enemies.
            if (world.rage.load() == 0) continue;
        }
        if (world.gameOver != 0) continue;
        // A shot whose front point lies in several boxes hits every one of them.
        for (int slot = 0; slot < ENEMY_SLOTS; ++slot) {
            EnemySlot& enemy = world.enemies[slot];
            if (enemy.active == 0) continue;
            if (!hitTest(mover, boxOf(enemy))) continue;
            enemy.sprite.store(IDB_ENEMY_HIT);
            world.score += POINTS_PER_HIT;
            playSound(IDW_ENEMY_HIT);
            startTimedAction(respawnEnemy, slot);
            shot.active = 0;
        }
    }
}

}  // namespace

void frameStep()
{
    beginFrame();                    // 1
    drawBackground(world.bgScroll);  // 2
    const SpriteSize playerSize =    // 3
        drawSprite(world.player.sprite.load(), world.player.x, world.player.y);
    if (world.gameOver == 0) testContact(playerSize);                                     // 4
    advanceShots();                                                                       // 5
    if (world.score == XOR_STAGE_SCORE && world.victoryText.xorPending != 0) xorStage();  // 6
    if (world.bossPhase.load() != 0) drawBoss();                                          // 7
    const bool enemiesFrozen = world.bossPhase.load() != 0 && world.rage.load() == 0;
    if (!enemiesFrozen && world.gameOver == 0) advanceEnemies();                                // 8
    testShotHits();                                                                             // 9
    drawHudText(SCORE_LINE_X, SCORE_LINE_Y, SCORE_LINE_FORMAT, world.scoreLabel, world.score);  // 10
    if (world.score == BOSS_START_SCORE) startBossPhase();                                      // 11
    if (world.gameOver != 0) drawSprite(IDB_GAME_OVER, 0, 0);                                   // 12
    endFrame();                                                                                 // 13
}
