// The game's one mute rule, shared by the shell's playSound and the test doubles.
#pragma once
#include "world.h"

// Sounds are muted during a rage window and while introMute holds; each flag is read once.
inline bool soundsMuted()
{
    if (world.rage.load() != 0) return true;
    return world.introMute.load() != 0;
}
