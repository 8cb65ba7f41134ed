// Window classes, windows, the message queue, timers, paint and the key state.
// Everything here belongs to the one thread that runs the windows, the process's first.
#include <strings.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "clock.h"
#include "internal.h"
#include "out_of_memory.h"

struct W32Window {
    WNDPROC procedure;
    HBRUSH background;
    std::uint32_t platformWindow;
    bool alive;
    bool destroying;
    bool visible;
    bool minimized;            // its client area is empty meanwhile: nothing is invalidated, nothing painted
    std::uint64_t shownOrder;  // the window shown last gets the keys nobody else claims
    bool invalid;
    bool erase;
    RECT update;  // bounding box of everything invalidated since the last BeginPaint
    // While the game is paused: the picture as it was, shown dimmed meanwhile.
    std::vector<std::uint32_t> pausedPicture;
    int pausedWidth;
    int pausedHeight;
};

namespace {

// An overlapped window's frame: borders of 8 and a caption of 23, so 800 x 600 outside
// leaves a client area of 784 x 561.
constexpr int FRAME_BORDER = 8;
constexpr int FRAME_CAPTION = 23;
// Timer periods outside these are moved to the nearer bound, as the platform does.
constexpr UINT MIN_TIMER_PERIOD_MS = 10;
constexpr UINT MAX_TIMER_PERIOD_MS = 0x7FFFFFFF;
// The platform's quota of posted messages: beyond it PostMessageA returns FALSE, and further
// key input is dropped.
constexpr std::size_t QUEUE_LIMIT = 10000;
// Longest single wait for platform events: a termination signal that lands on another thread
// does not wake the wait, so it is noticed at the latest this much later.
constexpr int MAX_WAIT_MS = 100;
constexpr std::uint8_t KEY_DOWN = 0x80;
constexpr std::uint8_t KEY_TOGGLED = 0x01;
// The error codes of a display or a window that cannot be had, with the platform's words for
// the cause (bit 29: codes of the subset's own).
constexpr DWORD ERROR_NO_DISPLAY = 0x20000000u | 1u;
constexpr DWORD ERROR_NO_WINDOW = 0x20000000u | 2u;

struct WindowClass {
    std::string name;
    WNDPROC procedure;
    HBRUSH background;
};

struct Timer {
    HWND window;
    UINT_PTR id;
    std::int64_t periodUs;
    std::int64_t nextDueUs;  // the next point of its grid; due (one message pending) once passed
};

std::vector<WindowClass> classes;
// Destroyed windows stay listed, marked dead, so a stale handle is recognised and never reused.
std::vector<std::unique_ptr<W32Window>> windows;
std::vector<Timer> timers;
std::deque<MSG> posted;
std::deque<MSG> keyInput;
bool quitPending = false;
int quitCode = 0;
std::uint64_t showCount = 0;
std::uint8_t keyState[256] = {};
// What the key messages queued so far make of each key: down or up.
bool queuedDown[256] = {};

// The queue and the windows have no lock: they belong to the thread that first used them.
[[maybe_unused]] bool onWindowThread()
{
    static const std::thread::id windowThread = std::this_thread::get_id();
    return std::this_thread::get_id() == windowThread;
}

// The timers run on the game's clock: none falls due while the game is paused.
std::int64_t nowUs() { return w32::gameClockUs(); }

W32Window* live(HWND window)
{
    if (window == nullptr) return nullptr;
    for (const auto& record : windows) {
        if (record.get() == window) return record->alive ? record.get() : nullptr;
    }
    return nullptr;
}

HWND byPlatformWindow(std::uint32_t platformWindow)
{
    if (platformWindow == 0) return nullptr;
    for (const auto& record : windows) {
        if (record->alive && record->platformWindow == platformWindow) return record.get();
    }
    return nullptr;
}

const WindowClass* findClass(LPCSTR name)
{
    for (const WindowClass& windowClass : classes) {
        if (strcasecmp(windowClass.name.c_str(), name) == 0) return &windowClass;
    }
    return nullptr;
}

RECT clientRect(const W32Window& window)
{
    if (window.minimized) return {0, 0, 0, 0};
    int width = 0;
    int height = 0;
    w32::platformClientSize(window.platformWindow, &width, &height);
    return {0, 0, width, height};
}

RECT intersect(const RECT& a, const RECT& b)
{
    RECT r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return {0, 0, 0, 0};
    return r;
}

MSG makeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return {window, message, wParam, lParam, GetTickCount(), {0, 0}};
}

// The key message as the platform packs it: the repeat count (1) in the low word, bit 29 Alt
// held, bit 30 the key was already down (an auto-repeat, and every release), bit 31 a release.
MSG keyMessage(HWND target, const w32::KeyEvent& key)
{
    UINT message = key.down ? WM_KEYDOWN : WM_KEYUP;
    if (key.alt) message = key.down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    std::uint32_t data = 1;
    if (key.alt) data |= 1u << 29;
    if (!key.down || key.repeat) data |= 1u << 30;
    if (!key.down) data |= 1u << 31;
    return makeMessage(target, message, key.virtualKey, static_cast<LPARAM>(data));
}

void takeKey(const MSG& message)
{
    std::uint8_t& state = keyState[message.wParam & 0xFF];
    if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
        if ((state & KEY_DOWN) == 0) state ^= KEY_TOGGLED;
        state |= KEY_DOWN;
    } else {
        state &= static_cast<std::uint8_t>(~KEY_DOWN);
    }
}

bool takeTimer(MSG* message)
{
    const std::int64_t now = nowUs();
    Timer* due = nullptr;
    for (Timer& timer : timers) {
        if (timer.nextDueUs <= now && (due == nullptr || timer.nextDueUs < due->nextDueUs)) due = &timer;
    }
    if (due == nullptr) return false;
    // However late it is taken, a timer gives one message, and its grid goes on.
    due->nextDueUs += due->periodUs * ((now - due->nextDueUs) / due->periodUs + 1);
    *message = makeMessage(due->window, WM_TIMER, due->id, 0);
    return true;
}

// The next message in the platform's order, or false when there is none yet.
bool takeMessage(MSG* message)
{
    if (!posted.empty()) {
        *message = posted.front();
        posted.pop_front();
        return true;
    }
    if (quitPending) {
        quitPending = false;
        *message = makeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0);
        return true;
    }
    // A pause holds back the keys, the paints and the timers.
    if (w32::gamePaused()) return false;
    if (!keyInput.empty()) {
        *message = keyInput.front();
        keyInput.pop_front();
        takeKey(*message);
        return true;
    }
    for (const auto& record : windows) {
        if (record->alive && record->visible && !record->minimized && record->invalid) {
            *message = makeMessage(record.get(), WM_PAINT, 0, 0);
            return true;
        }
    }
    return takeTimer(message);
}

// How long the queue may wait for platform events before a timer falls due.
int waitMs()
{
    if (timers.empty()) return MAX_WAIT_MS;
    std::int64_t next = timers.front().nextDueUs;
    for (const Timer& timer : timers) next = std::min(next, timer.nextDueUs);
    const std::int64_t left = next - nowUs();
    if (left <= 0) return 0;
    return static_cast<int>(std::min<std::int64_t>((left + 999) / 1000, MAX_WAIT_MS));
}

template <typename Queue>
void dropMessagesFor(Queue& queue, HWND window)
{
    queue.erase(std::remove_if(queue.begin(), queue.end(), [window](const MSG& m) { return m.hwnd == window; }),
                queue.end());
}

char characterOf(WPARAM key)
{
    if (key >= 'A' && key <= 'Z') {
        const bool shift = (keyState[VK_SHIFT] & KEY_DOWN) != 0;
        return static_cast<char>(shift ? key : key - 'A' + 'a');
    }
    if (key >= '0' && key <= '9') return static_cast<char>(key);
    switch (key) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_BACK:
        return '\b';
    case VK_TAB:
        return '\t';
    case VK_ESCAPE:
        return 0x1B;
    default:
        return 0;
    }
}

char systemCursor;
char systemIcon;

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    assert(onWindowThread() && "windows and their queue belong to one thread");
    assert(windowClass != nullptr && windowClass->lpszClassName != nullptr);
    assert(!IS_INTRESOURCE(windowClass->lpszClassName) && "class atoms as names are not supported");
    assert(windowClass->cbClsExtra == 0 && windowClass->cbWndExtra == 0 && "extra bytes are not supported");
    assert(windowClass->lpszMenuName == nullptr && "menus are not supported");
    assert(windowClass->lpfnWndProc != nullptr);
    if (findClass(windowClass->lpszClassName) != nullptr) return 0;
    classes.push_back({windowClass->lpszClassName, windowClass->lpfnWndProc, windowClass->hbrBackground});
    return static_cast<ATOM>(0xC000 + classes.size() - 1);
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE, LPVOID param)
{
    assert(onWindowThread() && "windows and their queue belong to one thread");
    assert(exStyle == 0 && "extended styles are not supported");
    assert((style & ~(WS_OVERLAPPEDWINDOW | WS_VISIBLE)) == 0 && "only overlapped top-level windows");
    assert(parent == nullptr && menu == nullptr && "child windows and menus are not supported");
    // WM_CREATE gets no creation record (its lParam is 0), so there is no creation data to carry.
    assert(param == nullptr && "creation data is not supported");
    assert(width != CW_USEDEFAULT && height != CW_USEDEFAULT && "a default size is not supported");
    assert(className != nullptr && !IS_INTRESOURCE(className));
    (void)exStyle;
    (void)parent;
    (void)menu;
    (void)param;
    const WindowClass* windowClass = findClass(className);
    if (windowClass == nullptr) return nullptr;
    if (!w32::startPlatform()) return nullptr;
    const bool defaultPosition = x == CW_USEDEFAULT;
    const int clientWidth = std::max(1, width - 2 * FRAME_BORDER);
    const int clientHeight = std::max(1, height - 2 * FRAME_BORDER - FRAME_CAPTION);
    std::string failure;
    const std::uint32_t platformWindow =
        w32::platformCreateWindow(windowName != nullptr ? windowName : "", defaultPosition, x + FRAME_BORDER,
                                  y + FRAME_BORDER + FRAME_CAPTION, clientWidth, clientHeight, &failure);
    if (platformWindow == 0) {
        w32::setLastError(ERROR_NO_WINDOW, failure);
        return nullptr;
    }

    auto record = std::make_unique<W32Window>();  // every other field zero: hidden, valid
    record->procedure = windowClass->procedure;
    record->background = windowClass->background;
    record->platformWindow = platformWindow;
    record->alive = true;
    HWND window = record.get();
    windows.push_back(std::move(record));
    if (SendMessageA(window, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    if ((style & WS_VISIBLE) != 0) ShowWindow(window, SW_SHOW);
    return window;
}

BOOL ShowWindow(HWND window, int showCommand)
{
    W32Window* record = live(window);
    if (record == nullptr) return FALSE;
    assert((showCommand == SW_HIDE || showCommand == SW_SHOWNORMAL || showCommand == SW_SHOW ||
            showCommand == SW_SHOWDEFAULT) &&
           "unsupported show command");
    const bool wasVisible = record->visible;
    const bool show = showCommand != SW_HIDE;
    if (show == wasVisible) return wasVisible ? TRUE : FALSE;
    w32::platformShowWindow(record->platformWindow, show);
    record->visible = show;
    if (show) {
        record->shownOrder = ++showCount;
        InvalidateRect(window, nullptr, TRUE);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL DestroyWindow(HWND window)
{
    W32Window* record = live(window);
    if (record == nullptr) return FALSE;
    if (record->destroying) return TRUE;
    record->destroying = true;
    if (record->visible) {
        w32::platformShowWindow(record->platformWindow, false);
        record->visible = false;
    }
    SendMessageA(window, WM_DESTROY, 0, 0);
    // Its timers and whatever is still queued for it go with it.
    timers.erase(std::remove_if(timers.begin(), timers.end(), [window](const Timer& t) { return t.window == window; }),
                 timers.end());
    dropMessagesFor(posted, window);
    dropMessagesFor(keyInput, window);
    w32::platformDestroyWindow(record->platformWindow);
    record->alive = false;
    return TRUE;
}

BOOL IsWindowVisible(HWND window)
{
    const W32Window* record = live(window);
    return record != nullptr && record->visible ? TRUE : FALSE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    const W32Window* record = live(window);
    if (record == nullptr || rect == nullptr) return FALSE;
    *rect = clientRect(*record);
    return TRUE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4; bit 29 of the key data says Alt was held.
        if (wParam == VK_F4 && (lParam & (LPARAM{1} << 29)) != 0) SendMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_PAINT: {
        // Whatever is still invalid is validated; when the procedure painted already, nothing is.
        const W32Window* record = live(window);
        if (record != nullptr && record->invalid) {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
        }
        return 0;
    }
    case WM_ERASEBKGND: {
        const W32Window* record = live(window);
        if (record == nullptr || record->background == nullptr) return 0;
        const w32::Framebuffer target = w32::windowFramebuffer(window);
        w32::fillWithBrush(target, RECT{0, 0, target.width, target.height}, record->background);
        return 1;
    }
    default:
        return 0;
    }
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    assert(onWindowThread() && "windows and their queue belong to one thread");
    const W32Window* record = live(window);
    if (record == nullptr) return 0;
    return record->procedure(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    assert(onWindowThread() && "windows and their queue belong to one thread");
    if (window != nullptr && live(window) == nullptr) return FALSE;
    if (posted.size() >= QUEUE_LIMIT) return FALSE;
    posted.push_back(makeMessage(window, message, wParam, lParam));
    return TRUE;
}

BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax)
{
    assert(message != nullptr);
    assert(onWindowThread() && "windows and their queue belong to one thread");
    assert(window == nullptr && filterMin == 0 && filterMax == 0 && "message filters are not supported");
    (void)window;
    (void)filterMin;
    (void)filterMax;
    w32::platformPumpEvents(0);
    while (!takeMessage(message)) w32::platformPumpEvents(waitMs());
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* message)
{
    const UINT kind = message->message;
    const bool down = kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN;
    if (!down && kind != WM_KEYUP && kind != WM_SYSKEYUP) return FALSE;
    if (down) {
        const char character = characterOf(message->wParam);
        if (character != 0) {
            PostMessageA(message->hwnd, kind == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR,
                         static_cast<WPARAM>(static_cast<unsigned char>(character)), message->lParam);
        }
    }
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message)
{
    return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode)
{
    assert(onWindowThread() && "windows and their queue belong to one thread");
    quitPending = true;
    quitCode = exitCode;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs, void* timerProc)
{
    assert(onWindowThread() && "windows and their queue belong to one thread");
    assert(timerProc == nullptr && "timer procedures are not supported");
    assert(window != nullptr && id != 0 && "only window timers with an id are supported");
    (void)timerProc;
    if (live(window) == nullptr) return 0;
    const std::int64_t periodUs = std::int64_t{std::clamp(periodMs, MIN_TIMER_PERIOD_MS, MAX_TIMER_PERIOD_MS)} * 1000;
    const Timer timer = {window, id, periodUs, nowUs() + periodUs};
    for (Timer& existing : timers) {
        if (existing.window == window && existing.id == id) {
            existing = timer;  // the same id again starts it afresh
            return id;
        }
    }
    timers.push_back(timer);
    return id;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    assert(onWindowThread() && "windows and their queue belong to one thread");
    assert(window != nullptr && "invalidating every window is not supported");
    W32Window* record = live(window);
    if (record == nullptr) return FALSE;
    const RECT client = clientRect(*record);
    const RECT area = rect != nullptr ? intersect(*rect, client) : client;
    if (area.left >= area.right || area.top >= area.bottom) return TRUE;
    if (record->invalid) {
        record->update = {std::min(record->update.left, area.left), std::min(record->update.top, area.top),
                          std::max(record->update.right, area.right), std::max(record->update.bottom, area.bottom)};
    } else {
        record->update = area;
        record->invalid = true;
    }
    if (erase != FALSE) record->erase = true;
    return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    assert(paint != nullptr);
    W32Window* record = live(window);
    if (record == nullptr) return nullptr;
    // As it is: brought up to what the window shows only if something draws into it.
    const w32::Framebuffer target = w32::platformSurface(record->platformWindow);
    const RECT all = {0, 0, target.width, target.height};
    const bool erase = record->erase;
    std::memset(paint, 0, sizeof *paint);
    paint->rcPaint = record->invalid ? intersect(record->update, all) : RECT{0, 0, 0, 0};
    // Validated even if the paint is skipped for want of memory: the next invalidation brings
    // the next try, as after a frame drawn.
    record->invalid = false;
    record->erase = false;
    w32::startPaintRecord();
    paint->hdc = w32::createWindowDc(target, record->platformWindow);
    if (erase) {
        paint->fErase =
            SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0 ? TRUE : FALSE;
    }
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    assert(paint != nullptr);
    const w32::SharedFrame frame = paint->hdc != nullptr ? w32::deleteWindowDc(paint->hdc) : w32::SharedFrame{};
    const W32Window* record = live(window);
    // A frame that went without part of itself is not shown: the window keeps its last picture.
    if (w32::paintSkipped()) {
        w32::platformDropSharedFrame(frame);
    } else {
        w32::platformPresent(record != nullptr ? record->platformWindow : 0, frame);
    }
    w32::endPaintRecord();
    return record != nullptr ? TRUE : FALSE;
}

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 0xFF) return 0;
    const std::uint8_t state = keyState[virtualKey];
    return static_cast<SHORT>(((state & KEY_DOWN) != 0 ? 0x8000 : 0) | (state & KEY_TOGGLED));
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    assert(instance == nullptr && IS_INTRESOURCE(name) && "only the system's cursors are supported");
    (void)instance;
    (void)name;
    return reinterpret_cast<HCURSOR>(&systemCursor);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    assert(instance == nullptr && IS_INTRESOURCE(name) && "only the system's icons are supported");
    (void)instance;
    (void)name;
    return reinterpret_cast<HICON>(&systemIcon);
}

namespace {

// The player's own keys, which the game never sees: P and Pause pause and resume, M mutes.
constexpr WPARAM PAUSE_KEY = 'P';
constexpr WPARAM MUTE_KEY = 'M';

// Each pixel at half its brightness.
void dim(const w32::Framebuffer& picture)
{
    for (int y = 0; y < picture.height; ++y) {
        std::uint32_t* row = picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.pitch;
        for (int x = 0; x < picture.width; ++x) row[x] = (row[x] >> 1) & 0x7F7F7F;
    }
}

// Whether the picture kept at the pause still fits the window's client area.
bool pausedPictureFits(const W32Window& window, const w32::Framebuffer& picture)
{
    return picture.width == window.pausedWidth && picture.height == window.pausedHeight;
}

// The paused picture: what each shown window shows, kept, and shown dimmed.
void dimPictures()
{
    for (const auto& record : windows) {
        if (!record->alive || !record->visible || record->minimized) continue;
        const w32::Framebuffer picture = w32::windowFramebuffer(record.get());
        if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0) continue;
        record->pausedPicture.resize(static_cast<std::size_t>(picture.width) *
                                     static_cast<std::size_t>(picture.height));
        w32::copySharedFrame({record->pausedPicture.data(), picture.width, picture.height, picture.width},
                             {picture.pixels, picture.pitch, 0, 0, picture.width, picture.height});
        record->pausedWidth = picture.width;
        record->pausedHeight = picture.height;
        dim(picture);
        w32::platformPresent(record->platformWindow, {});
    }
}

// Back from the pause: each picture as it was, or a paint where the window changed meanwhile.
void restorePictures()
{
    for (const auto& record : windows) {
        if (record->pausedPicture.empty()) continue;
        if (record->alive) {
            const w32::Framebuffer picture = w32::windowFramebuffer(record.get());
            if (pausedPictureFits(*record, picture)) {
                w32::copySharedFrame(
                    picture, {record->pausedPicture.data(), picture.width, 0, 0, picture.width, picture.height});
                w32::platformPresent(record->platformWindow, {});
            } else {
                InvalidateRect(record.get(), nullptr, TRUE);
            }
        }
        record->pausedPicture = {};
    }
}

void togglePause()
{
    if (w32::gamePaused()) {
        restorePictures();
        w32::setSoundStanding(false);
        w32::resumeGameClock();
    } else {
        w32::pauseGameClock();
        w32::setSoundStanding(true);
        dimPictures();
    }
}

// True for the player's own keys, taken here.
bool playersKey(const w32::KeyEvent& key)
{
    const bool press = key.down && !key.repeat;
    if (key.virtualKey == PAUSE_KEY || key.virtualKey == VK_PAUSE) {
        if (press) togglePause();
        return true;
    }
    if (key.virtualKey == MUTE_KEY) {
        if (press) w32::setSoundMuted(!w32::soundMuted());
        return true;
    }
    return false;
}

}  // namespace

namespace w32 {

bool startPlatform()
{
    static bool started = false;
    static bool haveDisplay = false;
    static std::string failure;
    if (!started) {
        started = true;
        haveDisplay = platformStart(&failure);
        // Sound comes up on its own: a sound driver that cannot start must not cost the display.
        if (haveDisplay) audioStart();
    }
    // What CreateWindowExA's failure then tells, through GetLastError and FormatMessageA.
    if (!haveDisplay) setLastError(ERROR_NO_DISPLAY, failure);
    return haveDisplay;
}

Framebuffer windowFramebuffer(HWND window)
{
    const W32Window* record = live(window);
    if (record == nullptr) return {};
    platformCatchUpSurface(record->platformWindow);
    return platformSurface(record->platformWindow);
}

void userKeyInput(const KeyEvent& key)
{
    if (key.virtualKey == 0 || playersKey(key)) return;
    bool& down = queuedDown[key.virtualKey & 0xFF];
    // While paused the keys are held back: a key held when the pause began still reads as held,
    // and its release comes after the resume; a press meanwhile is not seen.
    if (gamePaused() && (key.down || !down)) return;
    HWND target = byPlatformWindow(key.window);
    if (target == nullptr) {
        std::uint64_t latest = 0;
        for (const auto& record : windows) {
            if (record->alive && record->visible && record->shownOrder > latest) {
                latest = record->shownOrder;
                target = record.get();
            }
        }
    }
    if (target == nullptr || keyInput.size() >= QUEUE_LIMIT) return;
    keyInput.push_back(keyMessage(target, key));
    down = key.down;
}

void userCloseRequest(std::uint32_t platformWindow)
{
    if (HWND window = byPlatformWindow(platformWindow)) SendMessageA(window, WM_CLOSE, 0, 0);
}

void userQuitRequest()
{
    // Every visible window is asked to close, as when the user closes them; with none
    // visible, every window is, so that a termination request is never lost.
    std::vector<HWND> targets;
    for (const auto& record : windows) {
        if (record->alive && record->visible) targets.push_back(record.get());
    }
    if (targets.empty()) {
        for (const auto& record : windows) {
            if (record->alive) targets.push_back(record.get());
        }
    }
    for (HWND window : targets) SendMessageA(window, WM_CLOSE, 0, 0);
}

void userRepaintRequest(std::uint32_t platformWindow)
{
    W32Window* window = live(byPlatformWindow(platformWindow));
    if (window == nullptr) return;
    InvalidateRect(window, nullptr, TRUE);
    // Paused, the window is painted after the resume; meanwhile it shows the dimmed picture again.
    if (!window->pausedPicture.empty()) {
        const Framebuffer picture = windowFramebuffer(window);
        if (pausedPictureFits(*window, picture)) platformPresent(platformWindow, {});
    }
}

void userMinimized(std::uint32_t platformWindow, bool minimized)
{
    W32Window* record = live(byPlatformWindow(platformWindow));
    if (record == nullptr) return;
    record->minimized = minimized;
    if (minimized) {
        // What was invalid lay in a client area that is now empty.
        record->invalid = false;
        record->erase = false;
    } else {
        InvalidateRect(record, nullptr, TRUE);
    }
}

bool anyWindowFullscreen()
{
    for (const auto& record : windows) {
        if (record->alive && record->visible && platformIsFullscreen(record->platformWindow)) return true;
    }
    return false;
}

std::uint32_t windowPlatformId(HWND window)
{
    const W32Window* record = live(window);
    return record != nullptr ? record->platformWindow : 0;
}

}  // namespace w32
