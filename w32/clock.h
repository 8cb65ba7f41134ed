// The game's clock: monotonic time that stands still while the game is paused. GetTickCount,
// Sleep, the window timers and the message wait all read it, so that a pause stops everything
// the game can see and a resume goes on as if no time had passed. Safe from any thread.
#pragma once
#include <atomic>
#include <cstdint>

namespace w32 {

// Microseconds of the game's time since an arbitrary start.
std::int64_t gameClockUs();

bool gamePaused();
// From a pause on, the game's clock stands still; from the resume on, it moves again where it stood.
void pauseGameClock();
void resumeGameClock();

// Blocks until the game's clock has moved `ms` on: as long as that takes in real time while the
// game runs, and the pause's length longer when it is paused meanwhile.
void sleepGameMs(std::uint32_t ms);

// For tests: the real time the clock reads, in microseconds, from the test's own variable (null:
// the steady clock again); after each change of it, testTimeMoved wakes the sleepers to look.
void useTestTime(const std::atomic<std::int64_t>* nowUs);
void testTimeMoved();
// How many threads sleep on the game's clock now.
int gameSleepers();

}  // namespace w32
