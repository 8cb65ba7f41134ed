// The program's entry: the hidden launcher window, whose creation runs the whole game,
// and the game window the player sees.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "controls.h"
#include "frame.h"
#include "shell.h"
#include "world.h"

namespace {

constexpr const char* LAUNCHER_CLASS = "Quorvex";
constexpr const char* GAME_CLASS = "Vorlapine";
constexpr UINT CLASS_STYLE = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
constexpr int WINDOW_WIDTH = 800;  // outer size: the client area is smaller
constexpr int WINDOW_HEIGHT = 600;

// Without a class or a window the message loop would never end: stop here instead. The line
// takes the name the program was started by, as every failure line of the subset's does.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what);
    std::exit(EXIT_FAILURE);
}

void registerClass(const char* name, WNDPROC procedure)
{
    WNDCLASSA windowClass{};
    windowClass.style = CLASS_STYLE;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = appInstance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = name;
    if (RegisterClassA(&windowClass) == 0) fail("cannot register the window class");
}

HWND createWindow(const char* className)
{
    const HWND window = CreateWindowExA(0, className, className, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                        WINDOW_WIDTH, WINDOW_HEIGHT, nullptr, nullptr, appInstance, nullptr);
    if (window == nullptr) {
        // The cause as the system words it, without its line break.
        char cause[512];
        DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      GetLastError(), 0, cause, sizeof cause, nullptr);
        while (length > 0 && (cause[length - 1] == '\r' || cause[length - 1] == '\n')) cause[--length] = '\0';
        char line[600];
        std::snprintf(line, sizeof line, "cannot open a window: %s", length > 0 ? cause : "no display available");
        fail(line);
    }
    return window;
}

WPARAM runMessageLoop()
{
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return message.wParam;
}

LRESULT CALLBACK GameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        gameWindow = window;
        onCreate(window);
        break;
    case WM_PAINT:
        frameStep();
        break;
    case WM_TIMER:
        onTimer(static_cast<std::uint32_t>(wParam));
        break;
    case WM_KEYDOWN:
        onKeyDown(static_cast<std::int32_t>(wParam));
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void runGameWindow()
{
    registerClass(GAME_CLASS, GameWndProc);
    const HWND window = createWindow(GAME_CLASS);
    ShowWindow(window, SW_SHOW);
    runMessageLoop();
}

LRESULT CALLBACK LauncherWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // The whole game runs inside the launcher's creation.
        runGameWindow();
        PostQuitMessage(0);
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    appInstance = instance;
    registerClass(LAUNCHER_CLASS, LauncherWndProc);
    const HWND launcher = createWindow(LAUNCHER_CLASS);
    // Shown only now, for the moment before the process ends.
    ShowWindow(launcher, showCommand);
    return static_cast<int>(runMessageLoop());
}
