// Game controllers through the pump and the queue, over SDL's dummy video driver: SDL's virtual
// joystick, of the game-controller kind, stands for a pad, plugged in and out while the window
// runs. The keys it holds come as key messages, and GetKeyState agrees with them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "internal.h"
#include "virtual_pad.h"

namespace {

constexpr UINT_PTR GUARD_TIMER = 999;  // ends a wait that would otherwise hang on a fault
constexpr UINT_PTR QUIET_TIMER = 7;    // comes only once no key message waits
constexpr LPARAM WAS_DOWN = LPARAM{1} << 30;
constexpr LPARAM RELEASE = LPARAM{1} << 31;

LRESULT CALLBACK plainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

MSG nextMessage()
{
    MSG message{};
    GetMessageA(&message, nullptr, 0, 0);
    return message;
}

bool isDown(int key) { return GetKeyState(key) < 0; }

// A pad plugged in for a test, checked as it is made.
struct TestPad : VirtualPad {
    TestPad()
    {
        EXPECT_TRUE(plugged()) << SDL_GetError();
        EXPECT_TRUE(SDL_IsGameController(deviceIndex()));
    }
    void button(SDL_GameControllerButton which, bool down) { ASSERT_TRUE(VirtualPad::button(which, down)); }
    void stick(Sint16 x, Sint16 y) { ASSERT_TRUE(VirtualPad::stick(x, y)); }
};

class Gamepad : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(w32::startPlatform()) << "the dummy video driver should count as a display";
        ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "the game controllers did not start";
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = plainProc;
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        windowClass.lpszClassName = "PadPlayer";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
    }

    void SetUp() override
    {
        window = CreateWindowExA(0, "PadPlayer", "PadPlayer", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 800,
                                 600, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        SetTimer(window, GUARD_TIMER, 3000, nullptr);
        const MSG paint = nextMessage();
        ASSERT_EQ(paint.message, WM_PAINT);
        DispatchMessageA(&paint);
    }

    void TearDown() override
    {
        for (const int key : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_SPACE, VK_RETURN})
            EXPECT_FALSE(isDown(key)) << "key " << key << " left down";
        DestroyWindow(window);
    }

    // The next message is the key message, for our window.
    void expectKey(UINT message, WPARAM key)
    {
        const MSG taken = nextMessage();
        EXPECT_EQ(taken.message, message) << "for key " << key;
        EXPECT_EQ(taken.wParam, key);
        EXPECT_EQ(taken.hwnd, window);
        const LPARAM data = message == WM_KEYUP ? 1 | WAS_DOWN | RELEASE : 1;
        EXPECT_EQ(taken.lParam, data) << "for key " << key;
        EXPECT_EQ(isDown(static_cast<int>(key)), message == WM_KEYDOWN);
    }

    // The next messages are these keys' presses or releases, in whatever order SDL reported
    // the buttons and axes of one change.
    void expectKeys(UINT message, const std::set<WPARAM>& keys)
    {
        std::set<WPARAM> taken;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const MSG key = nextMessage();
            EXPECT_EQ(key.message, message);
            taken.insert(key.wParam);
        }
        EXPECT_EQ(taken, keys);
        for (const WPARAM key : keys) EXPECT_EQ(isDown(static_cast<int>(key)), message == WM_KEYDOWN) << key;
    }

    // What happened made no key message: timers come only after every key that waits.
    void expectNoKey()
    {
        SetTimer(window, QUIET_TIMER, 10, nullptr);
        const MSG taken = nextMessage();
        EXPECT_EQ(taken.message, static_cast<UINT>(WM_TIMER)) << "key " << taken.wParam;
        EXPECT_EQ(taken.wParam, QUIET_TIMER);
        SetTimer(window, QUIET_TIMER, 1000000, nullptr);  // out of the way
    }

    void pushKey(bool down, SDL_Keycode sym, SDL_Scancode scancode)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = w32::windowPlatformId(window);
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = scancode;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    HWND window = nullptr;
};

TEST_F(Gamepad, DpadAndStickHoldTheArrows)
{
    TestPad pad;
    expectNoKey();  // plugged in, holding nothing
    struct Arrow {
        SDL_GameControllerButton button;
        WPARAM key;
    };
    const Arrow arrows[] = {{SDL_CONTROLLER_BUTTON_DPAD_LEFT, VK_LEFT},
                            {SDL_CONTROLLER_BUTTON_DPAD_UP, VK_UP},
                            {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, VK_RIGHT},
                            {SDL_CONTROLLER_BUTTON_DPAD_DOWN, VK_DOWN}};
    for (const Arrow& arrow : arrows) {
        SCOPED_TRACE(arrow.key);
        pad.button(arrow.button, true);
        expectKey(WM_KEYDOWN, arrow.key);
        expectNoKey();  // a held arrow stays down, with no more messages
        EXPECT_TRUE(isDown(static_cast<int>(arrow.key)));
        pad.button(arrow.button, false);
        expectKey(WM_KEYUP, arrow.key);
    }

    pad.stick(6000, -4000);  // inside the dead zone
    expectNoKey();
    pad.stick(-30000, 1000);
    expectKey(WM_KEYDOWN, VK_LEFT);
    pad.stick(-20000, -20000);  // the diagonal: left and up
    expectKey(WM_KEYDOWN, VK_UP);
    EXPECT_TRUE(isDown(VK_LEFT));
    pad.stick(20000, -20000);  // across to up and right
    expectKey(WM_KEYUP, VK_LEFT);
    expectKey(WM_KEYDOWN, VK_RIGHT);
    EXPECT_TRUE(isDown(VK_UP));
    pad.stick(300, -200);  // let go: the stick springs back
    expectKeys(WM_KEYUP, {VK_UP, VK_RIGHT});
}

TEST_F(Gamepad, SouthButtonIsSpaceAndStartIsEnter)
{
    TestPad pad;
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    expectKey(WM_KEYDOWN, VK_SPACE);
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    expectKey(WM_KEYUP, VK_SPACE);
    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    expectKey(WM_KEYDOWN, VK_RETURN);
    pad.button(SDL_CONTROLLER_BUTTON_START, false);
    expectKey(WM_KEYUP, VK_RETURN);
    for (const SDL_GameControllerButton other :
         {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_BACK}) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(other));
        pad.button(other, true);
        expectNoKey();
        pad.button(other, false);
        expectNoKey();
    }
}

TEST_F(Gamepad, KeyboardAndPadHoldAKeyTogether)
{
    TestPad pad;
    // The keyboard first; the pad's press and the keyboard's release make no message.
    pushKey(true, SDLK_LEFT, SDL_SCANCODE_LEFT);
    expectKey(WM_KEYDOWN, VK_LEFT);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    expectNoKey();
    pushKey(false, SDLK_LEFT, SDL_SCANCODE_LEFT);
    expectNoKey();
    EXPECT_TRUE(isDown(VK_LEFT)) << "the pad still holds it";
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    expectKey(WM_KEYUP, VK_LEFT);

    // The pad first; its release leaves the key to the keyboard.
    pad.stick(0, 30000);
    expectKey(WM_KEYDOWN, VK_DOWN);
    pushKey(true, SDLK_DOWN, SDL_SCANCODE_DOWN);
    expectNoKey();
    pad.stick(0, 0);
    expectNoKey();
    EXPECT_TRUE(isDown(VK_DOWN)) << "the keyboard still holds it";
    pushKey(false, SDLK_DOWN, SDL_SCANCODE_DOWN);
    expectKey(WM_KEYUP, VK_DOWN);
}

TEST_F(Gamepad, UnpluggedMidPressLetsGoOfAllItHeldButWhatTheKeyboardHolds)
{
    TestPad pad;
    pushKey(true, SDLK_SPACE, SDL_SCANCODE_SPACE);
    expectKey(WM_KEYDOWN, VK_SPACE);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pad.stick(32767, 0);
    expectKeys(WM_KEYDOWN, {VK_UP, VK_RIGHT});
    pad.unplug();
    expectKeys(WM_KEYUP, {VK_UP, VK_RIGHT});
    expectNoKey();
    EXPECT_TRUE(isDown(VK_SPACE)) << "the keyboard still holds it";
    pushKey(false, SDLK_SPACE, SDL_SCANCODE_SPACE);
    expectKey(WM_KEYUP, VK_SPACE);
}

TEST_F(Gamepad, PadGoneWithoutLettingGoLeavesNoKeyDown)
{
    // A pad whose removal comes with no release before it.
    TestPad pad;
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    expectKeys(WM_KEYDOWN, {VK_DOWN, VK_SPACE});
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = pad.id();
    ASSERT_EQ(SDL_PushEvent(&removed), 1);
    expectKeys(WM_KEYUP, {VK_DOWN, VK_SPACE});
    pad.unplug();
    expectNoKey();
}

TEST_F(Gamepad, APadPluggedInHoldingAndTwoPadsAtOnce)
{
    TestPad first;
    first.button(SDL_CONTROLLER_BUTTON_A, true);  // before the pad is seen
    expectKey(WM_KEYDOWN, VK_SPACE);
    TestPad second;
    second.button(SDL_CONTROLLER_BUTTON_A, true);
    second.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    expectKey(WM_KEYDOWN, VK_RIGHT);
    expectNoKey();
    first.button(SDL_CONTROLLER_BUTTON_A, false);
    expectNoKey();
    EXPECT_TRUE(isDown(VK_SPACE)) << "the second pad still holds it";
    second.unplug();
    expectKeys(WM_KEYUP, {VK_RIGHT, VK_SPACE});
    // A pad plugged in again plays at once.
    TestPad again;
    again.button(SDL_CONTROLLER_BUTTON_START, true);
    expectKey(WM_KEYDOWN, VK_RETURN);
    again.button(SDL_CONTROLLER_BUTTON_START, false);
    expectKey(WM_KEYUP, VK_RETURN);
}

TEST_F(Gamepad, ButtonsNamedAnewHoldWhatTheirNewNamesSay)
{
    // The virtual pad's own mapping is made from its kind and cannot change; one in SDL's
    // database can. Database entries name a pad by its GUID without the CRC of its name (bytes
    // 2 and 3).
    SDL_JoystickGUID guid;
    {
        TestPad probe;
        guid = probe.guid();
    }
    expectNoKey();
    guid.data[2] = 0;
    guid.data[3] = 0;
    char text[33];
    SDL_JoystickGetGUIDString(guid, text, sizeof text);
    const std::string rest =
        "x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,rightstick:b8,leftshoulder:b9,rightshoulder:b10,"
        "dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,"
        "righttrigger:a5,";
    const std::string usual = std::string(text) + ",Virtual pad,a:b0,b:b1," + rest;
    const std::string swapped = std::string(text) + ",Virtual pad,a:b1,b:b0," + rest;
    ASSERT_GE(SDL_GameControllerAddMapping(usual.c_str()), 0) << SDL_GetError();

    TestPad pad;
    pad.button(SDL_CONTROLLER_BUTTON_A, true);  // the first button
    expectKey(WM_KEYDOWN, VK_SPACE);
    // Named anew while it is held: the first button is B from now on, the second one A.
    ASSERT_EQ(SDL_GameControllerAddMapping(swapped.c_str()), 0) << "not taken as a change: " << SDL_GetError();
    expectKey(WM_KEYUP, VK_SPACE);
    pad.button(SDL_CONTROLLER_BUTTON_B, true);  // the second button
    expectKey(WM_KEYDOWN, VK_SPACE);
    pad.button(SDL_CONTROLLER_BUTTON_B, false);
    expectKey(WM_KEYUP, VK_SPACE);
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    expectNoKey();
    EXPECT_EQ(SDL_GameControllerAddMapping(usual.c_str()), 0);  // as it was, for the tests after
    expectNoKey();
}

TEST_F(Gamepad, PadPlaysWhateverHasTheKeyboard)
{
    // On the dummy driver no window ever has the keyboard; SDL keeps a pad's events from such
    // a program unless told otherwise.
    ASSERT_EQ(SDL_GetKeyboardFocus(), nullptr);
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.windowID = w32::windowPlatformId(window);
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&lost), 1);
    TestPad pad;
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    expectKey(WM_KEYDOWN, VK_UP);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    expectKey(WM_KEYUP, VK_UP);
}

}  // namespace
