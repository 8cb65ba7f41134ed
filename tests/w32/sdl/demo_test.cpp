// The small window program under SDL's dummy video driver: run in-process with host events
// injected, and as a program of its own (its start-up code, its exit, no display).
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "demo.h"
#include "eventually.h"
#include "internal.h"
#include "processes.h"

namespace {

void push(const SDL_Event& event)
{
    SDL_Event copy = event;
    SDL_PushEvent(&copy);
}

SDL_Event keyEvent(std::uint32_t window, bool down, SDL_Keycode sym, SDL_Scancode scancode)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = window;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    return event;
}

}  // namespace

TEST(DemoProgram, PaintsOnTimersTakesKeysAndEndsWhenClosed)
{
    ASSERT_TRUE(w32::startPlatform());
    bool drove = false;
    std::thread player([&drove] {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        if (!eventually([] { return demoRecord.window.load() != nullptr && demoRecord.frames.load() >= 3; })) {
            push(quit);  // ends the program rather than leaving the test hanging
            return;
        }
        const std::uint32_t window = w32::windowPlatformId(demoRecord.window.load());
        const int before = demoRecord.frames.load();
        push(keyEvent(window, true, SDLK_r, SDL_SCANCODE_R));
        push(keyEvent(window, false, SDLK_r, SDL_SCANCODE_R));
        if (!eventually(
                [before] { return demoRecord.lastKey.load() == 'R' && demoRecord.frames.load() > before + 1; })) {
            push(quit);
            return;
        }
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.windowID = window;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        push(close);
        drove = true;
    });
    const int result = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
    player.join();
    demoRecord.stopWorkers = true;
    EXPECT_TRUE(drove) << "the program painted no frames or missed the key";
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(demoRecord.destroyed.load());
    EXPECT_EQ(demoRecord.color.load(), RGB(255, 0, 0));
    EXPECT_FALSE(IsWindowVisible(demoRecord.window.load()));
}

TEST(DemoProgram, EndsWithCodeZeroOnTerminationWhileItsThreadsWork)
{
    // Each run ends while a thread plays sounds and another sleeps: no crash, no hang.
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        testkit::Launch launch{{W32_DEMO}};
        launch.pipes = true;
        testkit::Process demo(launch);
        ASSERT_TRUE(demo.readUntil("ready\n", testkit::seconds(10))) << demo.err();
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 15 * run));
        demo.signal(SIGTERM);
        EXPECT_EQ(testkit::describe(demo.waitForEnd(testkit::seconds(5))), "exit code 0");
        demo.readToEnd(testkit::seconds(1));
        // Its last words come out although the process ends without the usual clean-up.
        EXPECT_NE(demo.out().find("frames="), std::string::npos) << demo.out();
    }
}

TEST(DemoProgram, WithoutADisplayItSaysSoAndEnds)
{
    testkit::Launch launch{{W32_DEMO}};
    launch.environment.unset("DISPLAY").unset("WAYLAND_DISPLAY").unset("SDL_VIDEODRIVER");
    launch.pipes = true;
    testkit::Process demo(launch);
    EXPECT_EQ(testkit::describe(demo.waitForEnd(testkit::seconds(10))), "exit code 1");
    demo.readToEnd(testkit::seconds(1));
    EXPECT_NE(demo.err().find("no display"), std::string::npos);
}
