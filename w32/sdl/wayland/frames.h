// Whether anyone sees a window on Wayland, from the compositor's frame callbacks: it asks for the
// next frame (wl_surface.frame's done) while the surface can be seen, and stops asking while it is
// minimised, hidden or covered. Plain values and times in milliseconds, so that it is decided the
// same way under a test's clock.
#pragma once
#include <cstdint>

namespace w32 {

// Longer than a few of the game's frames (it paints every 19 ms) and than the slowest refresh a
// compositor that shows the window asks at (10 Hz, 100 ms): only a compositor that has stopped
// asking waits this long with a frame of ours unanswered.
inline constexpr std::uint64_t WAYLAND_HIDDEN_AFTER_MS = 120;

struct FrameWatch {
    bool asked;             // a frame callback is outstanding
    std::uint64_t askedAt;  // since then
    bool hidden;            // the window is taken for one nobody sees
};

// A commit: true when it asks for the next frame, that is when no callback is outstanding (one
// at a time); a commit while one is, asks nothing more and does not move the time it was asked.
bool askForFrame(FrameWatch* watch, std::uint64_t now);

// The compositor asked for the next frame; true when the window was taken for hidden and is seen
// again.
bool frameAsked(FrameWatch* watch);

// Looked at after the events; true when the window is from now on taken for hidden.
bool noticeHidden(FrameWatch* watch, std::uint64_t now);

}  // namespace w32
