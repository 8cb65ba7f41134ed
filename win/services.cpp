// The services the game core asks of the shell, over Win32.
#include <cstdint>

#include "host.h"
#include "shell.h"

HINSTANCE appInstance = nullptr;
HWND gameWindow = nullptr;

namespace {

constexpr DWORD PATH_BUFFER_BYTES = 1024;

struct ThreadStart {
    ThreadAction action;
    std::int32_t parameter;
};

DWORD WINAPI runAction(LPVOID start)
{
    const ThreadStart begun = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    begun.action(begun.parameter);
    return 0;
}

}  // namespace

bool isKeyDown(std::int32_t keyCode) { return (static_cast<std::uint16_t>(GetKeyState(keyCode)) & 0x8000u) != 0; }

void requestRepaint() { InvalidateRect(gameWindow, nullptr, FALSE); }

void relaunchSelf()
{
    char path[PATH_BUFFER_BYTES];
    const DWORD length = GetModuleFileNameA(nullptr, path, PATH_BUFFER_BYTES);
    // A path that cannot be had whole is never started: a truncated one could name another file.
    if (length != 0 && length < PATH_BUFFER_BYTES) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOW;
        PROCESS_INFORMATION process{};
        if (CreateProcessA(path, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
    PostQuitMessage(0);
}

void startWindowTimer(void* window, std::uint32_t timerId, std::uint32_t periodMs)
{
    SetTimer(static_cast<HWND>(window), timerId, periodMs, nullptr);
}

std::uint32_t tickCount() { return GetTickCount(); }

void sleepMs(std::uint32_t ms) { Sleep(ms); }

void startThread(ThreadAction action, std::int32_t parameter)
{
    auto* start = new ThreadStart{action, parameter};
    const HANDLE thread = CreateThread(nullptr, 0, runAction, start, 0, nullptr);
    if (thread == nullptr) delete start;  // the action is lost; its start record need not be
    CloseHandle(thread);
}
