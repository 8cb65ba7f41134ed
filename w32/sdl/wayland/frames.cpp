// The frame callbacks' watch, as plain values.
#include "wayland/frames.h"

namespace w32 {

bool askForFrame(FrameWatch* watch, std::uint64_t now)
{
    if (watch->asked) return false;
    watch->asked = true;
    watch->askedAt = now;
    return true;
}

bool frameAsked(FrameWatch* watch)
{
    watch->asked = false;
    const bool wasHidden = watch->hidden;
    watch->hidden = false;
    return wasHidden;
}

bool noticeHidden(FrameWatch* watch, std::uint64_t now)
{
    // The wait must exceed 120 ms: asked at 1000, the answer is false at 1120 and true at 1121.
    // Once hidden is set, later calls stay false until frameAsked clears it.
    if (watch->hidden || !watch->asked || now - watch->askedAt <= WAYLAND_HIDDEN_AFTER_MS) return false;
    watch->hidden = true;
    return true;
}

}  // namespace w32
