// With no audio device PlaySoundA plays nothing and says so; the game goes on silently.
#include <gtest/gtest.h>

#include "internal.h"
#include "wave.h"
#include "wave_bytes.h"

namespace {

const wavebytes::Bytes& sound()
{
    static const wavebytes::Bytes bytes = wavebytes::pcmWave(2, 44100, {1, 2, 3, 4});
    return bytes;
}

TEST(NoAudioDevice, BeforeTheDeviceIsOpened)
{
    EXPECT_EQ(PlaySoundA(reinterpret_cast<LPCSTR>(sound().data()), nullptr, SND_ASYNC | SND_MEMORY), FALSE);
    EXPECT_EQ(w32::soundPlaying().sound, nullptr);
}

// SDL_AUDIODRIVER names a driver that does not exist: the audio start fails and is tolerated.
TEST(NoAudioDevice, WhenTheDriverCannotStart)
{
    w32::audioStart();
    EXPECT_EQ(PlaySoundA(reinterpret_cast<LPCSTR>(sound().data()), nullptr, SND_ASYNC | SND_MEMORY), FALSE);
    EXPECT_EQ(w32::soundPlaying().sound, nullptr);
    EXPECT_EQ(PlaySoundA(nullptr, nullptr, 0), TRUE);
}

}  // namespace
