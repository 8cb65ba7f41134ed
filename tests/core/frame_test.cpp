#include <string>

#include "controls.h"
#include "core_fixture.h"
#include "frame.h"

namespace {

using doubles::drawsOf;
using doubles::Op;
using doubles::record;

using FrameTest = CoreTest;

std::vector<std::int32_t> soundIds()
{
    std::vector<std::int32_t> ids;
    for (const doubles::SoundCall& call : record.sounds) ids.push_back(call.id);
    return ids;
}

// Enemy sprites drawn in the last frames, as (slot y, x) pairs are hard to read: by position.
std::vector<std::pair<std::int32_t, std::int32_t>> enemyDraws()
{
    std::vector<std::pair<std::int32_t, std::int32_t>> found;
    for (const doubles::Draw& draw : drawsOf(Op::Sprite)) {
        if (draw.imageId == IDB_ENEMY || draw.imageId == IDB_ENEMY_HIT) found.emplace_back(draw.x, draw.y);
    }
    return found;
}

TEST(HitTest, FrontPointBoundsAreInclusive)
{
    // The player (118 x 25) against an enemy box at (400, 300) of 48 x 47: front point (x + 118, y + 12).
    const Box enemy{400, 300, 48, 47};
    struct Case {
        std::int32_t x, y;
        bool hit;
    };
    const Case cases[] = {
        {282, 300, true},   // front x on the left edge
        {330, 300, true},   // on the right edge (400 + 48)
        {281, 300, false},  // one short of it
        {331, 300, false},  // one past it
        {300, 288, true},   // front y on the top edge
        {300, 335, true},   // on the bottom edge (300 + 47)
        {300, 287, false}, {300, 336, false},
        {340, 320, false},  // the body overlaps, the front point lies beyond the box
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hitTest({c.x, c.y, 118, 25}, enemy), c.hit) << c.x << "," << c.y;
    }
    // h / 2 truncates toward zero: a 10 x 11 mover's front point is 5 below its top.
    EXPECT_TRUE(hitTest({0, -5, 10, 11}, {10, 0, 1, 1}));
    EXPECT_FALSE(hitTest({0, -6, 10, 11}, {10, 0, 1, 1}));
}

TEST_F(FrameTest, DrawingOrderBackToFront)
{
    world.bossPhase.store(1);
    world.rage.store(1);
    world.boss.x = 500;
    world.boss.y = 100;
    placeEnemy(0, 600, 400);
    placeShot(0, 100, 300);
    world.player = PlayerState{};  // player at the top-left
    world.gameOver = 0;
    frameStep();
    std::vector<std::pair<Op, std::int32_t>> order;
    for (const doubles::Draw& draw : record.draws) order.emplace_back(draw.op, draw.imageId);
    const std::vector<std::pair<Op, std::int32_t>> expected = {
        {Op::BeginFrame, 0},      {Op::Background, IDB_BACKGROUND},
        {Op::Sprite, IDB_PLAYER}, {Op::Fetch, IDB_BULLET},
        {Op::Keyed, IDB_BULLET},  {Op::Release, IDB_BULLET},
        {Op::Sprite, IDB_BOSS},   {Op::Text, 0},
        {Op::Sprite, IDB_ENEMY},  {Op::Text, 0},
        {Op::EndFrame, 0},
    };
    EXPECT_EQ(order, expected);
}

TEST_F(FrameTest, GameOverSkipsContactAndEnemiesButShotsFlyUnderTheOverlay)
{
    world.gameOver = 1;
    world.player.x = 300;
    world.player.y = 300;
    placeEnemy(0, 418, 300);  // the player's front point lies in its box
    placeShot(0, 300, 310);   // and this shot's in the enemy's box after its move
    placeShot(1, 790, 50);    // flies out at 810
    frameStep();
    EXPECT_TRUE(record.sounds.empty()) << "no contact and no hit after a game over";
    EXPECT_TRUE(enemyDraws().empty());
    EXPECT_EQ(world.enemies[0].x.load(), 418) << "enemies stand still";
    EXPECT_EQ(world.bullets[0].x, 320);
    EXPECT_EQ(world.bullets[0].active, 1);
    EXPECT_EQ(world.bullets[1].active, 0);
    EXPECT_EQ(world.score, 0);
    ASSERT_GE(record.draws.size(), 2u);
    const doubles::Draw& overlay = record.draws[record.draws.size() - 2];
    EXPECT_EQ(overlay.op, Op::Sprite);
    EXPECT_EQ(overlay.imageId, IDB_GAME_OVER);
    EXPECT_EQ(overlay.x, 0);
    EXPECT_EQ(overlay.y, 0);
    EXPECT_EQ(drawsOf(Op::Text).size(), 1u) << "the score line is still formed";
}

TEST_F(FrameTest, ContactEndsTheGameAndMutesEverythingAfter)
{
    placeEnemy(3, 118, 0);  // front point (118, 12) on the box's left edge
    frameStep();
    EXPECT_EQ(world.gameOver, 1);
    EXPECT_EQ(world.rage.load(), 1);
    EXPECT_EQ(world.introMute.load(), 1);
    EXPECT_EQ(doubles::heardSounds(), std::vector<std::int32_t>{IDW_GAME_OVER});
    // The overlay is already drawn in this frame.
    EXPECT_EQ(drawsOf(Op::Sprite).back().imageId, IDB_GAME_OVER);
}

TEST_F(FrameTest, GameOverSoundPlaysThroughBothMutesAndTwiceForTwoEnemies)
{
    world.rage.store(1);
    world.introMute.store(1);
    placeEnemy(0, 118, 0);
    placeEnemy(1, 100, -20);  // also touching: front point (118, 12) in (100..148, -20..27)
    frameStep();
    EXPECT_EQ(doubles::heardSounds(), (std::vector<std::int32_t>{IDW_GAME_OVER, IDW_GAME_OVER}));
}

TEST_F(FrameTest, ContactUsesPositionsBeforeTheMoveAndHitsAfterIt)
{
    // Front point x 118: the enemy at 70 touches it (70..118) before its move to 65.
    placeEnemy(0, 70, 0);
    frameStep();
    EXPECT_EQ(world.gameOver, 1);

    doubles::resetAll();
    // A shot at (200, 300) moves to 220, front point (230, 305); the enemy moves from 235 to 230.
    placeEnemy(0, 235, 300);
    placeShot(0, 200, 300);
    frameStep();
    EXPECT_EQ(world.score, 10);
    EXPECT_EQ(world.enemies[0].sprite.load(), IDB_ENEMY_HIT);
    EXPECT_EQ(world.bullets[0].active, 0);
    EXPECT_EQ(soundIds(), std::vector<std::int32_t>{IDW_ENEMY_HIT});
}

TEST_F(FrameTest, ShotRetiresOnlyBeyond800BeforeItIsTested)
{
    struct Case {
        std::int32_t startX;
        std::int32_t active;
    };
    for (const Case c : {Case{780, 1}, Case{781, 0}, Case{800, 0}}) {
        doubles::resetAll();
        placeShot(0, c.startX, 300);
        placeEnemy(0, c.startX + 20 + 10, 300);  // its box begins at the shot's new front point
        frameStep();
        EXPECT_EQ(world.bullets[0].x, c.startX + 20);
        EXPECT_EQ(world.bullets[0].active, 0) << "hit or retired: " << c.startX;
        EXPECT_EQ(world.score, c.active * 10) << "a retired shot takes no part in hits: " << c.startX;
    }
}

TEST_F(FrameTest, ShotFromTheStartPosition)
{
    fireBullet();
    frameStep();
    const std::vector<doubles::Draw> balls = drawsOf(Op::Keyed);
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_EQ(balls[0].x, 118);
    EXPECT_EQ(balls[0].y, 10);
    EXPECT_EQ(world.bullets[0].x, 138);
    // Front point (148, 25): an enemy box whose left edge is at 148 is hit.
    placeEnemy(0, 168, 0);
    frameStep();
    EXPECT_EQ(world.score, 10);
}

TEST_F(FrameTest, TheBallImageIsFetchedOnceEvenWithoutShots)
{
    frameStep();
    EXPECT_EQ(drawsOf(Op::Fetch).size(), 1u);
    EXPECT_EQ(drawsOf(Op::Release).size(), 1u);
    EXPECT_TRUE(drawsOf(Op::Keyed).empty());
}

TEST_F(FrameTest, EnemyWrapsOnlyBelowMinus40)
{
    struct Case {
        std::int32_t x;
        std::int32_t after;
    };
    for (const Case c : {Case{-35, -40}, Case{-40, 800}, Case{-39, 800}, Case{10, 5}}) {
        doubles::resetAll();
        world.player.y = 500;  // well away
        placeEnemy(0, c.x, 100);
        frameStep();
        EXPECT_EQ(world.enemies[0].x.load(), c.after) << c.x;
    }
    // From 800, at 5 px a frame: -40 on the 168th move, 800 again on the 169th.
    doubles::resetAll();
    world.player.y = 500;
    placeEnemy(0, 800, 100);
    for (int i = 0; i < 168; ++i) frameStep();
    EXPECT_EQ(world.enemies[0].x.load(), -40);
    frameStep();
    EXPECT_EQ(world.enemies[0].x.load(), 800);
}

TEST_F(FrameTest, EnemiesComeIntoViewAfterTheirSpawnTimes)
{
    onCreate(nullptr);
    world.player.y = 540;  // out of every enemy's way
    struct Step {
        std::uint32_t atMs;
        std::vector<std::int32_t> visibleYs;  // in slot order
    };
    const Step steps[] = {
        {800, {}},    // elapsed must exceed the spawn time
        {801, {20}},  // slot 1 first
        {1000, {20}},
        {1001, {200, 20}},  // then slot 0
        {2001, {200, 20, 500}},
        {3501, {200, 20, 500, 100}},
        {4001, {200, 20, 500, 100, 250}},
    };
    for (const Step& step : steps) {
        vclock::advance(step.atMs - (vclock::now() - world.startTick));
        record.draws.clear();
        frameStep();
        std::vector<std::int32_t> ys;
        for (const auto& [x, y] : enemyDraws()) ys.push_back(y);
        EXPECT_EQ(ys, step.visibleYs) << "at " << step.atMs << " ms";
    }
}

TEST_F(FrameTest, SpawnTimesCountModulo2To32)
{
    vclock::setBase(0xFFFFFF00u);
    onCreate(nullptr);
    world.player.y = 540;
    vclock::advance(801);  // the tick counter has wrapped past zero
    frameStep();
    EXPECT_EQ(enemyDraws().size(), 1u);
}

TEST_F(FrameTest, UnspawnedEnemyWaitsUnseenYetKillsAndCanBeShot)
{
    onCreate(nullptr);
    // Slot 1 waits at (800, 20); the player at x 690 reaches it with its front point at 808.
    world.player.x = 690;
    world.player.y = 20;
    frameStep();
    EXPECT_TRUE(enemyDraws().empty());
    EXPECT_EQ(world.gameOver, 1);

    doubles::resetAll();
    onCreate(nullptr);
    world.player.y = 540;
    placeShot(0, 770, 40);  // moves to 790: front point (800, 45) in slot 1's box
    frameStep();
    EXPECT_EQ(world.score, 10);
    EXPECT_EQ(doubles::heardSounds(), std::vector<std::int32_t>{IDW_ENEMY_HIT});
}

TEST_F(FrameTest, OneShotInTwoOverlappingEnemiesScoresTwice)
{
    world.player.y = 540;
    placeEnemy(0, 305, 300);
    placeEnemy(4, 310, 290);
    placeShot(0, 280, 300);  // front point after the move (310, 305), in both boxes after their moves
    frameStep();
    EXPECT_EQ(world.score, 20);
    EXPECT_EQ(soundIds(), (std::vector<std::int32_t>{IDW_ENEMY_HIT, IDW_ENEMY_HIT}));
    EXPECT_EQ(vclock::sleepers(), 2) << "one respawn for each enemy";
    vclock::advance(100);
    EXPECT_EQ(world.enemies[0].x.load(), 800);
    EXPECT_EQ(world.enemies[4].x.load(), 800);
    EXPECT_EQ(world.enemies[0].sprite.load(), IDB_ENEMY);
    EXPECT_EQ(world.enemies[4].sprite.load(), IDB_ENEMY);
    EXPECT_EQ(vclock::sleepers(), 0);
}

TEST_F(FrameTest, AFlashingEnemyCanBeHitAgain)
{
    world.player.y = 540;
    placeEnemy(0, 305, 300, IDB_ENEMY_HIT);
    placeShot(0, 280, 300);
    frameStep();
    EXPECT_EQ(world.score, 10);
    EXPECT_EQ(vclock::sleepers(), 1);
}

TEST_F(FrameTest, ScoreLineIsCentredAt400AndRightAlignsTheScore)
{
    world.score = 1230;
    frameStep();
    const std::vector<doubles::Draw> texts = drawsOf(Op::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x, 400);
    EXPECT_EQ(texts[0].y, 10);
    EXPECT_EQ(texts[0].text, "Your Point  :       1230");
    EXPECT_STREQ(world.textBuf, "Your Point  :       1230");
}

TEST_F(FrameTest, BackgroundFollowsTheScrollOffset)
{
    world.bgScroll = -300;
    frameStep();
    EXPECT_EQ(drawsOf(Op::Background).at(0).x, -300);
}

TEST_F(FrameTest, PhasesTable)
{
    // What the frame does with a touching enemy, a moving enemy and a shot in an enemy's path.
    struct Case {
        const char* phase;
        std::int32_t bossPhase, rage, gameOver;
        std::int32_t enemyMove;  // how far the enemy moves left
        bool enemyDrawn;
        bool shotScores;
    };
    const Case cases[] = {
        {"playing", 0, 0, 0, 5, true, true},
        {"boss, no rage", 1, 0, 0, 0, false, false},
        {"boss, rage", 1, 1, 0, 30, true, true},
        {"game over", 0, 1, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        doubles::resetAll();
        world.bossPhase.store(c.bossPhase);
        world.rage.store(c.rage);
        world.gameOver = c.gameOver;
        world.boss.x = 2000;  // far off, so only the enemies matter
        world.player.y = 540;
        placeEnemy(0, 400, 100);
        placeShot(0, 400 - 30 - c.enemyMove, 100);  // front point meets the moved enemy's left edge
        frameStep();
        EXPECT_EQ(world.enemies[0].x.load(), 400 - c.enemyMove) << c.phase;
        EXPECT_EQ(!enemyDraws().empty(), c.enemyDrawn) << c.phase;
        EXPECT_EQ(world.score, c.shotScores ? 10 : 0) << c.phase;
    }
}

TEST_F(FrameTest, FrozenEnemiesStillKillInTheBossPhase)
{
    world.bossPhase.store(1);
    world.boss.x = 2000;
    placeEnemy(2, 118, 0);
    frameStep();
    EXPECT_EQ(world.gameOver, 1);
    EXPECT_TRUE(enemyDraws().empty());
}

}  // namespace
