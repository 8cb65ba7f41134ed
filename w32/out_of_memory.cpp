// Frames that cannot be had for want of memory, and the end of a game out of memory.
#include "out_of_memory.h"

#include <errno.h>
#include <limits.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "platform.h"
#include "stderr_lines.h"
#include "w32.h"

namespace w32 {
namespace {

// What one paint reports and how long paints have been failing. startPaintRecord clears skipped
// and drawing, the note functions raise them during the paint, and endPaintRecord judges them and
// may end the process. failures and lastShortage outlive a paint, so that a run of skipped ones
// can be timed and its latest cause named.
FrameFailures failures = {};
bool skipped = false;
bool drawing = false;
Shortage lastShortage = {nullptr, 0};

double megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / 1e6; }

// 0 stands for no limit and for a failed query alike; the closing line then leaves the limit out.
std::uint64_t addressSpaceLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    return limit.rlim_cur;
}

}  // namespace

bool frameFailedTooLong(FrameFailures* record, std::uint32_t nowMs, bool drawn)
{
    if (drawn) {
        record->failing = false;
        return false;
    }
    // Only the first skipped paint sets the tick; later ones keep it, or the time would never add
    // up.
    if (!record->failing) {
        *record = {true, nowMs};
        return false;
    }
    // Unsigned subtraction survives the counter's wrap: from 0xFFFFFF00 to 0x00000700 is 0x800,
    // 2048 ms, so true.
    return static_cast<std::uint32_t>(nowMs - record->sinceMs) >= FRAME_GIVE_UP_MS;
}

std::size_t outOfMemoryLine(char* out, std::size_t size, const char* program, bool frames, Shortage shortage,
                            std::uint64_t addressLimit)
{
    // The cut at the end writes to out[size - 2], so two bytes are the least it can work with.
    if (size < 2) return 0;
    char during[64] = "";
    if (frames) {
        std::snprintf(during, sizeof during, ": no frame could be drawn for %u s",
                      static_cast<unsigned>(FRAME_GIVE_UP_MS / 1000));
    }
    char lacking[96] = "";
    if (shortage.what != nullptr && shortage.bytes != 0) {
        std::snprintf(lacking, sizeof lacking, "a %.1f MB %s could not be had", megabytes(shortage.bytes),
                      shortage.what);
    } else if (shortage.what != nullptr) {
        std::snprintf(lacking, sizeof lacking, "a %s could not be had", shortage.what);
    }
    char limit[64] = "";
    if (addressLimit != 0) {
        std::snprintf(limit, sizeof limit, "the address space is limited to %.1f MB", megabytes(addressLimit));
    }
    const bool either = lacking[0] != '\0' || limit[0] != '\0';
    const bool both = lacking[0] != '\0' && limit[0] != '\0';
    const int written = std::snprintf(out, size, "%s: out of memory%s%s%s%s%s%s\n", program, during, either ? " (" : "",
                                      lacking, both ? "; " : "", limit, either ? ")" : "");
    if (written < 0) return 0;
    // snprintf returns the length it wanted: 40 characters into a size of 10 leave '\n' in out[8],
    // the terminator in out[9], and 9 is returned.
    if (static_cast<std::size_t>(written) < size) return static_cast<std::size_t>(written);
    out[size - 2] = '\n';  // cut, but still one line
    return size - 1;
}

void endOutOfMemory(bool frames, Shortage shortage)
{
    // As long as a line that a pipe takes whole: any program name a file can have fits.
    char line[PIPE_BUF];
    const std::size_t length =
        outOfMemoryLine(line, sizeof line, program_invocation_short_name, frames, shortage, addressSpaceLimit());
    // _Exit flushes no stdio buffers, so pending output must go out here.
    std::fflush(nullptr);
    writeStderrLine(line, length);
    std::_Exit(EXIT_FAILURE);
}

void noteFrameShortage(Shortage shortage)
{
    skipped = true;
    lastShortage = shortage;
}

void userFrameShortage(const char* what, std::size_t bytes) { noteFrameShortage({what, bytes}); }

void notePaintDrawing() { drawing = true; }

void startPaintRecord()
{
    skipped = false;
    drawing = false;
}

bool paintSkipped() { return skipped; }

void endPaintRecord()
{
    // A shortage outweighs drawing: a paint that drew something and then ran short counts as
    // failed. An empty one leaves failures as it was.
    if ((skipped || drawing) && frameFailedTooLong(&failures, GetTickCount(), !skipped))
        endOutOfMemory(true, lastShortage);
    skipped = false;
    drawing = false;
}

}  // namespace w32
