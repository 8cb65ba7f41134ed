// Out of memory: a paint that cannot have what its frame needs is skipped, the window keeping the
// picture it shows; a game that gets no frame drawn for FRAME_GIVE_UP_MS ends with one line and
// exit code 1, as does one whose memory runs out anywhere else. Paints belong to the window thread.
#pragma once
#include <cstddef>
#include <cstdint>

namespace w32 {

// The game asks for a frame some 50 times a second: two seconds is a hundred attempts, far beyond
// a passing squeeze, and soon enough that a player facing a frozen window is told why.
inline constexpr std::uint32_t FRAME_GIVE_UP_MS = 2000;

// Paints that went without memory, since the last one that was drawn.
struct FrameFailures {
    bool failing;           // every paint since sinceMs was skipped
    std::uint32_t sinceMs;  // the tick of the first of them
};

// A paint ended at nowMs (the tick counter, which may wrap), drawn or skipped; true once no
// frame has been drawn for FRAME_GIVE_UP_MS, counted from the first skipped paint.
bool frameFailedTooLong(FrameFailures* record, std::uint32_t nowMs, bool drawn);

// What could not be had: `what` in words ("back buffer"), `bytes` its size (0 for a small record).
struct Shortage {
    const char* what;
    std::size_t bytes;
};

// The line the game ends with, newline included, cut to `size`: "vorlapine: out of memory", then
// for frames ": no frame could be drawn for 2 s (a 1.9 MB back buffer could not be had)", and the
// address-space limit when there is one (addressLimit 0: none). Its length; no memory is taken.
std::size_t outOfMemoryLine(char* out, std::size_t size, const char* program, bool frames, Shortage shortage,
                            std::uint64_t addressLimit);

// Ends the process with that line on stderr and exit code 1, at once: nothing it does needs memory.
[[noreturn]] void endOutOfMemory(bool frames, Shortage shortage);

// The paint in progress could not have `shortage`: it is skipped.
void noteFrameShortage(Shortage shortage);
// Something is drawn into the window DC of the paint in progress: unless skipped, it is a frame.
// A paint that draws nothing (DefWindowProcA's validation) counts neither way.
void notePaintDrawing();
// BeginPaint starts a paint's record; EndPaint asks whether it must be skipped, then ends it,
// drawn, skipped or empty (a skipped one may end the process).
void startPaintRecord();
bool paintSkipped();
void endPaintRecord();

}  // namespace w32
