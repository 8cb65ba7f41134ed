// The player's own keys, which the game never sees: P pauses (the picture dimmed, the world and
// its clock standing, the keys held back) and resumes where it stood; M mutes the sound, which
// plays on unheard.
#include <gtest/gtest.h>

#include "game_view.h"

namespace e2e {
namespace {

// The brightest channel of any pixel.
std::uint32_t brightest(const Image& picture)
{
    std::uint32_t most = 0;
    for (const std::uint32_t pixel : picture.pixels)
        most = std::max({most, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF});
    return most;
}

TEST(Pause, StandsTheWorldStillDimmedAndResumesWhereItStood)
{
    Scene s;
    pause(milliseconds(500));
    s.x.tap("p");
    pause(milliseconds(300));
    const Image paused = s.shot();
    keepPicture(paused, "paused");
    // Dimmed, every channel at half or less: the score line's white is gone.
    EXPECT_LE(brightest(paused), 0x7Fu);
    EXPECT_GT(brightest(paused), 0x10u) << "the picture is there, dimmed";

    // An arrow held and Space tapped while paused move nothing, fire nothing and paint nothing.
    s.x.keyDown("Down");
    for (int i = 0; i < 5; ++i) {
        s.x.tap("space");
        pause(milliseconds(200));
    }
    const Image stillPaused = s.shot();
    s.x.keyUp("Down");
    EXPECT_EQ(stillPaused.pixels, paused.pixels) << "something moved while paused";

    s.x.tap("p");
    pause(milliseconds(30));
    const Image resumed = s.shot();
    keepPicture(resumed, "resumed");
    EXPECT_GT(brightest(resumed), 0xF0u) << "the picture is bright again";
    const auto player = findPlayer(resumed);
    ASSERT_TRUE(player);
    // The player is where it was: the Down held while paused never reached the game.
    pause(milliseconds(500));
    const auto later = findPlayer(s.shot());
    ASSERT_TRUE(later);
    EXPECT_EQ(later->y, player->y);
    EXPECT_EQ(readScore(s.shot(), 0, 0), 0) << "nothing was fired while paused";
    // The game goes on: the enemies fly again.
    const Image before = s.shot();
    pause(milliseconds(300));
    EXPECT_NE(s.shot().pixels, before.pixels);
    EXPECT_TRUE(s.game.ended().empty()) << s.game.log();
}

TEST(Pause, ThePauseKeyPausesAndResumesAsPDoes)
{
    Scene s;
    s.x.tap("Pause");
    pause(milliseconds(300));
    const Image paused = s.shot();
    EXPECT_LE(brightest(paused), 0x7Fu);
    pause(milliseconds(700));
    EXPECT_EQ(s.shot().pixels, paused.pixels);
    s.x.tap("Pause");
    pause(milliseconds(100));
    EXPECT_GT(brightest(s.shot()), 0xF0u);
}

TEST(Mute, SilencesTheSoundWhichPlaysOnUnheard)
{
    Scene s;
    s.x.tap("m");
    reachGameOver(s);
    // Unmuted a second into the game-over sound: what is heard is its rest, not its start.
    pause(milliseconds(1000));
    s.x.tap("m");
    pause(milliseconds(2000));
    const AudioCapture audio = s.game.audio();
    const Wave& overSound = sound("game_over.wav");
    EXPECT_TRUE(audio.starts(overSound).empty()) << "the game-over sound was heard from its start";
    EXPECT_GT(audio.loudFrames(0, audio.frames()), static_cast<std::size_t>(DEVICE_RATE / 2))
        << "the rest of the game-over sound is heard once the sound is back";
}

// Space held in the window until the score shows at least `score`; whether it did within 15 s.
bool fireUntilScore(const XServer& x, unsigned long window, int score)
{
    x.keyDown("space");
    const bool scored = shootUntil(
                            x, window,
                            [&](const Image& p) {
                                const auto now = readScore(p);
                                return now && *now >= score;
                            },
                            seconds(15))
                            .second;
    x.keyUp("space");
    return scored;
}

TEST(Mute, ANewGameOfAMutedOneIsMutedTooUntilM)
{
    Scene s;
    s.x.tap("m");
    const pid_t old = s.game.pid();
    ASSERT_TRUE(relaunchAfterGameOver(s)) << "the old game did not end";
    const auto fresh = successor(s.x, old, seconds(15));
    ASSERT_TRUE(fresh) << "no new game: " << s.game.log();
    const Wave& hit = sound("enemy_hit.wav");
    // Its sound file starts anew: a hit in the new game is not heard...
    ASSERT_TRUE(fireUntilScore(s.x, fresh->id, 10)) << "no hit in the new game";
    pause(milliseconds(300));
    EXPECT_TRUE(s.game.audio().starts(hit, 8192).empty()) << "a hit was heard in the muted new game";
    // ...until M gives the sound back.
    s.x.tap("m");
    const int before = readScore(s.x.screenshot(fresh->id), 10, 1100).value_or(10);
    ASSERT_TRUE(fireUntilScore(s.x, fresh->id, before + 10));
    pause(milliseconds(300));
    EXPECT_FALSE(s.game.audio().starts(hit, 8192).empty()) << "no hit heard after M";
}

}  // namespace
}  // namespace e2e
