// Windows, the message queue, paint, timers and keys over SDL's dummy video driver.
// SDL's events are injected where SDL would produce them, with SDL_PushEvent.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "clock.h"
#include "internal.h"

namespace {

// Drives the window API as a program would: SDL events, posted messages, invalidations and timers
// go in, and nextMessage takes the results out one by one. The window procedures write each call
// to logged, which also shows messages sent straight to a window and never returned by
// GetMessageA. The Windows fixture registers the Recorder class once for the suite, and its tests
// open their windows from it. logged, quitOnDestroy and createResult are shared by all tests and
// put back in TearDown. A message taken must still be dispatched where a test relies on its
// default processing.
constexpr UINT_PTR GUARD_TIMER = 999;  // ends a wait that would otherwise hang on a fault

struct Logged {
    HWND window;
    UINT message;
    WPARAM wParam;
};

// Entries stand in the order of the calls, nested ones included, and some tests rely on that
// order.
std::vector<Logged> logged;
// While this is set, destroying any Recorder window posts a quit. It is off by default so that a
// clean-up leaves no WM_QUIT for the next test.
bool quitOnDestroy = false;
// What recordingProc answers to WM_CREATE; -1 refuses the window.
LRESULT createResult = 0;

LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logged before anything is decided, so a refused creation leaves its entry as well.
    logged.push_back({window, message, wParam});
    if (message == WM_CREATE) return createResult;
    if (message == WM_DESTROY && quitOnDestroy) PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Keeps the order of arrival, so a caller can also check that one message came after another.
std::vector<UINT> messagesTo(HWND window)
{
    std::vector<UINT> messages;
    for (const Logged& entry : logged) {
        if (entry.window == window) messages.push_back(entry.message);
    }
    return messages;
}

bool contains(const std::vector<UINT>& messages, UINT message)
{
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

// Without a scancode the key is known by its keycode alone. The ASSERT ends only this helper, not
// the test that called it.
void pushKey(HWND window, bool down, SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN,
             Uint16 mod = KMOD_NONE, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    // The platform's id ties the event to the window; a destroyed window's id reads 0.
    event.key.windowID = w32::windowPlatformId(window);
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void pushWindowEvent(HWND window, Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = w32::windowPlatformId(window);
    event.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// Waits until there is a message and does not dispatch it. GetMessageA's result is dropped, so a
// WM_QUIT comes back like any other message and has to be told by its number.
MSG nextMessage()
{
    MSG message{};
    GetMessageA(&message, nullptr, 0, 0);
    return message;
}

class Windows : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The platform has to be up before any window is made. A failed ASSERT here fails the
        // whole suite.
        ASSERT_TRUE(w32::startPlatform()) << "the dummy video driver should count as a display";
        WNDCLASSA windowClass{};
        windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
        windowClass.lpfnWndProc = recordingProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        // Black is the colour the erase test expects to find after WM_ERASEBKGND.
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        windowClass.lpszClassName = "Recorder";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
    }

    void TearDown() override
    {
        // Cleared before the windows go, or each WM_DESTROY below would post a quit into the next
        // test's queue.
        quitOnDestroy = false;
        // A window the test has destroyed itself is still in the list; destroying it again just
        // returns FALSE.
        for (HWND window : opened) DestroyWindow(window);
        // Comes after the loop, since destroying the windows adds entries of its own.
        logged.clear();
        createResult = 0;
    }

    // Makes an 800 x 600 window and leaves its destruction to TearDown. When shown, it has a paint
    // pending, which paintOnce takes away.
    HWND open(bool show)
    {
        HWND window = CreateWindowExA(0, "Recorder", "Recorder", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 800,
                                      600, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        EXPECT_NE(window, nullptr);
        opened.push_back(window);
        if (show) ShowWindow(window, SW_SHOW);
        // Far longer than the tests' own timers of 10 to 100 ms. A test waiting for a message that
        // never comes gets this WM_TIMER and fails its check.
        SetTimer(window, GUARD_TIMER, 3000, nullptr);
        return window;
    }

    // Takes the first paint that showing the window asked for, so a test starts with none pending.
    void paintOnce(HWND window)
    {
        const MSG paint = nextMessage();
        ASSERT_EQ(paint.message, WM_PAINT);
        ASSERT_EQ(paint.hwnd, window);
        // The default processing validates the window. Without this the same paint would be handed
        // out again.
        DispatchMessageA(&paint);
    }

    std::vector<HWND> opened;
};

TEST_F(Windows, RegisteringAClassTwiceFails)
{
    WNDCLASSA again{};
    again.lpfnWndProc = recordingProc;
    again.lpszClassName = "recorder";  // class names ignore case
    EXPECT_EQ(RegisterClassA(&again), 0);
}

TEST_F(Windows, CreationSendsWmCreateBeforeItReturnsAndLeavesTheWindowHidden)
{
    HWND window = open(false);
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.front().message, WM_CREATE);
    EXPECT_EQ(logged.front().window, window);  // the handle is known inside WM_CREATE already
    EXPECT_FALSE(IsWindowVisible(window));
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    // The frame takes 16 of the 800 pixels across and 39 of the 600 down, and the framebuffer
    // covers the client area only.
    EXPECT_EQ(client.right - client.left, 784);
    EXPECT_EQ(client.bottom - client.top, 561);
    const w32::Framebuffer pixels = w32::windowFramebuffer(window);
    EXPECT_EQ(pixels.width, 784);
    EXPECT_EQ(pixels.height, 561);
    // ShowWindow returns whether the window was visible before, not whether the call worked.
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));  // it was hidden
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(Windows, CreationFailsWhenWmCreateSaysSo)
{
    // Win32 reads -1 from WM_CREATE as a refusal, so CreateWindowExA returns null.
    createResult = -1;
    HWND window = CreateWindowExA(0, "Recorder", "Recorder", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 800,
                                  600, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(window, nullptr);
    // Exactly two messages: the window that was refused is still told of its destruction. Its
    // handle appears only in the log, so there is nothing for TearDown to destroy.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].message, WM_CREATE);
    EXPECT_EQ(logged[1].message, WM_DESTROY);
}

TEST_F(Windows, UnknownClassMakesNoWindow)
{
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "x", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 800, 600,
                              nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(Windows, MessagesComePostedThenQuitThenKeysThenPaintThenTimers)
{
    HWND window = open(true);  // showing it leaves a paint pending
    // The sources are set up in nearly the reverse of the order expected, so a queue that went by
    // time of arrival would fail.
    SetTimer(window, 1, 10, nullptr);
    Sleep(30);  // the timer is due as well
    pushKey(window, true, SDLK_k);
    PostMessageA(window, WM_USER, 1, 0);
    PostMessageA(window, WM_USER, 2, 0);
    PostQuitMessage(7);

    struct Expected {
        UINT message;
        WPARAM wParam;
        BOOL result;
    };
    // The quit was posted last and still comes before the key, but only after both posted
    // messages.
    const Expected order[] = {
        {WM_USER, 1, TRUE},      {WM_USER, 2, TRUE},  {WM_QUIT, 7, FALSE},
        {WM_KEYDOWN, 'K', TRUE}, {WM_PAINT, 0, TRUE}, {WM_TIMER, 1, TRUE},
    };
    for (const Expected& expected : order) {
        SCOPED_TRACE(expected.message);
        MSG message{};
        // GetMessageA returns FALSE for WM_QUIT alone and uses the quit up, so the loop can go on
        // to the messages behind it.
        EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), expected.result);
        EXPECT_EQ(message.message, expected.message);
        EXPECT_EQ(message.wParam, expected.wParam);
        // A quit belongs to the thread and names no window.
        if (expected.message != WM_QUIT) {
            EXPECT_EQ(message.hwnd, window);
        }
        // Needed for the paint: until it is validated, WM_PAINT would come again in place of the
        // timer.
        DispatchMessageA(&message);
    }
    pushKey(window, false, SDLK_k);
    EXPECT_EQ(nextMessage().message, WM_KEYUP);  // keys still come before timers
}

TEST_F(Windows, ManyInvalidationsMakeOnePaint)
{
    HWND window = open(true);
    paintOnce(window);
    for (int i = 0; i < 100; ++i) InvalidateRect(window, nullptr, FALSE);
    // Gives the next wait something to return when no paint is left. Paints go before timers, so a
    // WM_TIMER proves that none was pending. Other tests use a 10 ms timer in the same way.
    SetTimer(window, 1, 10, nullptr);
    const MSG paint = nextMessage();
    ASSERT_EQ(paint.message, WM_PAINT);
    DispatchMessageA(&paint);  // the default processing validates
    const MSG after = nextMessage();
    EXPECT_EQ(after.message, WM_TIMER) << "a second paint for the same requests";
    EXPECT_EQ(after.wParam, 1u);
}

TEST_F(Windows, HiddenWindowGetsNoPaintUntilShown)
{
    HWND window = open(false);
    // The request is not lost while the window is hidden; it just gives no message.
    InvalidateRect(window, nullptr, FALSE);
    SetTimer(window, 1, 10, nullptr);
    EXPECT_EQ(nextMessage().message, WM_TIMER);
    ShowWindow(window, SW_SHOW);
    // The timer may be due again by now, but the paint goes first.
    EXPECT_EQ(nextMessage().message, WM_PAINT);
}

TEST_F(Windows, EraseFillsWithTheClassBrushOnlyWhenAsked)
{
    HWND window = open(true);
    paintOnce(window);
    const bool erases[] = {false, true};
    for (bool erase : erases) {
        SCOPED_TRACE(erase);
        // Each round must see only its own WM_ERASEBKGND.
        logged.clear();
        const w32::Framebuffer pixels = w32::windowFramebuffer(window);
        ASSERT_NE(pixels.pixels, nullptr);
        // Written straight into the framebuffer, so whatever is left of this colour was not
        // erased. Rows are pitch pixels apart, which need not be the width.
        for (int y = 0; y < pixels.height; ++y) {
            for (int x = 0; x < pixels.width; ++x) pixels.pixels[y * pixels.pitch + x] = 0x123456;
        }
        InvalidateRect(window, nullptr, erase ? TRUE : FALSE);
        const MSG paint = nextMessage();
        ASSERT_EQ(paint.message, WM_PAINT);
        // recordingProc passes WM_PAINT on to DefWindowProcA, and the erase message is sent during
        // that processing.
        DispatchMessageA(&paint);
        EXPECT_EQ(contains(messagesTo(window), WM_ERASEBKGND), erase);
        const std::uint32_t expected = erase ? 0x000000 : 0x123456;
        EXPECT_EQ(pixels.pixels[0] & 0xFFFFFF, expected);
        // The first and the last pixel stand for the whole area. The mask leaves out the top byte,
        // which is no part of the colour.
        EXPECT_EQ(pixels.pixels[(pixels.height - 1) * pixels.pitch + pixels.width - 1] & 0xFFFFFF, expected);
    }
}

TEST_F(Windows, BeginPaintValidatesAndReportsTheArea)
{
    HWND window = open(true);
    paintOnce(window);
    const RECT part = {10, 20, 30, 40};
    InvalidateRect(window, &part, FALSE);
    const RECT other = {100, 5, 120, 25};
    // The two areas merge into the smallest rectangle around both: left min(10, 100) = 10, top
    // min(20, 5) = 5, right max(30, 120) = 120, bottom max(40, 25) = 40.
    InvalidateRect(window, &other, FALSE);
    PAINTSTRUCT paint{};
    // Called without taking the WM_PAINT first. BeginPaint itself validates, so the paint that was
    // pending is gone afterwards.
    ASSERT_NE(BeginPaint(window, &paint), nullptr);
    EXPECT_EQ(paint.rcPaint.left, 10);
    EXPECT_EQ(paint.rcPaint.top, 5);
    EXPECT_EQ(paint.rcPaint.right, 120);
    EXPECT_EQ(paint.rcPaint.bottom, 40);
    // Neither request asked for an erase, and merging them must not add one.
    EXPECT_FALSE(paint.fErase);
    EXPECT_TRUE(EndPaint(window, &paint));
    SetTimer(window, 1, 10, nullptr);
    EXPECT_EQ(nextMessage().message, WM_TIMER) << "still invalid after BeginPaint";
}

TEST_F(Windows, HostRepaintRequestsInvalidateWithErase)
{
    HWND window = open(true);
    paintOnce(window);
    // After each of these the picture on the screen can no longer be relied on, so the whole
    // window is painted again, background included, though the program never called
    // InvalidateRect.
    const Uint8 events[] = {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_RESTORED};
    for (Uint8 event : events) {
        SCOPED_TRACE(static_cast<int>(event));
        logged.clear();
        pushWindowEvent(window, event);
        const MSG paint = nextMessage();
        ASSERT_EQ(paint.message, WM_PAINT);
        DispatchMessageA(&paint);
        EXPECT_TRUE(contains(messagesTo(window), WM_ERASEBKGND));
    }
}

TEST_F(Windows, MinimisedWindowIsNeverPaintedWhileTimersAndKeysGoOn)
{
    HWND window = open(true);
    paintOnce(window);
    InvalidateRect(window, nullptr, FALSE);  // pending when the window goes down
    // Takes effect only when the event is pumped, which the next wait for a message does.
    pushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
    SetTimer(window, 1, 10, nullptr);
    logged.clear();
    // Every tick asks for a repaint, as the game's do; none may come while minimised.
    int ticks = 0;
    while (ticks < 5) {
        const MSG message = nextMessage();
        ASSERT_NE(message.message, WM_PAINT) << "after " << ticks << " ticks";
        ASSERT_EQ(message.message, WM_TIMER);
        // The guard timer's message is a WM_TIMER too; only the test's own timer counts as a tick.
        if (message.wParam == 1) ++ticks;
        InvalidateRect(window, nullptr, FALSE);
    }
    RECT client{1, 1, 1, 1};
    EXPECT_TRUE(GetClientRect(window, &client));
    // A minimised window has an empty client area, so code that divides by its size must expect 0.
    EXPECT_EQ(client.right - client.left, 0);
    EXPECT_EQ(client.bottom - client.top, 0);
    pushKey(window, true, SDLK_SPACE, SDL_SCANCODE_SPACE);
    // The timer keeps falling due, but keys come before timers.
    const MSG key = nextMessage();
    EXPECT_EQ(key.message, WM_KEYDOWN);
    EXPECT_EQ(key.hwnd, window);

    // Restored: one paint of the whole client area, erased first, and painting goes on.
    pushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
    // The requests made without erase while minimised have become one paint, and the restore adds
    // the erase to it.
    MSG paint = nextMessage();
    ASSERT_EQ(paint.message, WM_PAINT);
    PAINTSTRUCT area{};
    // The paint is not dispatched here, so it is BeginPaint that sends the WM_ERASEBKGND checked
    // below.
    BeginPaint(window, &area);
    EXPECT_TRUE(contains(messagesTo(window), WM_ERASEBKGND));
    EXPECT_EQ(area.rcPaint.right, 784);
    EXPECT_EQ(area.rcPaint.bottom, 561);
    EndPaint(window, &area);
    InvalidateRect(window, nullptr, FALSE);
    // The window is valid after EndPaint, so this paint comes from the new request alone.
    EXPECT_EQ(nextMessage().message, WM_PAINT);
}

TEST_F(Windows, ResizeGivesANewClientAreaAndFramebuffer)
{
    HWND window = open(true);
    paintOnce(window);
    // Resizes the SDL window itself, so the events are SDL's own and not injected ones.
    SDL_SetWindowSize(SDL_GetWindowFromID(w32::windowPlatformId(window)), 400, 300);
    const MSG paint = nextMessage();
    ASSERT_EQ(paint.message, WM_PAINT);
    RECT client{};
    // Read before the paint is dispatched: a program handling WM_PAINT already sees the new size.
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
    DispatchMessageA(&paint);
    // Fetched after the resize, as a Framebuffer taken earlier still carries the old size and
    // pixels.
    const w32::Framebuffer pixels = w32::windowFramebuffer(window);
    EXPECT_EQ(pixels.width, 400);
    EXPECT_EQ(pixels.height, 300);
}

TEST_F(Windows, LateTimersGiveOneMessageEachAndKeepTheirRhythm)
{
    HWND window = open(false);
    SetTimer(window, 1, 10, nullptr);
    SetTimer(window, 2, 10, nullptr);
    // A timer that queued every period it missed would now give ten messages at once.
    Sleep(100);  // busy: each timer fell due ten times
    int counts[3] = {};
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(25)) {
        const MSG message = nextMessage();
        ASSERT_EQ(message.message, WM_TIMER);
        // Keeps the index into counts within 1 and 2; slot 0 is unused.
        ASSERT_TRUE(message.wParam == 1 || message.wParam == 2);
        ++counts[message.wParam];
    }
    // One for the whole delay, then at most one per period of the 25 ms taken.
    EXPECT_GE(counts[1], 1);
    EXPECT_GE(counts[2], 1);
    // The last wait may begin before the 25 ms are over and end after them. With the late message
    // at 100 ms and the next ones at 110, 120 and 130, that makes four.
    EXPECT_LE(counts[1], 4);
    EXPECT_LE(counts[2], 4);
}

TEST_F(Windows, TimerFallsDueEveryPeriodAfterItWasSet)
{
    HWND window = open(false);
    // Taken before SetTimer, so the time measured is never shorter than the timer's own.
    const auto set = std::chrono::steady_clock::now();
    SetTimer(window, 1, 20, nullptr);
    for (int tick = 1; tick <= 5; ++tick) {
        SCOPED_TRACE(tick);
        const MSG message = nextMessage();
        ASSERT_EQ(message.message, WM_TIMER);
        // Only a lower bound, since a busy machine may deliver late. The third tick, for example,
        // must not come before 60 ms, which also rules out periods that shrink to catch up.
        EXPECT_GE(std::chrono::steady_clock::now() - set, std::chrono::milliseconds(20 * tick));
    }
}

TEST_F(Windows, SettingTheSameTimerAgainStartsItAfresh)
{
    HWND window = open(false);
    SetTimer(window, 1, 50, nullptr);
    Sleep(30);
    const auto reset = std::chrono::steady_clock::now();
    // The same id replaces the timer and does not add a second one. Had the first gone on, its
    // message would come about 20 ms from here, short of the 50 checked below.
    EXPECT_EQ(SetTimer(window, 1, 50, nullptr), 1u);
    const MSG message = nextMessage();
    ASSERT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(message.wParam, 1u);
    EXPECT_GE(std::chrono::steady_clock::now() - reset, std::chrono::milliseconds(50));
}

TEST_F(Windows, KeyStateChangesOnlyWhenTheKeyMessageIsTaken)
{
    HWND window = open(true);
    paintOnce(window);
    // Key state outlives a window, and earlier tests may have left the toggle bit either way, so
    // the test compares with what it finds.
    const bool toggled = (GetKeyState(VK_LEFT) & 1) != 0;
    pushKey(window, true, SDLK_LEFT);
    // Posted messages come before keys. Taking this one makes the pump read the SDL event while
    // the key message still waits in the queue.
    PostMessageA(window, WM_USER, 0, 0);
    EXPECT_EQ(nextMessage().message, WM_USER);  // the key event is in the queue by now
    EXPECT_EQ(GetKeyState(VK_LEFT) & 0x8000, 0);
    EXPECT_EQ(nextMessage().message, WM_KEYDOWN);
    EXPECT_NE(GetKeyState(VK_LEFT) & 0x8000, 0);
    // GetKeyState returns a signed 16-bit value, so the 0x8000 bit makes it negative; code may
    // test either.
    EXPECT_LT(GetKeyState(VK_LEFT), 0);
    EXPECT_NE((GetKeyState(VK_LEFT) & 1) != 0, toggled);

    pushKey(window, true, SDLK_LEFT, SDL_SCANCODE_UNKNOWN, KMOD_NONE, 1);  // auto-repeat
    EXPECT_EQ(nextMessage().message, WM_KEYDOWN);
    EXPECT_NE((GetKeyState(VK_LEFT) & 1) != 0, toggled) << "a repeat toggles nothing";

    pushKey(window, false, SDLK_LEFT);
    PostMessageA(window, WM_USER, 0, 0);
    EXPECT_EQ(nextMessage().message, WM_USER);
    // The release has been read from SDL but not taken as a message, so the key still counts as
    // held.
    EXPECT_NE(GetKeyState(VK_LEFT) & 0x8000, 0);
    EXPECT_EQ(nextMessage().message, WM_KEYUP);
    EXPECT_EQ(GetKeyState(VK_LEFT) & 0x8000, 0);
}

// The whole key table is keys_test.cpp's; this is its way through the pump and the queue.
TEST_F(Windows, SdlKeysBecomeVirtualKeyMessages)
{
    HWND window = open(true);
    paintOnce(window);
    pushKey(window, true, SDLK_x, SDL_SCANCODE_X, KMOD_LALT);
    const MSG down = nextMessage();
    EXPECT_EQ(down.message, static_cast<UINT>(WM_SYSKEYDOWN));
    EXPECT_EQ(down.wParam, static_cast<WPARAM>('X'));
    // The low bits are the repeat count, 1, and bit 29 says that Alt was held. The scan code bits
    // stay 0.
    EXPECT_EQ(down.lParam, 1 | LPARAM{1} << 29);
    EXPECT_EQ(down.hwnd, window);
    // A key the subset has no code for makes no message.
    pushKey(window, true, SDLK_APPLICATION, SDL_SCANCODE_APPLICATION);
    pushKey(window, false, SDLK_x, SDL_SCANCODE_X);
    // The release of X comes next, which shows that the key in between left nothing in the queue.
    const MSG up = nextMessage();
    EXPECT_EQ(up.message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(up.wParam, static_cast<WPARAM>('X'));
    // Alt is no longer among the modifiers, so this is a plain WM_KEYUP with bit 29 clear. Bit 30,
    // the key was down, and bit 31, it is going up, are set on a release.
    EXPECT_EQ(up.lParam, 1 | LPARAM{1} << 30 | LPARAM{1} << 31);
}

// The platform says what a key did; the API alone packs the message and its key data.
TEST_F(Windows, KeyEventsArePackedAsKeyMessages)
{
    constexpr LPARAM ALT = LPARAM{1} << 29;
    constexpr LPARAM WAS_DOWN = LPARAM{1} << 30;
    constexpr LPARAM RELEASE = LPARAM{1} << 31;
    struct Case {
        bool down;
        bool repeat;
        bool alt;
        UINT message;
        LPARAM data;
    };
    // WAS_DOWN is set for repeats and for every release, and Alt both sets its bit and picks the
    // WM_SYS form of the message.
    const Case cases[] = {
        {true, false, false, WM_KEYDOWN, 1},
        {true, true, false, WM_KEYDOWN, 1 | WAS_DOWN},
        {false, false, false, WM_KEYUP, 1 | WAS_DOWN | RELEASE},
        {true, false, true, WM_SYSKEYDOWN, 1 | ALT},
        {true, true, true, WM_SYSKEYDOWN, 1 | ALT | WAS_DOWN},
        {false, false, true, WM_SYSKEYUP, 1 | ALT | WAS_DOWN | RELEASE},
    };
    HWND window = open(true);
    paintOnce(window);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.down ? "down" : "up") << (c.repeat ? " repeat" : "")
                                        << (c.alt ? " alt" : ""));
        // Goes in below SDL, as the platform would call it: window id, virtual key, down, repeat,
        // alt.
        w32::userKeyInput({w32::windowPlatformId(window), 'Q', c.down, c.repeat, c.alt});
        const MSG message = nextMessage();
        EXPECT_EQ(message.hwnd, window);
        EXPECT_EQ(message.message, c.message);
        EXPECT_EQ(message.wParam, static_cast<WPARAM>('Q'));
        EXPECT_EQ(message.lParam, c.data);
    }
    // No window named: the one shown last. No key named: no message.
    w32::userKeyInput({0, 'Q', true, false, false});
    EXPECT_EQ(nextMessage().hwnd, window);
    w32::userKeyInput(w32::NO_KEY);
    PostMessageA(window, WM_USER, 0, 0);
    EXPECT_EQ(nextMessage().message, static_cast<UINT>(WM_USER));
}

// P pauses and resumes on the test's own time: the tick count stands, a key held keeps reading
// held and its release comes after the resume, a press meanwhile is never seen, a paint asked for
// waits, and the timers go on where they stood. The game never sees P.
TEST_F(Windows, APauseHoldsBackKeysPaintsAndTimersAndResumesWhereItStood)
{
    using namespace std::chrono;
    // Test time, in microseconds, starts from the real clock's present reading and then stands
    // still until advance moves it.
    std::atomic<std::int64_t> now{duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count()};
    w32::useTestTime(&now);
    // Takes milliseconds. The clock is moved first and the platform told afterwards, so that it
    // looks at the new time.
    const auto advance = [&](std::int64_t ms) {
        now += ms * 1000;
        w32::testTimeMoved();
    };
    HWND window = open(true);
    paintOnce(window);
    const std::uint32_t id = w32::windowPlatformId(window);
    SetTimer(window, 1, 100, nullptr);
    // Held from before the pause, unlike Right below, which is pressed during it.
    w32::userKeyInput({id, VK_LEFT, true, false, false});
    EXPECT_EQ(nextMessage().message, static_cast<UINT>(WM_KEYDOWN));
    const DWORD start = GetTickCount();

    // The press and release of P start the pause and reach no window.
    w32::userKeyInput({id, 'P', true, false, false});
    w32::userKeyInput({id, 'P', false, false, false});
    InvalidateRect(window, nullptr, FALSE);
    // Two changes during the pause with different fates: the release of Left is kept for the
    // resume, while the press of Right is dropped.
    w32::userKeyInput({id, VK_LEFT, false, false, false});
    w32::userKeyInput({id, VK_RIGHT, true, false, false});
    // Ten periods of the 100 ms timer go by on the test clock, and none of them may count.
    advance(1000);
    EXPECT_EQ(GetTickCount(), start);
    PostMessageA(window, WM_USER, 0, 0);
    EXPECT_EQ(nextMessage().message, static_cast<UINT>(WM_USER));
    EXPECT_LT(GetKeyState(VK_LEFT), 0) << "the key held when the pause began reads as held";

    // The Pause key ends a pause that P began.
    w32::userKeyInput({id, VK_PAUSE, true, false, false});
    w32::userKeyInput({id, VK_PAUSE, false, false, false});
    const MSG release = nextMessage();
    EXPECT_EQ(release.message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(release.wParam, static_cast<WPARAM>(VK_LEFT));
    // A press of Right would come before any paint, so getting the paint here proves it was
    // dropped.
    const MSG paint = nextMessage();
    EXPECT_EQ(paint.message, static_cast<UINT>(WM_PAINT)) << "the press of Right was seen";
    DispatchMessageA(&paint);  // the default processing validates
    // The timer had its full 100 ms left when the pause began, so this much brings exactly its
    // first message.
    advance(100);
    const MSG timer = nextMessage();
    EXPECT_EQ(timer.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(timer.wParam, 1u);
    // The test clock has moved 1100 ms in all, of which the 1000 paused ones are left out.
    EXPECT_EQ(GetTickCount() - start, 100u) << "the pause counted";
    EXPECT_EQ(GetKeyState('P') & 0x8000, 0) << "the game saw P";
    // The platform was given the address of a local variable, so it has to go back to real time
    // before the test returns.
    w32::useTestTime(nullptr);
}

TEST_F(Windows, KeypadArrowsAreHeldAndReleasedAsArrows)
{
    HWND window = open(true);
    paintOnce(window);
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        int arrow;
    };
    const Case cases[] = {{SDL_SCANCODE_KP_8, SDLK_KP_8, VK_UP},
                          {SDL_SCANCODE_KP_4, SDLK_KP_4, VK_LEFT},
                          {SDL_SCANCODE_KP_6, SDLK_KP_6, VK_RIGHT},
                          {SDL_SCANCODE_KP_2, SDLK_KP_2, VK_DOWN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrow);
        // What a keypad key means is settled at its press, here without NumLock, and holds until
        // its release.
        pushKey(window, true, c.sym, c.scancode);
        EXPECT_EQ(nextMessage().wParam, static_cast<WPARAM>(c.arrow));
        EXPECT_LT(GetKeyState(c.arrow), 0) << "the arrow is down for isKeyDown";
        // NumLock turned on while the key is held: the release still lets go of the arrow.
        pushKey(window, true, c.sym, c.scancode, KMOD_NUM, 1);
        EXPECT_EQ(nextMessage().wParam, static_cast<WPARAM>(c.arrow)) << "auto-repeat stays the arrow";
        // Were NumLock looked at again here, the digit would be released and the arrow would stay
        // down for good.
        pushKey(window, false, c.sym, c.scancode, KMOD_NUM);
        const MSG up = nextMessage();
        EXPECT_EQ(up.message, WM_KEYUP);
        EXPECT_EQ(up.wParam, static_cast<WPARAM>(c.arrow));
        EXPECT_GE(GetKeyState(c.arrow), 0);
        // Now pressed with NumLock on, it is the digit and leaves the arrow up.
        pushKey(window, true, c.sym, c.scancode, KMOD_NUM);
        // Virtual keys for keypad digits start at 0x60 for 0. SDL numbers its keypad from 1, so
        // for 8 this is 0x60 + 7 + 1 = 0x68.
        EXPECT_EQ(nextMessage().wParam, static_cast<WPARAM>(0x60 + (c.sym - SDLK_KP_1 + 1)));
        EXPECT_GE(GetKeyState(c.arrow), 0);
        // The same rule the other way round: pressed as a digit, it is released as one though
        // NumLock is now off.
        pushKey(window, false, c.sym, c.scancode);
        EXPECT_EQ(nextMessage().wParam, static_cast<WPARAM>(0x60 + (c.sym - SDLK_KP_1 + 1)));
    }
}

TEST_F(Windows, TranslateAddsCharactersForPrintableKeys)
{
    HWND window = open(true);
    paintOnce(window);
    pushKey(window, true, SDLK_q, SDL_SCANCODE_Q);
    const MSG key = nextMessage();
    ASSERT_EQ(key.message, WM_KEYDOWN);
    // Posts the WM_CHAR as a message of its own, which the next call takes. The key message itself
    // is unchanged.
    EXPECT_TRUE(TranslateMessage(&key));
    const MSG character = nextMessage();
    EXPECT_EQ(character.message, WM_CHAR);
    EXPECT_EQ(character.wParam, static_cast<WPARAM>('q'));
    pushKey(window, true, SDLK_UP, SDL_SCANCODE_UP);
    const MSG arrow = nextMessage();
    // TRUE says only that this was a key message, not that a character followed.
    EXPECT_TRUE(TranslateMessage(&arrow));
    SetTimer(window, 1, 10, nullptr);
    EXPECT_EQ(nextMessage().message, WM_TIMER) << "an arrow has no character";
    // A WM_CHAR is not a key message, so translating it does nothing.
    EXPECT_FALSE(TranslateMessage(&character));
}

TEST_F(Windows, CloseButtonAndAltF4EndInWmDestroy)
{
    enum class How { closeButton, altF4 };
    for (How how : {How::closeButton, How::altF4}) {
        SCOPED_TRACE(static_cast<int>(how));
        logged.clear();
        quitOnDestroy = true;
        HWND window = open(true);
        paintOnce(window);
        if (how == How::closeButton) {
            pushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
        } else {
            // F4 with Alt is an ordinary system key message; the window closes only when the
            // default processing sees it, hence the dispatch below.
            pushKey(window, true, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT);
            const MSG key = nextMessage();
            ASSERT_EQ(key.message, WM_SYSKEYDOWN);
            DispatchMessageA(&key);
        }
        MSG quit{};
        // The first message returned is already the quit. The close is sent to the window and
        // never handed to the loop.
        EXPECT_FALSE(GetMessageA(&quit, nullptr, 0, 0));
        EXPECT_EQ(quit.message, WM_QUIT);
        const std::vector<UINT> messages = messagesTo(window);
        const auto close = std::find(messages.begin(), messages.end(), WM_CLOSE);
        ASSERT_NE(close, messages.end());
        // Searches from WM_CLOSE onwards, so a WM_DESTROY that came earlier would not count.
        EXPECT_NE(std::find(close, messages.end(), WM_DESTROY), messages.end());
        EXPECT_FALSE(IsWindowVisible(window));
        EXPECT_EQ(w32::windowPlatformId(window), 0u);
    }
}

TEST_F(Windows, F4WithoutAltClosesNothing)
{
    HWND window = open(true);
    paintOnce(window);
    pushKey(window, true, SDLK_F4, SDL_SCANCODE_F4);
    const MSG key = nextMessage();
    ASSERT_EQ(key.message, WM_KEYDOWN);
    // Goes through the same default processing as Alt+F4, so only the missing Alt keeps the window
    // open.
    DispatchMessageA(&key);
    EXPECT_FALSE(contains(messagesTo(window), WM_CLOSE));
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(Windows, TerminationClosesTheVisibleWindows)
{
    quitOnDestroy = true;
    HWND shown = open(true);
    HWND hidden = open(false);
    paintOnce(shown);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    MSG message{};
    // The shown window's WM_DESTROY posts this quit, as quitOnDestroy is set.
    EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_TRUE(contains(messagesTo(shown), WM_DESTROY));
    EXPECT_FALSE(contains(messagesTo(hidden), WM_CLOSE));
    // A non-zero id means the window still exists: termination leaves hidden windows alone.
    EXPECT_NE(w32::windowPlatformId(hidden), 0u);
}

TEST_F(Windows, DestroyedWindowTakesItsTimersAndMessagesAlong)
{
    HWND doomed = open(true);
    HWND other = open(false);
    SetTimer(doomed, 1, 10, nullptr);
    PostMessageA(doomed, WM_USER, 0, 0);
    pushKey(doomed, true, SDLK_c, SDL_SCANCODE_C);
    PostMessageA(other, WM_USER, 0, 0);
    EXPECT_EQ(nextMessage().hwnd, doomed);  // the key event is taken into the queue here
    // By now the doomed window has a posted message, a key, a paint and timers outstanding, and
    // all of them must go with it.
    PostMessageA(doomed, WM_USER, 1, 0);
    EXPECT_TRUE(DestroyWindow(doomed));
    // A handle that is no longer valid is refused with FALSE or 0 by each of these calls.
    EXPECT_FALSE(DestroyWindow(doomed));
    EXPECT_FALSE(PostMessageA(doomed, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageA(doomed, WM_USER, 0, 0), 0);
    // The doomed window's 10 ms timer was set earlier, so if it had survived it would fall due
    // before this one.
    SetTimer(other, 2, 10, nullptr);
    const MSG first = nextMessage();
    EXPECT_EQ(first.hwnd, other);
    EXPECT_EQ(first.message, WM_USER);
    const MSG second = nextMessage();
    EXPECT_EQ(second.hwnd, other);
    EXPECT_EQ(second.message, WM_TIMER);
    EXPECT_EQ(second.wParam, 2u);
}

// The shell's own shape: the launcher's creation runs the game window and its loop; closing
// the game posts one quit, the launcher another, and the outer loop ends on that second one.
LRESULT CALLBACK gameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    logged.push_back({window, message, wParam});
    // Waits for a tick before closing, so that the close arrives while the inner loop is running.
    if (message == WM_CREATE) SetTimer(window, 1, 10, nullptr);
    if (message == WM_TIMER) pushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);  // the player closes it
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

// How often the launcher's inner loop has ended. TearDown does not reset it, and one test alone
// uses it.
int innerQuits = 0;

LRESULT CALLBACK launcherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    logged.push_back({window, message, wParam});
    if (message == WM_CREATE) {
        // Runs the whole game within WM_CREATE, so the launcher's own CreateWindowExA returns only
        // after the game has closed.
        HWND game = CreateWindowExA(0, "StopGame", "StopGame", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 800,
                                    600, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(game, SW_SHOW);
        MSG inner;
        while (GetMessageA(&inner, nullptr, 0, 0)) DispatchMessageA(&inner);
        ++innerQuits;
        // The inner loop has used up the game's quit. This one stays in the queue for the loop
        // outside.
        PostQuitMessage(0);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(Windows, StopSequenceEndsBothLoopsWithTwoQuitMessages)
{
    WNDCLASSA game{};
    game.lpfnWndProc = gameProc;
    game.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    game.lpszClassName = "StopGame";
    WNDCLASSA launcher = game;
    launcher.lpfnWndProc = launcherProc;
    launcher.lpszClassName = "StopLauncher";
    ASSERT_NE(RegisterClassA(&game), 0);
    ASSERT_NE(RegisterClassA(&launcher), 0);

    // Both classes must be registered by now, since this call also creates the game window.
    HWND outer = CreateWindowExA(0, "StopLauncher", "StopLauncher", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                 800, 600, nullptr, nullptr, nullptr, nullptr);
    opened.push_back(outer);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(innerQuits, 1);
    EXPECT_FALSE(IsWindowVisible(outer));  // hidden all game long
    ShowWindow(outer, SW_SHOWDEFAULT);
    MSG message{};
    // Showing the launcher left a paint pending, but a quit goes before paints.
    EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0)) << "the second quit should end the outer loop at once";
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 0u);
    ASSERT_FALSE(logged.empty());
    // The launcher logs its WM_CREATE before it creates the game, so entry 0 is the launcher's and
    // entry 1 the game's WM_CREATE.
    const HWND gameWindow = logged[1].window;
    const std::vector<UINT> gameMessages = messagesTo(gameWindow);
    EXPECT_TRUE(contains(gameMessages, WM_CLOSE));
    EXPECT_TRUE(contains(gameMessages, WM_DESTROY));
    // A quit ends a loop, not a window: the launcher lives on until TearDown destroys it.
    EXPECT_FALSE(contains(messagesTo(outer), WM_DESTROY));
}

}  // namespace
