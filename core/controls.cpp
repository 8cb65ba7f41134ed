/*
 * Turns timer and key notifications into changes of the World. Movement comes from polling the
 * held keys on each controls tick, while key-down notifications only fire shots or relaunch the
 * game. Drawing is left to the repaint that both ticks request.
 */
#include "controls.h"

#include "host.h"
#include "world.h"

namespace {

// Each move tests its own bound before its step, so 690 and 540 are reachable.
void moveUp()
{
    if (world.player.y > PLAYER_MIN_Y) world.player.y -= MOVE_STEP;
}
void moveDown()
{
    if (world.player.y < PLAYER_MAX_Y) world.player.y += MOVE_STEP;
}
void moveLeft()
{
    if (world.player.x > PLAYER_MIN_X) world.player.x -= MOVE_STEP;
}
void moveRight()
{
    // From 680 a step still lands on 690, where the test fails.
    if (world.player.x < PLAYER_MAX_X) world.player.x += MOVE_STEP;
}

// Under a vertical key Left beats Right; alone, Right beats Left.
void moveSideways()
{
    if (isKeyDown(KEY_LEFT))
        moveLeft();
    else if (isKeyDown(KEY_RIGHT))
        moveRight();
}

// Up beats Down. Only these two change the player's sprite, so a sideways move alone keeps the
// last one.
void controlsTick()
{
    if (isKeyDown(KEY_UP)) {
        world.player.sprite.store(IDB_PLAYER_UP);
        moveUp();
        moveSideways();
    } else if (isKeyDown(KEY_DOWN)) {
        world.player.sprite.store(IDB_PLAYER_DOWN);
        moveDown();
        moveSideways();
    } else if (isKeyDown(KEY_RIGHT)) {
        moveRight();
    } else if (isKeyDown(KEY_LEFT)) {
        moveLeft();
    }
    // Requested even with no key down, because shots and enemies advance only when a frame is
    // drawn.
    requestRepaint();
}

void scrollTick()
{
    // The wrap comes before the step, so -800 becomes -1 and a tick never leaves 0 behind.
    if (world.bgScroll <= SCROLL_WRAP) world.bgScroll = 0;
    world.bgScroll -= SCROLL_STEP;
    requestRepaint();
}

}  // namespace

void onTimer(std::uint32_t timerId)
{
    if (timerId == TIMER_CONTROLS)
        controlsTick();
    else if (timerId == TIMER_SCROLL)
        scrollTick();
}

void onKeyDown(std::int32_t keyCode)
{
    if (keyCode == KEY_SPACE)
        fireBullet();
    else if (keyCode == KEY_RETURN && world.gameOver != 0)
        relaunchSelf();
}

void fireBullet()
{
    for (BulletSlot& shot : world.bullets) {
        if (shot.active != 0) continue;
        shot.active = 1;
        shot.x = world.player.x + SHOT_START_DX;
        shot.y = world.player.y + SHOT_START_DY;
        shot.w = SHOT_BOX;
        shot.h = SHOT_BOX;
        return;
    }
}
