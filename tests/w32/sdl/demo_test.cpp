// The small window program under SDL's dummy video driver: run in-process with host events
// injected, and as a program of its own (its start-up code, its exit, no display).
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "child_process.h"
#include "demo.h"
#include "eventually.h"
#include "internal.h"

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
        ChildProcess demo = startChild({W32_DEMO});
        ASSERT_GT(demo.pid, 0);
        std::string out;
        ASSERT_TRUE(waitForText(demo.out, "ready\n", 10000, &out)) << readRest(demo.err, 100);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 15 * run));
        kill(demo.pid, SIGTERM);
        EXPECT_EQ(waitForExit(demo, 5000), 0);
        out += readRest(demo.out, 1000);
        // Its last words come out although the process ends without the usual clean-up.
        EXPECT_NE(out.find("frames="), std::string::npos) << out;
    }
}

TEST(DemoProgram, WithoutADisplayItSaysSoAndEnds)
{
    ChildProcess demo = startChild({W32_DEMO}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    ASSERT_GT(demo.pid, 0);
    EXPECT_EQ(waitForExit(demo, 10000), 1);
    EXPECT_NE(readRest(demo.err, 1000).find("no display"), std::string::npos);
}
