// Play: the arrows move and tilt the player within its bounds, Space fires, a hit scores 10
// with the hit sound and the enemy comes back.
#include <gtest/gtest.h>

#include "game_view.h"

namespace e2e {
namespace {

struct Move {
    const char* name;
    const char* key;
    int x, y;              // where the player ends, at the bound
    const char* heldPose;  // the pose shown while the key is held
    int startY;            // first flown down to at least this height
};

// Printed by name in test listings.
void PrintTo(const Move& value, std::ostream* out) { *out << value.name; }

class Arrows : public ::testing::TestWithParam<Move> {};

struct Seen {
    double at;  // seconds since the key went down
    PlayerView player;
};

TEST_P(Arrows, MoveThePlayerTenPixelsATickUpToTheBound)
{
    const Move move = GetParam();
    Scene s;
    if (move.startY > 0) {
        s.x.keyDown("Down");
        const auto [picture, low] = s.shootUntil(
            [&](const Image& p) {
                const auto player = findPlayer(p);
                return player && player->y >= move.startY;
            },
            seconds(10));
        s.x.keyUp("Down");
        ASSERT_TRUE(low) << "the player did not fly down to " << move.startY;
        pause(milliseconds(300));  // level again before the key under test
    }
    const auto startPicture = s.shot();
    const auto start = findPlayer(startPicture);
    ASSERT_TRUE(start);

    s.x.keyDown(move.key);
    const auto pressed = Clock::now();
    std::vector<Seen> seen;
    const auto [last, arrived] = s.shootUntil(
        [&](const Image& p) {
            const auto player = findPlayer(p);
            if (player) seen.push_back({std::chrono::duration<double>(Clock::now() - pressed).count(), *player});
            return player && player->x == move.x && player->y == move.y;
        },
        seconds(15));
    const double took = std::chrono::duration<double>(Clock::now() - pressed).count();
    // Held on against the bound: no step beyond it.
    pause(milliseconds(300));
    const Image held = s.shot();
    s.x.keyUp(move.key);
    keepPicture(held, std::string("arrows_") + move.name);
    ASSERT_TRUE(arrived) << "never reached (" << move.x << ", " << move.y << ")";
    ASSERT_FALSE(showsGameOver(held)) << "an enemy caught the player";
    const auto atBound = findPlayer(held);
    ASSERT_TRUE(atBound);
    EXPECT_EQ(atBound->x, move.x);
    EXPECT_EQ(atBound->y, move.y);

    // Steps of 10 px, one axis only, never back; no faster than one step per 30 ms tick.
    const int steps = (std::abs(move.x - start->x) + std::abs(move.y - start->y)) / 10;
    EXPECT_GE(took, (steps - 2) * 0.030) << steps << " steps";
    EXPECT_LE(took, steps * 0.030 * 5 + 3.0);
    int x = start->x;
    int y = start->y;
    int tilted = 0;
    for (const Seen& at : seen) {
        EXPECT_EQ(at.player.x % 10, 0);
        EXPECT_EQ(at.player.y % 10, 0);
        if (move.x == start->x) {
            EXPECT_EQ(at.player.x, start->x);
        }
        if (move.y == start->y) {
            EXPECT_EQ(at.player.y, start->y);
        }
        EXPECT_LE(std::abs(at.player.x - move.x), std::abs(x - move.x)) << "moved back";
        EXPECT_LE(std::abs(at.player.y - move.y), std::abs(y - move.y)) << "moved back";
        x = at.player.x;
        y = at.player.y;
        // Only pictures with most of the figure in view tell the poses apart.
        if (at.player.y >= 0) {
            if (at.player.pose == move.heldPose) {
                ++tilted;
            } else {
                EXPECT_EQ(at.player.pose, "player.bmp") << "a pose of the other key at " << at.at << " s";
            }
        }
    }
    if (std::string(move.heldPose) != "player.bmp") {
        // The pose returns to level every 200 ms until the next tick: most pictures show the tilt.
        EXPECT_GE(tilted, 2) << "the tilted pose " << move.heldPose << " was never seen";
    }

    // Released: level again within one reset of the pose (200 ms).
    if (move.y >= 0) {
        pause(milliseconds(450));
        const auto level = findPlayer(s.shot());
        ASSERT_TRUE(level);
        EXPECT_EQ(level->pose, "player.bmp");
        EXPECT_EQ(level->x, move.x);
        EXPECT_EQ(level->y, move.y);
    }
}

INSTANTIATE_TEST_SUITE_P(Play, Arrows,
                         ::testing::Values(Move{"Right", "Right", 690, 0, "player.bmp", 0},
                                           Move{"Left", "Left", -20, 0, "player.bmp", 0},
                                           Move{"Down", "Down", 0, 540, "player_down.bmp", 0},
                                           Move{"Up", "Up", 0, -20, "player_up.bmp", 200}),
                         [](const ::testing::TestParamInfo<Move>& info) { return std::string(info.param.name); });

std::optional<Found> findShot(const Image& picture, int playerY)
{
    // Drawn 10 px above its box, which starts at the player's right end, 20 px further each frame.
    return findSprite(picture, asset("bullet.bmp"), range(118, CLIENT_WIDTH - 1, 20), {playerY + 10}, 0.9, 30);
}

TEST(Play, SpaceFiresAShotThatFliesRightFromThePlayer)
{
    Scene s;
    s.x.tap("space");
    std::vector<int> xs;
    const auto [picture, flown] = s.shootUntil(
        [&](const Image& p) {
            if (const auto shot = findShot(p, 0)) xs.push_back(shot->x);
            return xs.size() >= 2 && xs.back() > xs.front();
        },
        seconds(5));
    keepPicture(picture, "space_fires");
    ASSERT_TRUE(flown) << "no shot seen flying right of the player";
    for (int x : xs) EXPECT_EQ((x - 118) % 20, 0) << x;
    // Past the right edge it is gone.
    pause(milliseconds(1500));
    EXPECT_FALSE(findShot(s.shot(), 0)) << "the shot is still in the picture";
}

// The first enemy, at y 20, once it is well in view.
std::optional<Found> firstEnemy(const Image& picture)
{
    return findSprite(picture, asset("enemy.bmp"), range(-40, CLIENT_WIDTH - 1), {20}, 0.9, 40);
}

TEST(Play, AHitScoresTenPlaysTheHitSoundAndTheEnemyComesBack)
{
    Scene s;
    const Wave& hit = sound("enemy_hit.wav");
    int score = 0;
    for (int round = 1; round <= 2; ++round) {
        // Wait for the enemy of the player's row to be well in view, then one shot.
        const auto [inView, seen] = s.shootUntil(
            [](const Image& p) {
                const auto enemy = firstEnemy(p);
                return enemy && enemy->x < 740;
            },
            seconds(10));
        ASSERT_TRUE(seen) << "the first enemy did not come into view";
        ASSERT_EQ(readScore(inView), score);
        s.x.tap("space");

        std::vector<int> scores;
        const auto [scored, hitIt] = s.shootUntil(
            [&](const Image& p) {
                if (auto now = readScore(p); now && (scores.empty() || scores.back() != *now)) scores.push_back(*now);
                return !scores.empty() && scores.back() > score;
            },
            seconds(5));
        keepPicture(scored, "hit_" + std::to_string(round));
        ASSERT_TRUE(hitIt) << "round " << round << ": the score did not change";
        EXPECT_EQ(scores.back(), score + 10) << "round " << round;
        score = scores.back();

        // Back at the right edge, in its normal image. Shot at below x 740, the enemy met the
        // shot, which flies four times as fast, left of x 630: one further right has come back.
        const auto [back, returned] = s.shootUntil(
            [&](const Image& p) {
                const auto enemy = firstEnemy(p);
                return enemy && enemy->x >= 660;
            },
            seconds(5));
        EXPECT_TRUE(returned) << "round " << round << ": the enemy did not come back";

        // The sound started once per hit, and plays on for a while.
        pause(milliseconds(300));
        const AudioCapture audio = s.game.audio();
        EXPECT_EQ(audio.starts(hit, 8192).size(), static_cast<std::size_t>(round)) << "round " << round;
    }
    EXPECT_EQ(readScore(s.shot()), 20);
}

}  // namespace
}  // namespace e2e
