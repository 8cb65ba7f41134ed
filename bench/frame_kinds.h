// The kinds of frame the benchmark draws, each listed once: the benchmarks, the steady rounds,
// the summary lines and --check all go through FRAME_KINDS, and through SCENES (scenes.h).
#pragma once
#include "copy_floor.h"
#include "our_frame.h"
#include "sdl_frame.h"

namespace bench {

struct FrameKind {
    const char* name;         // in the benchmark names: NAME/SCENE, paced-NAME/SCENE, steady's NAME_us
    void (*draw)();           // one frame of the World as it stands
    bool ours = false;        // our frame: the others are measured against it
    bool steady = false;      // in the steady rounds and the verdict, and timed 19 ms apart with --paced
    bool coreShare = false;   // its share of one core is in the paced summary
    bool samePixels = false;  // --check: must leave our frame's very pixels in the SDL2 window surface
    bool dumped = false;      // --dump writes what its window shows
};

// In the order of the benchmarks, of the summary lines and of the steady rounds.
inline constexpr FrameKind FRAME_KINDS[] = {
    {.name = "floor", .draw = copyFloorFrame, .steady = true, .coreShare = true},
    {.name = "frame", .draw = ourFrame, .ours = true, .steady = true, .coreShare = true, .dumped = true},
    {.name = "sdl2", .draw = [] { sdlFrame(false); }, .steady = true, .samePixels = true, .dumped = true},
    // Keeps its back surface between frames, which our compositor may not: timed for reference.
    {.name = "sdl2-kept", .draw = [] { sdlFrame(true); }, .samePixels = true},
};

constexpr const FrameKind& ourKind()
{
    for (const FrameKind& kind : FRAME_KINDS) {
        if (kind.ours) return kind;
    }
    return FRAME_KINDS[0];
}
static_assert(ourKind().ours, "one kind of frame must be ours");

}  // namespace bench
