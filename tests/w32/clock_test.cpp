// The game's clock on the test's own time: it stands still while paused, for the tick count and
// for the sleeps of other threads, and goes on where it stood.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "clock.h"
#include "w32.h"

namespace {

class GameClock : public ::testing::Test {
protected:
    void SetUp() override { w32::useTestTime(&now); }
    void TearDown() override
    {
        w32::resumeGameClock();
        w32::useTestTime(nullptr);
    }
    void advance(std::int64_t ms)
    {
        now += ms * 1000;
        w32::testTimeMoved();
    }
    std::atomic<std::int64_t> now{5'000'000'000};
};

TEST_F(GameClock, TheTickCountStandsWhilePausedAndGoesOnWhereItStood)
{
    const DWORD start = GetTickCount();
    advance(250);
    EXPECT_EQ(GetTickCount() - start, 250u);
    w32::pauseGameClock();
    EXPECT_TRUE(w32::gamePaused());
    advance(5000);
    EXPECT_EQ(GetTickCount() - start, 250u);
    w32::pauseGameClock();  // a second pause changes nothing
    advance(1000);
    w32::resumeGameClock();
    EXPECT_FALSE(w32::gamePaused());
    EXPECT_EQ(GetTickCount() - start, 250u);
    advance(30);
    EXPECT_EQ(GetTickCount() - start, 280u);
    w32::resumeGameClock();  // and a second resume nothing
    advance(20);
    EXPECT_EQ(GetTickCount() - start, 300u);
}

TEST_F(GameClock, ASleepDoesNotRunOutWhilePaused)
{
    w32::pauseGameClock();
    std::atomic<bool> done{false};
    DWORD slept = 0;
    std::thread sleeper([&] {
        const DWORD before = GetTickCount();
        Sleep(100);
        slept = GetTickCount() - before;
        done = true;
    });
    while (w32::gameSleepers() == 0) std::this_thread::yield();
    // Ten seconds pass while paused: the sleep does not run out.
    for (int i = 0; i < 100; ++i) advance(100);
    w32::resumeGameClock();
    EXPECT_FALSE(done) << "the sleep ran out while paused";
    // Its whole 100 ms once the game goes on: a sleep that ran out during the pause would have
    // seen the tick count stand, and one that counted the pause would have seen less.
    advance(100);
    sleeper.join();
    EXPECT_EQ(slept, 100u);
}

}  // namespace
