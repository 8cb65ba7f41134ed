// The steady comparison: the copy floor, our frame and the SDL2 frame timed in turn, frame by
// frame, in one benchmark per scene, so that whatever slows the machine for a while slows all
// three alike. The verdict is the ratio of their medians in each block of frames, summed up as
// the median over the blocks with the lowest and highest.
#pragma once
#include <vector>

#include "scenes.h"

namespace bench {

enum class Kind { floor, frame, sdl2 };

// Frames of each kind in one block of the verdict.
inline constexpr int STEADY_BLOCK = 100;

// Registers "steady/SCENE" with Google Benchmark.
void registerSteady(Scene scene);

// Our frame over `kind` (the floor or the SDL2 frame) in the blocks of the scene's last run.
struct SteadyRatio {
    bool measured;  // false when the scene did not run (filtered out, or it failed)
    double median;
    double min;
    double max;
};
SteadyRatio steadyRatio(Scene scene, Kind kind);

// The middle value (the mean of the two middle ones for an even count); `values` not empty.
double median(std::vector<double> values);

}  // namespace bench
