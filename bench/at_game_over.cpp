// Linked into the game beside its own files: before main runs, the game is over, so every
// frame draws the game-over picture over the frozen scene. The game itself never learns of it;
// it is the shipped WinMain, shell, core and start-up code.
#include "world.h"

namespace {

[[maybe_unused]] const bool startsOver = [] {
    world.gameOver = 1;
    return true;
}();

}  // namespace
