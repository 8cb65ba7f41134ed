// Linked into the game beside its own files: before main runs, the score is set to 1000,
// so the very first frame starts the boss phase with its endless timed actions. The game
// itself never learns of it; it is the shipped WinMain, shell, core and start-up code.
#include "frame.h"
#include "world.h"

namespace {

[[maybe_unused]] const bool startsAtTheBoss = [] {
    world.score = BOSS_START_SCORE;
    return true;
}();

}  // namespace
