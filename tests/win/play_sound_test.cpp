// playSound: the catalogued sound from the executable's own resources, one channel, and the
// mute rule that keeps a muted call from touching the sound playing.
#include <gtest/gtest.h>

#include "host.h"
#include "internal.h"
#include "resource.h"
#include "shell.h"
#include "wave.h"
#include "world.h"

namespace {

// The address of a sound inside the executable, as playSound hands it on.
const void* resourceOf(std::int32_t soundId)
{
    HRSRC resource = FindResourceA(appInstance, MAKEINTRESOURCEA(static_cast<WORD>(soundId)), "WAVE");
    if (resource == nullptr) return nullptr;
    return LockResource(LoadResource(appInstance, resource));
}

const void* playing() { return w32::soundPlaying().sound; }

class PlaySoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w32::audioStart();
        world.rage.store(0);
        world.introMute.store(0);
        playSound(IDW_SPARE);
        ASSERT_EQ(playing(), resourceOf(IDW_SPARE)) << "no audio device";
        PlaySoundA(nullptr, nullptr, 0);
    }
    void TearDown() override
    {
        world.rage.store(0);
        world.introMute.store(0);
        PlaySoundA(nullptr, nullptr, 0);
    }
};

TEST_F(PlaySoundTest, PlaysEachSoundStraightFromTheResource)
{
    const std::int32_t sounds[] = {IDW_ENEMY_HIT, IDW_BOSS_HIT, IDW_RAGE, IDW_SPARE, IDW_BOSS_ARRIVAL, IDW_GAME_OVER};
    for (std::int32_t id : sounds) {
        SCOPED_TRACE(id);
        ASSERT_NE(resourceOf(id), nullptr);
        playSound(id);
        EXPECT_EQ(playing(), resourceOf(id));
    }
}

TEST_F(PlaySoundTest, EachSoundCutsOffTheOneBefore)
{
    // Boss start: an enemy-hit sound per active enemy, then the arrival sound, which is heard.
    for (int enemy = 0; enemy < 3; ++enemy) {
        playSound(IDW_ENEMY_HIT);
        EXPECT_EQ(playing(), resourceOf(IDW_ENEMY_HIT));
    }
    playSound(IDW_BOSS_ARRIVAL);
    EXPECT_EQ(playing(), resourceOf(IDW_BOSS_ARRIVAL));
}

TEST_F(PlaySoundTest, AMutedCallLeavesTheSoundPlaying)
{
    struct Mute {
        std::int32_t rage;
        std::int32_t introMute;
    };
    const Mute mutes[] = {{1, 0}, {0, 1}, {1, 1}};
    for (const Mute& mute : mutes) {
        SCOPED_TRACE(testing::Message() << "rage " << mute.rage << ", introMute " << mute.introMute);
        world.rage.store(0);
        world.introMute.store(0);
        playSound(IDW_BOSS_ARRIVAL);
        ASSERT_EQ(playing(), resourceOf(IDW_BOSS_ARRIVAL));

        world.rage.store(mute.rage);
        world.introMute.store(mute.introMute);
        playSound(IDW_ENEMY_HIT);
        EXPECT_EQ(playing(), resourceOf(IDW_BOSS_ARRIVAL));

        // Unmuted again, the next call is heard.
        world.rage.store(0);
        world.introMute.store(0);
        playSound(IDW_ENEMY_HIT);
        EXPECT_EQ(playing(), resourceOf(IDW_ENEMY_HIT));
    }
}

TEST_F(PlaySoundTest, AMutedCallPlaysNothingFromSilence)
{
    world.rage.store(1);
    playSound(IDW_RAGE);
    EXPECT_EQ(playing(), nullptr);
}

TEST_F(PlaySoundTest, NoWaveUnderAnIdPlaysNothing)
{
    playSound(IDW_GAME_OVER);
    ASSERT_EQ(playing(), resourceOf(IDW_GAME_OVER));
    // An image ID, an unused ID and an ID beyond 16 bits whose low half is an image.
    const std::int32_t ids[] = {IDB_BACKGROUND, IDB_BOSS, 115, 0, 0x10000 + IDB_PLAYER};
    for (std::int32_t id : ids) {
        SCOPED_TRACE(id);
        playSound(id);
        EXPECT_EQ(playing(), resourceOf(IDW_GAME_OVER));
    }
}

}  // namespace
