/*
 * Puts the game's own frame code on a window held in memory and exposes the resulting client
 * pixels. ourFrameStart must succeed first: it starts the platform and sets the globals
 * appInstance and gameWindow, which the later calls depend on.
 */
#include "our_frame.h"

#include <cstdio>
#include <cstdlib>

#include "frame.h"
#include "internal.h"
#include "shell.h"

namespace bench {

namespace {

constexpr const char* WINDOW_CLASS = "VorlapineBench";
// Borders and caption take 16 columns and 39 rows of this, leaving 784 x 561.
constexpr int WINDOW_WIDTH = 800;  // outer size, as the game's window: the client area is smaller
constexpr int WINDOW_HEIGHT = 600;

}  // namespace

bool ourFrameStart()
{
    // The window lives in memory and no sound is heard.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The final 1 replaces a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!w32::startPlatform()) {
        std::fprintf(stderr, "vorlapine-bench: the dummy video driver does not start\n");
        return false;
    }
    appInstance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    // The default procedure runs no game code, so frames come from ourFrame calls.
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = appInstance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = WINDOW_CLASS;
    if (RegisterClassA(&windowClass) == 0) {
        std::fprintf(stderr, "vorlapine-bench: cannot register the window class\n");
        return false;
    }
    gameWindow = CreateWindowExA(0, WINDOW_CLASS, WINDOW_CLASS, WS_OVERLAPPEDWINDOW, 0, 0, WINDOW_WIDTH, WINDOW_HEIGHT,
                                 nullptr, nullptr, appInstance, nullptr);
    if (gameWindow == nullptr) {
        std::fprintf(stderr, "vorlapine-bench: cannot create the window\n");
        return false;
    }
    return true;
}

void ourFrame() { frameStep(); }

WindowPixels ourWindowPixels()
{
    // The pixel pointer is passed on without copying; row y starts at pixels + y * pitch.
    const w32::Framebuffer client = w32::windowFramebuffer(gameWindow);
    return {client.pixels, client.width, client.height, client.pitch};
}

}  // namespace bench
