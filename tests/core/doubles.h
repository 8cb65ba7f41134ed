// Test doubles of every host service the core calls: a recording compositor, a sound log,
// a key table, a repaint counter, timer and relaunch records, and the virtual clock.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "host.h"

namespace doubles {

enum class Op { BeginFrame, Background, Sprite, Fetch, Keyed, Release, Text, EndFrame };

// One compositor call, in the order made.
struct Draw {
    Op op;
    std::int32_t imageId;  // Sprite, Fetch, Keyed: the image; Background: IDB_BACKGROUND
    std::int32_t x;        // Background: the offset
    std::int32_t y;
    std::string text;  // Text: the formatted text (also left in world.textBuf)
};

struct SoundCall {
    std::int32_t id;
    bool heard;  // false when the mute rule held at the call
};

struct TimerStart {
    void* window;
    std::uint32_t id;
    std::uint32_t periodMs;
};

struct Record {
    std::vector<Draw> draws;
    std::vector<SoundCall> sounds;
    std::vector<TimerStart> timers;
    std::set<std::int32_t> keysDown;
    int repaints = 0;
    int relaunches = 0;
};

// Everything the doubles saw since the last reset.
extern Record record;

// The size of a catalogued image, as the real assets have it (0 x 0 for an unknown ID).
SpriteSize imageSize(std::int32_t imageId);

// Draws of one kind, in order.
std::vector<Draw> drawsOf(Op op);
// The IDs of the sounds heard (not muted), in order.
std::vector<std::int32_t> heardSounds();

// Puts the World, the random generator, the records and the clock back to their start.
// Sleepers left by earlier tests are abandoned: they never wake again.
void resetAll();

}  // namespace doubles

// The virtual clock behind tickCount, sleepMs and startThread. Threads started through
// startThread run real code, but time moves only when the test calls advance().
namespace vclock {

// Virtual milliseconds since the last reset, as tickCount reports them (plus `base`).
std::uint32_t now();
// Sets what tickCount reads at virtual time 0 (to test wrap-around); default 0.
void setBase(std::uint32_t base);
// Waits until every started thread sleeps or has ended, then wakes the due sleepers one at a
// time in deadline order (ties: the earlier sleeper first), each time waiting until it sleeps
// again or ends, and finally sets the clock to now() + ms.
void advance(std::uint32_t ms);
// Waits until every started thread sleeps or has ended, without moving time.
void settle();
// Number of threads asleep on the clock (from the current test).
int sleepers();
// Abandons every sleeper and sets virtual time back to 0.
void reset();

}  // namespace vclock
