/*
 * Drives the boss through its start, entrance, wandering, hits and rage windows, and through a
 * game over. Two clocks are moved by hand: frameStep or moveBoss advances positions, while the
 * virtual clock wakes the timed actions that sleep on it. A test sets up the global world, moves
 * one or both clocks and reads back the world, the doubles' record of sounds and draws, and the
 * count of sleeping actions, which shows what was started or has ended. Tables of cases call
 * doubles::resetAll at the start of a round, since the cases share that state.
 */
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "boss.h"
#include "core_fixture.h"
#include "frame.h"
#include "timed.h"

namespace {

using doubles::record;

class BossTest : public CoreTest {
protected:
    static void frames(int n)
    {
        for (int i = 0; i < n; ++i) frameStep();
    }
    // Moves the virtual clock to `ms` after the test's start.
    static void at(std::uint32_t ms) { vclock::advance(ms - vclock::now()); }
    // Starts the phase now and lets the boss become live 200 ms later, waiting at (800, 200).
    static void liveBoss()
    {
        startBossPhase();
        // Waking bossArrive sets bossPhase to 1; no frame runs, so the boss is not yet drawn and
        // its box is still 0 x 0.
        vclock::advance(BOSS_ARRIVE_MS);
    }
    // A shot whose front point comes to (800, 255) after its move: the waiting boss's left edge.
    static void shootWaitingBoss()
    {
        placeShot(0, 770, 250);
        frameStep();
    }
    static std::vector<bool> heardOf(std::int32_t soundId)
    {
        // One entry for each playSound call with this id, in order, false when it was muted; so
        // callsOf counts silent calls too.
        std::vector<bool> heard;
        for (const doubles::SoundCall& call : record.sounds) {
            if (call.id == soundId) heard.push_back(call.heard);
        }
        return heard;
    }
    static int callsOf(std::int32_t soundId) { return static_cast<int>(heardOf(soundId).size()); }
};

TEST_F(BossTest, TimelineAfterTheStartFrame)
{
    world.score = 1000;
    frameStep();
    EXPECT_EQ(world.score, 1010);
    EXPECT_EQ(vclock::sleepers(), 4) << "arrive, end of mute, rage cycle, wander";

    // Times given to at() must not go back: the difference is unsigned, and an earlier time would
    // wrap to a huge advance.
    at(199);
    EXPECT_EQ(world.bossPhase.load(), 0);
    at(200);
    EXPECT_EQ(world.bossPhase.load(), 1);
    at(3999);
    EXPECT_EQ(world.introMute.load(), 1);
    at(4000);
    EXPECT_EQ(world.introMute.load(), 0);

    for (std::uint32_t window = 0; window < 3; ++window) {
        SCOPED_TRACE(window);
        // One round of rageCycle is 5000 ms of pause and 2000 ms of rage, so the windows open at
        // 5000, 12000 and 19000.
        const std::uint32_t open = 5000 + 7000 * window;
        at(open - 1);
        EXPECT_EQ(world.rage.load(), 0);
        EXPECT_EQ(world.boss.sprite.load(), IDB_BOSS);
        const std::size_t soundsBefore = record.sounds.size();
        at(open);
        EXPECT_EQ(world.rage.load(), 1);
        EXPECT_EQ(world.boss.sprite.load(), IDB_BOSS_RAGE);
        ASSERT_EQ(record.sounds.size(), soundsBefore + 1);
        EXPECT_EQ(record.sounds.back().id, IDW_RAGE);
        EXPECT_TRUE(record.sounds.back().heard) << "the rage sound comes before rage mutes";
        at(open + 1999);
        EXPECT_EQ(world.rage.load(), 1);
        if (window == 0) {
            EXPECT_EQ(world.boss.dir.load(), DIR_NONE) << "no direction before 7000 ms";
        }
        at(open + 2000);
        EXPECT_EQ(world.rage.load(), 0);
        EXPECT_EQ(world.boss.sprite.load(), IDB_BOSS);
        // bossWander waits 5000 ms and then 2000 ms, so its first pick falls on 7000 ms: 41 mod 4
        // = 1, the value expected of DIR_DOWN. Later picks are left unchecked.
        if (window == 0) {
            EXPECT_EQ(world.boss.dir.load(), DIR_DOWN) << "the first pick";
        }
    }
    EXPECT_EQ(world.bossPhase.load(), 1);
    EXPECT_EQ(vclock::sleepers(), 2) << "the rage cycle and the wander never end";
}

TEST_F(BossTest, StartFlashesEveryEnemyThenPlaysTheArrivalThenMutes)
{
    // The gaps at slots 1 and 3 show that the start does not stop at the first inactive slot.
    placeEnemy(0, 300, 100);
    placeEnemy(2, 500, 200);
    placeEnemy(4, 700, 300);
    world.score = 1000;
    startBossPhase();

    EXPECT_EQ(world.score, 1010);
    EXPECT_EQ(world.boss.x, 800);
    EXPECT_EQ(world.boss.y, 200);
    for (int slot = 0; slot < ENEMY_SLOTS; ++slot) {
        const bool active = slot == 0 || slot == 2 || slot == 4;
        EXPECT_EQ(world.enemies[slot].sprite.load(), active ? IDB_ENEMY_HIT : 0) << slot;
    }
    // Each sound was heard, so the mute came after the arrival sound.
    std::vector<std::pair<std::int32_t, bool>> sounds;
    for (const doubles::SoundCall& call : record.sounds) sounds.emplace_back(call.id, call.heard);
    const std::vector<std::pair<std::int32_t, bool>> expected = {
        {IDW_ENEMY_HIT, true}, {IDW_ENEMY_HIT, true}, {IDW_ENEMY_HIT, true}, {IDW_BOSS_ARRIVAL, true}};
    EXPECT_EQ(sounds, expected);
    EXPECT_EQ(world.introMute.load(), 1);
    EXPECT_EQ(world.bossPhase.load(), 0) << "live only 200 ms later";

    // Nothing else of the boss changes.
    EXPECT_EQ(world.boss.hp, 999999);
    EXPECT_EQ(world.boss.sprite.load(), IDB_BOSS);
    EXPECT_EQ(world.boss.dir.load(), DIR_NONE);
    EXPECT_EQ(world.boss.entering, 1);
    EXPECT_EQ(world.boss.frameCount, 0);
    EXPECT_EQ(world.boss.w | world.boss.h, 0);
    // Four and not seven: flashing the three enemies starts no respawn.
    EXPECT_EQ(vclock::sleepers(), 4);
}

TEST_F(BossTest, TwoHitsInOneFrameFrom990NeverStartTheBoss)
{
    // Two hits of 10 points carry the score from 990 past 1000 within one frame, which ends at
    // 1010 with no start.
    world.score = 990;
    placeEnemy(0, 400, 300);
    placeEnemy(1, 405, 310);
    placeShot(0, 380, 320);  // front point (410, 325) after its move: inside both boxes
    frameStep();
    EXPECT_EQ(world.score, 1010);
    EXPECT_EQ(vclock::sleepers(), 2) << "two respawns and no boss action";

    at(30000);
    frames(3);
    EXPECT_EQ(world.bossPhase.load(), 0);
    EXPECT_EQ(world.rage.load() | world.introMute.load(), 0);
    EXPECT_EQ(world.boss.x, 0);
    EXPECT_EQ(world.boss.dir.load(), DIR_NONE);
    EXPECT_EQ(callsOf(IDW_BOSS_ARRIVAL) + callsOf(IDW_RAGE), 0);
    EXPECT_EQ(vclock::sleepers(), 0);
}

TEST_F(BossTest, StartFrameShows1000AndTheNextFrame1010)
{
    world.score = 990;
    placeEnemy(0, 400, 300);
    placeShot(0, 380, 320);
    // This frame's hit brings the score to exactly 1000 and starts the phase, whose own 10 points
    // show only in the next frame's text.
    frameStep();
    frameStep();
    const auto texts = doubles::drawsOf(doubles::Op::Text);
    ASSERT_EQ(texts.size(), 2u) << "no boss label before the boss is live";
    // The label ends in a space and the format adds another before the colon; after it come one
    // space and the number padded to ten places.
    EXPECT_EQ(texts[0].text, "Your Point  :       1000");
    EXPECT_EQ(texts[1].text, "Your Point  :       1010");
    EXPECT_EQ(world.introMute.load(), 1) << "the boss did start";
}

TEST_F(BossTest, EntranceWaits101FramesThenSlidesInTo550)
{
    liveBoss();
    frames(101);
    EXPECT_EQ(world.boss.x, 800);
    EXPECT_EQ(world.boss.frameCount, 101);
    EXPECT_EQ(world.boss.w, 179);
    EXPECT_EQ(world.boss.h, 198);

    // 83 slides of 3 px take 800 to 551; the 84th would reach 548 and is held at 550, which ends
    // the entrance.
    frames(83);
    EXPECT_EQ(world.boss.x, 551);
    EXPECT_EQ(world.boss.entering, 1);
    frames(1);
    EXPECT_EQ(world.boss.x, 550);
    EXPECT_EQ(world.boss.entering, 0);

    record.draws.clear();
    frames(10);
    EXPECT_EQ(world.boss.x, 550);
    EXPECT_EQ(world.boss.y, 200);
    EXPECT_EQ(world.boss.frameCount, 101);
    const auto sprites = doubles::drawsOf(doubles::Op::Sprite);
    ASSERT_FALSE(sprites.empty());
    EXPECT_EQ(sprites.back().imageId, IDB_BOSS);
    EXPECT_EQ(sprites.back().x, 550);
    EXPECT_EQ(sprites.back().y, 200);
}

// A first direction picked while the boss is still sliding in.
TEST_F(BossTest, DirectionDuringTheEntrance)
{
    struct Case {
        const char* name;
        std::int32_t dir;
        std::int32_t startX;
        std::int32_t xs[3];  // after each of three moves
        std::int32_t entering;
    };
    // The slide takes 3 px to the left and the direction adds its own 3. From 770 that is 764 for
    // left, while right cancels the slide once x is within 600. From 556 the first move lands on
    // 550; after that the slide is over and only 3 px a move remain: 547, 544.
    const Case cases[] = {
        {"right beyond 600 is cut, then the moves cancel", DIR_RIGHT, 770, {600, 600, 600}, 1},
        {"right inside the box: the moves cancel", DIR_RIGHT, 580, {580, 580, 580}, 1},
        {"left adds up to 6 px", DIR_LEFT, 770, {764, 758, 752}, 1},
        {"left across 550 ends the entrance", DIR_LEFT, 556, {550, 547, 544}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doubles::resetAll();
        world.boss.frameCount = 101;
        world.boss.x = c.startX;
        world.boss.y = 200;
        world.boss.dir.store(c.dir);
        for (std::int32_t x : c.xs) {
            moveBoss();
            EXPECT_EQ(world.boss.x, x);
        }
        EXPECT_EQ(world.boss.y, 200);
        EXPECT_EQ(world.boss.entering, c.entering);
    }
}

TEST_F(BossTest, WanderMovesThreePixelsUpToItsLimits)
{
    struct Step {
        std::int32_t x;
        std::int32_t y;
    };
    struct Case {
        const char* name;
        std::int32_t dir;
        Step start;
        Step after[3];
    };
    // Each limit case starts 4 px from its limit: one full move of 3, one cut to 1, then none. The
    // values 4, -2 and INT_MIN lie outside 0 to 3 and must leave the boss where it is.
    const Case cases[] = {
        {"up stops at 30", DIR_UP, {300, 34}, {{300, 31}, {300, 30}, {300, 30}}},
        {"down stops at 400", DIR_DOWN, {300, 396}, {{300, 399}, {300, 400}, {300, 400}}},
        {"left stops at 100", DIR_LEFT, {104, 200}, {{101, 200}, {100, 200}, {100, 200}}},
        {"right stops at 600", DIR_RIGHT, {596, 200}, {{599, 200}, {600, 200}, {600, 200}}},
        {"none", DIR_NONE, {300, 200}, {{300, 200}, {300, 200}, {300, 200}}},
        {"4 is no direction", 4, {300, 200}, {{300, 200}, {300, 200}, {300, 200}}},
        {"-2 is no direction", -2, {300, 200}, {{300, 200}, {300, 200}, {300, 200}}},
        {"INT_MIN is no direction", INT_MIN, {300, 200}, {{300, 200}, {300, 200}, {300, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doubles::resetAll();
        world.boss.frameCount = 101;
        world.boss.entering = 0;
        world.boss.x = c.start.x;
        world.boss.y = c.start.y;
        world.boss.dir.store(c.dir);
        for (const Step& step : c.after) {
            moveBoss();
            EXPECT_EQ(world.boss.x, step.x);
            EXPECT_EQ(world.boss.y, step.y);
        }
    }
}

TEST_F(BossTest, WaitingBossBeyondTheEdgeIsHitAtItsLeftEdge)
{
    struct Case {
        std::int32_t shotX;  // front point after the move: shotX + 30
        bool hits;
    };
    // 770 + 30 = 800 lies on the left edge, and bounds count as inside; 769 ends at 799, one pixel
    // short.
    for (const Case c : {Case{770, true}, Case{769, false}}) {
        SCOPED_TRACE(c.shotX);
        doubles::resetAll();
        liveBoss();
        placeShot(0, c.shotX, 250);
        // A front point at y = 255 would miss a 0 x 0 box at y = 200, so the expected hit needs
        // the boss drawn earlier in this same frame.
        frameStep();
        EXPECT_EQ(world.boss.hp, c.hits ? 999998 : 999999);
        EXPECT_EQ(world.score, c.hits ? 1020 : 1010);
        EXPECT_EQ(world.bullets[0].active, c.hits ? 0 : 1);
        if (c.hits) {
            EXPECT_EQ(heardOf(IDW_BOSS_HIT), std::vector<bool>{false}) << "muted by the arrival";
        } else {
            EXPECT_EQ(callsOf(IDW_BOSS_HIT), 0);
        }
    }
}

TEST_F(BossTest, WaitingBossKillsOnContactWithTheBoxOfItsLastDraw)
{
    liveBoss();
    // 690 plus the player image's 118 px is 808, and 250 plus half of 25 is 262, inside the boss
    // box once it is 179 x 198.
    world.player.x = 690;  // front point (808, 262)
    world.player.y = 250;
    // The contact test of this frame comes before the boss is drawn, so the box it meets has no
    // size.
    frameStep();
    EXPECT_EQ(world.gameOver, 0) << "before the first boss draw its box is 0 x 0";
    frameStep();
    EXPECT_EQ(world.gameOver, 1);
    // The clock is still at 200 ms with the arrival mute running, yet the game-over sound is
    // heard.
    EXPECT_EQ(doubles::heardSounds().back(), IDW_GAME_OVER);
}

TEST_F(BossTest, HitOutsideRageTakesOnePointAndFlashesFor300ms)
{
    liveBoss();
    // 4100 lies after the arrival mute ends at 4000 and before rage begins at 5000, so a hit is
    // heard and does damage.
    at(4100);
    const int sleepersBefore = vclock::sleepers();
    shootWaitingBoss();
    EXPECT_EQ(world.boss.hp, 999998);
    EXPECT_EQ(world.score, 1020);
    EXPECT_EQ(world.bullets[0].active, 0);
    EXPECT_EQ(heardOf(IDW_BOSS_HIT), std::vector<bool>{true});
    EXPECT_EQ(world.boss.sprite.load(), IDB_BOSS_HIT);
    EXPECT_EQ(vclock::sleepers(), sleepersBefore + 1);

    at(4399);
    EXPECT_EQ(world.boss.sprite.load(), IDB_BOSS_HIT);
    at(4400);
    EXPECT_EQ(world.boss.sprite.load(), IDB_BOSS);
    EXPECT_EQ(vclock::sleepers(), sleepersBefore);
    record.draws.clear();
    frameStep();
    EXPECT_EQ(doubles::drawsOf(doubles::Op::Sprite).at(1).imageId, IDB_BOSS);
}

TEST_F(BossTest, HitPointsStopAtZeroWhileHitsStillSoundAndFlash)
{
    struct Case {
        std::int32_t before;
        std::int32_t after;
    };
    for (const Case c : {Case{999999, 999998}, Case{1, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.before);
        doubles::resetAll();
        liveBoss();
        at(4100);
        world.boss.hp = c.before;
        const int sleepersBefore = vclock::sleepers();
        shootWaitingBoss();
        EXPECT_EQ(world.boss.hp, c.after);
        EXPECT_EQ(heardOf(IDW_BOSS_HIT), std::vector<bool>{true});
        EXPECT_EQ(world.boss.sprite.load(), IDB_BOSS_HIT);
        EXPECT_EQ(vclock::sleepers(), sleepersBefore + 1) << "a flash was started";
    }
}

TEST_F(BossTest, TwoHitsUnder300msApartEndTheFlashWithTheFirstAction)
{
    liveBoss();
    at(4100);
    shootWaitingBoss();
    at(4300);
    // The first shot was used up, so slot 0 is free again. Its flash ends at 4400 and this one's
    // at 4600; endBossFlash knows nothing of a later hit.
    shootWaitingBoss();
    EXPECT_EQ(world.boss.hp, 999997);
    at(4399);
    EXPECT_EQ(world.boss.sprite.load(), IDB_BOSS_HIT);
    at(4400);
    EXPECT_EQ(world.boss.sprite.load(), IDB_BOSS) << "the first flash to end ends it, despite the later hit";
}

TEST_F(BossTest, FlashEndingInsideRageLeavesTheRageFace)
{
    liveBoss();
    at(4800);
    // This flash ends at 5100, inside the rage window of 5000 to 7000. endBossFlash then finds
    // rage set and leaves the sprite alone; without that test it would put the normal face back
    // 1900 ms too early.
    shootWaitingBoss();
    const int sleepersWithFlash = vclock::sleepers();
    at(5000);
    EXPECT_EQ(world.boss.sprite.load(), IDB_BOSS_RAGE);
    at(5100);
    EXPECT_EQ(vclock::sleepers(), sleepersWithFlash - 1) << "the flash's action has run";
    EXPECT_EQ(world.boss.sprite.load(), IDB_BOSS_RAGE);
    at(6999);
    EXPECT_EQ(world.boss.sprite.load(), IDB_BOSS_RAGE);
    at(7000);
    EXPECT_EQ(world.boss.sprite.load(), IDB_BOSS);
}

// One shot whose front point lies in the waiting boss's box and in an enemy's.
TEST_F(BossTest, ShotOnBossAndEnemyInAndOutsideRage)
{
    struct Case {
        const char* name;
        std::uint32_t at;
        std::int32_t enemyX;  // the rage window moves the enemy 30 px before the hit test
        std::int32_t score;
        std::int32_t hp;
        std::int32_t bossSprite;
        std::int32_t enemySprite;
        int bossHitCalls;
        int newSleepers;  // a flash outside rage, a respawn inside
    };
    // Both rows put the enemy at x = 790 for the hit test: outside rage it stands still, and in
    // rage it moves there from 820. From 1010, one scoring hit gives 1020 and two give 1030.
    const Case cases[] = {
        {"outside rage: the boss only", 4100, 790, 1020, 999998, IDB_BOSS_HIT, IDB_ENEMY, 1, 1},
        {"rage window: both score, no damage", 5000, 820, 1030, 999999, IDB_BOSS_RAGE, IDB_ENEMY_HIT, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doubles::resetAll();
        liveBoss();
        at(c.at);
        placeEnemy(0, c.enemyX, 250);
        const int sleepersBefore = vclock::sleepers();
        const std::size_t soundsBefore = record.sounds.size();
        placeShot(0, 775, 255);  // front point (805, 260) after its move
        frameStep();
        EXPECT_EQ(world.enemies[0].x.load(), 790);
        EXPECT_EQ(world.score, c.score);
        EXPECT_EQ(world.boss.hp, c.hp);
        EXPECT_EQ(world.boss.sprite.load(), c.bossSprite);
        EXPECT_EQ(world.enemies[0].sprite.load(), c.enemySprite);
        EXPECT_EQ(callsOf(IDW_BOSS_HIT), c.bossHitCalls);
        EXPECT_EQ(vclock::sleepers(), sleepersBefore + c.newSleepers);
        for (std::size_t i = soundsBefore; i < record.sounds.size(); ++i) {
            if (record.sounds[i].id == IDW_ENEMY_HIT) {
                EXPECT_FALSE(record.sounds[i].heard) << "muted by rage";
            }
        }
    }
}

TEST_F(BossTest, OutsideRageEnemiesAreFrozenAndUnseenButStillKill)
{
    liveBoss();
    at(4100);
    placeEnemy(0, 300, 250);
    // Its front point is at x = 310, 330 and 350 in the three frames, so it lies in the box at
    // first without a hit.
    placeShot(0, 280, 260);  // passes through the enemy's box
    record.draws.clear();
    frames(3);
    for (const doubles::Draw& draw : doubles::drawsOf(doubles::Op::Sprite)) {
        EXPECT_NE(draw.imageId, IDB_ENEMY);
        EXPECT_NE(draw.imageId, IDB_ENEMY_HIT);
    }
    EXPECT_EQ(world.enemies[0].x.load(), 300);
    EXPECT_EQ(world.enemies[0].sprite.load(), IDB_ENEMY);
    EXPECT_EQ(world.score, 1010);
    EXPECT_EQ(world.bullets[0].active, 1);
    EXPECT_EQ(world.gameOver, 0);

    // The contact test still counts an unseen enemy: the front point is at 190 + 118 = 308, 8 px
    // into its box.
    world.player.x = 190;  // front point (308, 262)
    world.player.y = 250;
    frameStep();
    EXPECT_EQ(world.gameOver, 1);
}

// The rage sound of the first three windows (5000, 12000, 19000 ms) around a game over.
TEST_F(BossTest, RageSoundAfterAGameOver)
{
    struct Case {
        const char* name;
        std::uint32_t gameOverAt;  // 0: no game over
        std::vector<bool> rageHeard;
    };
    // A game over at 1000 is followed by endIntroMute at 4000 and the end of the first window at
    // 7000, which clear introMute and rage, so the sounds at 12000 and 19000 are heard. From 4500
    // on nothing clears introMute again, so the later rage sounds stay muted.
    const Case cases[] = {
        {"no game over", 0, {true, true, true}},
        {"under the arrival mute: back from the second window", 1000, {false, true, true}},
        {"after the mute: all muted", 4500, {false, false, false}},
        {"inside the first window: muted from the second", 6000, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doubles::resetAll();
        startBossPhase();
        std::size_t soundsAtGameOver = 0;
        if (c.gameOverAt != 0) {
            at(c.gameOverAt);
            // The player's front point is 118 px to the right of its corner, at (118, 12), beyond
            // the enemy's left edge at 100.
            placeEnemy(0, 100, 0);  // in front of the player at (0, 0)
            frameStep();
            ASSERT_EQ(world.gameOver, 1);
            ASSERT_EQ(doubles::heardSounds().back(), IDW_GAME_OVER);
            soundsAtGameOver = record.sounds.size();
        }
        at(21000);  // the third window has just closed
        EXPECT_EQ(heardOf(IDW_RAGE), c.rageHeard);
        if (c.gameOverAt == 0) continue;
        // Whatever is heard after the game-over sound is a rage sound.
        for (std::size_t i = soundsAtGameOver; i < record.sounds.size(); ++i) {
            if (record.sounds[i].heard) {
                EXPECT_EQ(record.sounds[i].id, IDW_RAGE);
            }
        }
        EXPECT_EQ(world.rage.load(), 0);
        // endIntroMute runs once, at 4000, so it lifts only the mute of an earlier game over.
        EXPECT_EQ(world.introMute.load(), c.gameOverAt < 4000 ? 0 : 1);
    }
}

}  // namespace
