// The start: one visible game window of the promised size, the launcher hidden, and the first
// picture: the sky, the player at the top-left and the score line.
#include <gtest/gtest.h>

#include "game_view.h"

namespace e2e {
namespace {

TEST(Start, OneVisibleGameWindowAndAHiddenLauncher)
{
    Scene s;
    const pid_t pid = s.game.pid();
    EXPECT_EQ(s.x.windows("Vorlapine", pid, true), std::vector<unsigned long>{s.window});
    // Nothing else of the process shows, whatever its name.
    EXPECT_EQ(s.x.windows(".*", pid, true), std::vector<unsigned long>{s.window});
    EXPECT_EQ(s.x.clientSize(s.window), (std::pair<int, int>{CLIENT_WIDTH, CLIENT_HEIGHT}));
    EXPECT_EQ(s.x.windows("Quorvex", pid, false).size(), 1u) << "the launcher window exists";
    EXPECT_TRUE(s.x.windows("Quorvex", pid, true).empty()) << "the launcher is visible";

    // Still so in play, after the enemies have come.
    pause(milliseconds(1500));
    EXPECT_EQ(s.x.windows("Vorlapine", pid, true), std::vector<unsigned long>{s.window});
    EXPECT_TRUE(s.x.windows("Quorvex", pid, true).empty()) << "the launcher became visible during play";
    EXPECT_EQ(s.x.windows("Quorvex", pid, false).size(), 1u);
    EXPECT_TRUE(s.game.ended().empty()) << s.game.log();
}

TEST(Start, FirstPictureShowsTheSkyThePlayerAndTheScoreLine)
{
    Scene s;
    const Image picture = s.shot();
    keepPicture(picture, "start");
    ASSERT_EQ(picture.width, CLIENT_WIDTH);
    ASSERT_EQ(picture.height, CLIENT_HEIGHT);

    const Overlap player = compareSprite(picture, asset("player.bmp"), 0, 0);
    EXPECT_TRUE(player.exact()) << "level pose at (0, 0): " << player.equal << " of " << player.compared;

    const TextPixels line = hudText("Your Point  :          0", 400, 10);
    const Overlap score = compareText(picture, line);
    EXPECT_TRUE(score.exact()) << "score line: " << score.equal << " of " << score.compared;
    // The same seen plainly: white letters on the sky's blue, centred on x 400, rows 10 to 25.
    const int skyShift = findSkyShift(picture).first;
    int left = CLIENT_WIDTH;
    int right = -1;
    int top = CLIENT_HEIGHT;
    int bottom = -1;
    for (int y = 0; y < 65; ++y) {
        for (int x = 150; x < 650; ++x) {
            if (picture.at(x, y) != WHITE_RGB || picture.at(x, y) == skyPixel(skyShift, x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_NEAR((left + right) / 2.0, 400.0, 3.0);
    EXPECT_GE(top, 10);
    EXPECT_LE(bottom, 25);
    for (int x = line.left; x <= line.right; ++x) {
        EXPECT_EQ(picture.at(x, line.top), HUD_RGB) << "the box's top row at x " << x;
    }

    // Everywhere else the sky, scrolled by at most a few pixels so far; its top 65 rows are the
    // HUD's blue apart from stars.
    const auto [shift, share] = findSkyShift(picture);
    EXPECT_GT(share, 0.9);
    EXPECT_LT(shift, 60);
    std::vector<Box> drawn = {{0, 0, 117, 24}, {line.left, line.top, line.right, line.bottom}};
    for (const Found& enemy : findEnemies(picture)) drawn.push_back({enemy.x, enemy.y, enemy.x + 39, enemy.y + 46});
    EXPECT_EQ(pixelsOffSky(picture, drawn), 0);
    int blue = 0;
    for (int y = 0; y < 65; ++y) {
        for (int x = 0; x < CLIENT_WIDTH; ++x) blue += picture.at(x, y) == HUD_RGB;
    }
    EXPECT_GT(blue, 65 * CLIENT_WIDTH * 9 / 10);
}

TEST(Start, TheSkyDriftsLeftOnePixelPerScrollTick)
{
    Scene s;
    const auto first = Clock::now();
    const int before = findSkyShift(s.shot()).first;
    pause(milliseconds(1000));
    const Image picture = s.shot();
    const double took = std::chrono::duration<double>(Clock::now() - first).count();
    const int moved = (findSkyShift(picture).first - before + 800) % 800;
    // One pixel every 50 ms at most; a loaded machine may give fewer ticks.
    EXPECT_GE(moved, 5);
    EXPECT_LE(moved, took / 0.050 + 2);
}

}  // namespace
}  // namespace e2e
