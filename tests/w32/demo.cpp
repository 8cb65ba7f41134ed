// The small window program of the Win32 subset's tests (see demo.h). It keeps a thread
// playing sounds and another asleep, so that its end always meets other threads at work.
#include "demo.h"

#include "internal.h"

#include <cstdio>
#include <cstring>

DemoRecord demoRecord;

namespace {

constexpr const char* DEMO_CLASS = "W32Demo";
constexpr UINT_PTR TIMER_FAST = 1;
constexpr UINT_PTR TIMER_SLOW = 2;

// 50 ms of a square wave, 16-bit mono at 22050 Hz, as a WAVE file in memory.
constexpr int TONE_SAMPLES = 1102;
unsigned char tone[44 + 2 * TONE_SAMPLES];

void put32(unsigned char* at, DWORD value)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

void put16(unsigned char* at, WORD value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void makeTone()
{
    std::memcpy(tone, "RIFF", 4);
    put32(tone + 4, sizeof tone - 8);
    std::memcpy(tone + 8, "WAVEfmt ", 8);
    put32(tone + 16, 16);
    put16(tone + 20, 1);  // PCM
    put16(tone + 22, 1);
    put32(tone + 24, 22050);
    put32(tone + 28, 22050 * 2);
    put16(tone + 32, 2);
    put16(tone + 34, 16);
    std::memcpy(tone + 36, "data", 4);
    put32(tone + 40, 2 * TONE_SAMPLES);
    for (int i = 0; i < TONE_SAMPLES; ++i) put16(tone + 44 + 2 * i, (i / 25) % 2 == 0 ? 0x2000 : 0xE000);
}

DWORD WINAPI keepPlaying(LPVOID)
{
    while (!demoRecord.stopWorkers.load()) {
        PlaySoundA(reinterpret_cast<LPCSTR>(tone), nullptr, SND_ASYNC | SND_MEMORY);
        Sleep(3);
    }
    return 0;
}

DWORD WINAPI keepSleeping(LPVOID)
{
    Sleep(60000);
    return 0;
}

enum class Painting { box, frames, kept };
Painting painting = Painting::box;

void drawFrame(HBITMAP bitmap)
{
    if (const w32::Framebuffer* pixels = w32::bitmapPixels(bitmap)) {
        for (int y = 0; y < pixels->height; ++y)
            for (int x = 0; x < pixels->width; ++x) {
                const COLORREF c = demoFrameColor(x, y);
                pixels->pixels[static_cast<std::size_t>(y) * pixels->pitch + x] =
                    (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            }
    }
}

// As the game's compositor: a back buffer compatible with the window, made, drawn, copied
// to the window and deleted in every paint.
void paintFrame(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HDC back = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, DEMO_FRAME_WIDTH, DEMO_FRAME_HEIGHT);
    HGDIOBJ old = SelectObject(back, bitmap);
    drawFrame(bitmap);
    BitBlt(dc, 0, 0, DEMO_FRAME_WIDTH, DEMO_FRAME_HEIGHT, back, 0, 0, SRCCOPY);
    // Drawn after the blit: the window must not show it.
    TextOutA(back, DEMO_BOX_X, DEMO_BOX_Y, "after the blit", 14);
    SelectObject(back, old);
    DeleteObject(bitmap);
    DeleteDC(back);
    EndPaint(window, &ps);
    demoRecord.frames.store(demoRecord.frames.load() + 1);
}

// As a program that keeps its back buffer from one paint to the next: every other paint draws the
// frame into it, copies it whole to the window and, once the paint is over, draws into the back
// buffer again; the paints between only draw text into the window itself (past its edge, so
// nothing of it shows), which brings the window's pixels up to what it shows and presents them.
// The window must never show what was drawn after the whole copy.
void paintKept(HWND window)
{
    static HDC back = nullptr;
    static HBITMAP bitmap = nullptr;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (back == nullptr) {
        back = CreateCompatibleDC(dc);
        bitmap = CreateCompatibleBitmap(dc, DEMO_FRAME_WIDTH, DEMO_FRAME_HEIGHT);
        SelectObject(back, bitmap);
    }
    const int frame = demoRecord.frames.load() + 1;
    const bool whole = frame % 2 == 1;
    if (whole) {
        drawFrame(bitmap);
        BitBlt(dc, 0, 0, DEMO_FRAME_WIDTH, DEMO_FRAME_HEIGHT, back, 0, 0, SRCCOPY);
    } else {
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkColor(dc, RGB(0, 0, 0));
        TextOutA(dc, DEMO_FRAME_WIDTH, DEMO_FRAME_HEIGHT, "x", 1);
    }
    EndPaint(window, &ps);
    if (whole) TextOutA(back, DEMO_BOX_X, DEMO_BOX_Y, "after the paint", 15);
    demoRecord.frames.store(frame);
}

void paint(HWND window)
{
    if (painting == Painting::frames) {
        paintFrame(window);
        return;
    }
    if (painting == Painting::kept) {
        paintKept(window);
        return;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    const int frame = demoRecord.frames.load() + 1;
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, demoRecord.color.load());
    TextOutA(dc, DEMO_BOX_X, DEMO_BOX_Y, "                ", 16);
    char text[64];
    const int length = wsprintfA(text, "frame %d", frame);
    SetBkColor(dc, RGB(0, 0, 0));
    TextOutA(dc, DEMO_BOX_X, DEMO_BOX_Y + 30, text, length);
    EndPaint(window, &ps);
    demoRecord.frames.store(frame);
}

LRESULT CALLBACK DemoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        SetTimer(window, TIMER_FAST, 30, nullptr);
        SetTimer(window, TIMER_SLOW, 50, nullptr);
        break;
    case WM_TIMER:
        InvalidateRect(window, nullptr, FALSE);
        break;
    case WM_PAINT: {
        RECT client;
        if (GetClientRect(window, &client)) {
            demoRecord.clientWidth = static_cast<int>(client.right - client.left);
            demoRecord.clientHeight = static_cast<int>(client.bottom - client.top);
        }
        paint(window);
        break;
    }
    case WM_KEYDOWN:
        if (wParam == 'R') demoRecord.color = RGB(255, 0, 0);
        if (wParam == 'G') demoRecord.color = RGB(0, 255, 0);
        if (wParam == 'B') demoRecord.color = RGB(0, 0, 255);
        demoRecord.lastKey = static_cast<int>(wParam);
        InvalidateRect(window, nullptr, FALSE);
        break;
    case WM_DESTROY:
        demoRecord.destroyed = true;
        PostQuitMessage(0);
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    if (commandLine != nullptr && std::strcmp(commandLine, "frames") == 0) painting = Painting::frames;
    if (commandLine != nullptr && std::strcmp(commandLine, "kept") == 0) painting = Painting::kept;
    makeTone();
    WNDCLASSA windowClass{};
    windowClass.style = CS_VREDRAW | CS_HREDRAW;
    windowClass.lpfnWndProc = DemoWndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = DEMO_CLASS;
    RegisterClassA(&windowClass);  // already there when a test runs the program a second time
    HWND window = CreateWindowExA(0, DEMO_CLASS, DEMO_CLASS, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 800,
                                  600, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "w32demo: no display\n");
        return 1;
    }
    demoRecord.window = window;
    ShowWindow(window, showCommand);
    CloseHandle(CreateThread(nullptr, 0, keepPlaying, nullptr, 0, nullptr));
    CloseHandle(CreateThread(nullptr, 0, keepSleeping, nullptr, 0, nullptr));
    std::printf("ready\n");
    std::fflush(stdout);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    std::printf("frames=%d lastKey=%d client=%dx%d\n", demoRecord.frames.load(), demoRecord.lastKey.load(),
                demoRecord.clientWidth.load(), demoRecord.clientHeight.load());
    return static_cast<int>(message.wParam);
}
