// A platform for the GDI tests whose back buffers are shared with a "display": it counts what
// GDI asks of it, so a test sees a frame held for the present, settled, or presented.
#pragma once
#include <cstdint>

#include "platform.h"

namespace shared_platform {

struct Log {
    int taken = 0;     // back buffers handed out
    int holds = 0;     // frames held for the present
    int drops = 0;     // held frames let go without a present
    int catchUps = 0;  // surfaces brought up to what a window shows
    int presents = 0;
    w32::SharedFrame presented = {};  // the last frame presented straight
};

// What the platform was asked since the last reset.
Log& log();
void reset();

}  // namespace shared_platform
