// Game over: touching an enemy covers the window with the game-over picture and plays its
// sound; from then on keys change nothing the player sees or hears. Enter before it does nothing.
#include <gtest/gtest.h>

#include "game_view.h"

namespace e2e {
namespace {

TEST(GameOver, EnterDuringPlayStartsNoNewGame)
{
    Scene s;
    s.x.tap("Return");
    pause(milliseconds(100));
    s.x.tap("Return");
    pause(milliseconds(800));
    const auto windows = s.x.visibleGameWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows.front().pid, s.game.pid());
    EXPECT_TRUE(s.game.ended().empty()) << "an instance ended: " << s.game.log();
    EXPECT_TRUE(childrenOf(s.game.pid()).empty()) << "the game started a process";
    const Image picture = s.shot();
    EXPECT_FALSE(showsGameOver(picture));
    EXPECT_TRUE(findPlayer(picture));
}

TEST(GameOver, TouchingAnEnemyShowsTheGameOverPictureAndPlaysItsSound)
{
    Scene s;
    const Image over = reachGameOver(s);
    keepPicture(over, "game_over");
    // The whole visible part of the picture, pixel for pixel.
    EXPECT_TRUE(showsGameOver(over));

    // Keys go on under the picture: the player moves, tilts and fires unseen.
    const auto start = Clock::now();
    int pictures = 0;
    int differing = 0;
    for (const char* key : {"Left", "Down", "Up", "Right"}) {
        s.x.keyDown(key);
        for (int i = 0; i < 3; ++i) {
            s.x.tap("space");
            differing += !showsGameOver(s.shot());
            ++pictures;
        }
        s.x.keyUp(key);
    }
    // The sound's 2.22 s and a little more.
    while (Clock::now() - start < milliseconds(2600)) {
        differing += !showsGameOver(s.shot());
        ++pictures;
    }
    const Image after = s.shot();
    keepPicture(after, "game_over_after_keys");
    EXPECT_EQ(differing, 0) << "of " << pictures << " pictures";

    const AudioCapture audio = s.game.audio();
    const Wave& overSound = sound("game_over.wav");
    const auto starts = audio.starts(overSound);
    ASSERT_EQ(starts.size(), 1u) << "the game-over sound";
    EXPECT_TRUE(audio.playedWhole(overSound, starts.front())) << "the game-over sound was cut off";
    // Nothing is heard after it: every later sound is muted and shots hit nothing.
    const std::size_t end = starts.front() + overSound.frames();
    EXPECT_GT(audio.frames(), end);
    EXPECT_EQ(audio.loudFrames(end, audio.frames()), 0u);
    EXPECT_TRUE(s.game.ended().empty()) << "the game ended: " << s.game.log();
}

}  // namespace
}  // namespace e2e
