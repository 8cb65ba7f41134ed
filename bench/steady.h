// The steady comparison: the copy floor, our frame and the SDL2 frame (the steady kinds of
// FRAME_KINDS) timed in turn, frame by frame, in one benchmark per scene, so that whatever slows
// the machine for a while slows all three alike. The verdict is the ratio of their medians in
// each block of frames, summed up as the median over the blocks with the lowest and highest.
#pragma once
#include <vector>

#include "frame_kinds.h"
#include "scenes.h"

namespace bench {

// Frames of each kind in one block of the verdict.
inline constexpr int STEADY_BLOCK = 100;

// Registers "steady/SCENE" with Google Benchmark.
void registerSteady(const Scene& scene);

// Our frame over `kind` (a steady kind) in the blocks of the scene's last run.
struct SteadyRatio {
    bool measured;  // false when the scene did not run (filtered out, or it failed)
    double median;
    double min;
    double max;
};
SteadyRatio steadyRatio(const Scene& scene, const FrameKind& kind);

// The middle value (the mean of the two middle ones for an even count); `values` not empty.
double median(std::vector<double> values);

}  // namespace bench
