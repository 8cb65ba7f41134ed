// The small window program written against the Win32 subset: a window repainted on two
// timers, coloured by the keys R, G and B, ended by closing it. Its WinMain is in demo.cpp.
#pragma once
#include <atomic>

#include "w32.h"

// Where the program's box is drawn, in client coordinates, and a point well inside it.
inline constexpr int DEMO_BOX_X = 20;
inline constexpr int DEMO_BOX_Y = 20;
inline constexpr int DEMO_PROBE_X = DEMO_BOX_X + 4;
inline constexpr int DEMO_PROBE_Y = DEMO_BOX_Y + 8;
inline constexpr COLORREF DEMO_START_COLOR = RGB(0, 0, 255);

// Run with the command line "frames", the program paints as the game does instead: a picture
// of DEMO_FRAME_WIDTH x DEMO_FRAME_HEIGHT drawn into a new back buffer at every paint, then
// copied to the window's corner in one blit. With "kept" it keeps one back buffer for all its
// paints and draws into it after the paint (demo.cpp). The picture's colour at (x, y):
inline constexpr int DEMO_FRAME_WIDTH = 800;
inline constexpr int DEMO_FRAME_HEIGHT = 600;
inline COLORREF demoFrameColor(int x, int y)
{
    return RGB(static_cast<BYTE>(x * 7 + 1), static_cast<BYTE>(y * 13 + 2), static_cast<BYTE>(x * 3 + y * 5 + 3));
}

// What the program has done so far, for a test that runs its WinMain in-process.
struct DemoRecord {
    std::atomic<HWND> window{nullptr};
    std::atomic<int> frames{0};
    std::atomic<int> lastKey{0};
    std::atomic<int> clientWidth{0};  // what GetClientRect said at the last paint
    std::atomic<int> clientHeight{0};
    std::atomic<COLORREF> color{DEMO_START_COLOR};
    std::atomic<bool> destroyed{false};
    std::atomic<bool> stopWorkers{false};  // lets its threads end when it ran in-process
};
extern DemoRecord demoRecord;
