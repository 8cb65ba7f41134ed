// The subset over the null back end: no window can be made, and it says why; no sound plays.
#include <gtest/gtest.h>

#include <string>

#include "internal.h"
#include "wave.h"
#include "wave_bytes.h"

namespace {

// Registers a class and tries to open a window, then tries to play a sound, checking that each
// attempt fails in the way a caller can detect: a null window with a readable last error, and a
// false return with no sound recorded as playing.
LRESULT CALLBACK ignore(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(NullPlatform, AWindowCannotBeMadeAndTheCauseIsTold)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ignore;
    windowClass.lpszClassName = "NullTest";
    // Registration needs no display, so the failure below belongs to the window.
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    EXPECT_FALSE(w32::startPlatform());
    EXPECT_EQ(CreateWindowExA(0, "NullTest", "Null", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 800, 600,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr),
              nullptr);
    char text[256] = {};
    ASSERT_GT(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0,
                             text, sizeof text, nullptr),
              0u);
    EXPECT_EQ(std::string(text), "no display available (this build has no display back end)\r\n");
}

TEST(NullPlatform, NoSoundPlays)
{
    w32::audioStart();
    // Well-formed samples, so the refusal comes from the back end and not from bad data.
    const wavebytes::Bytes sound = wavebytes::pcmWave(1, 44100, {0, 100, -100, 0});
    EXPECT_FALSE(PlaySoundA(reinterpret_cast<LPCSTR>(sound.data()), nullptr, SND_ASYNC | SND_MEMORY));
    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0)) << "stopping is always possible";
    EXPECT_EQ(w32::soundPlaying().sound, nullptr);
}

}  // namespace
