// The seam between the window manager of user.cpp and the SDL host of host_sdl.cpp.
// Host windows are named by their SDL window id, so nothing here needs an SDL header.
#pragma once
#include <cstdint>

#include "internal.h"
#include "x11_present.h"

namespace w32 {

// --- host_sdl.cpp ---

// Starts SDL once (video, then audio and the sound device); later calls only repeat the answer.
// False when there is no display: then no window can be made.
bool hostStart();
// A hidden, resizable window with the given client size; 0 when it cannot be made.
// With useDefaultPosition the desktop places it, otherwise (x, y) is its client area's corner.
std::uint32_t hostCreateWindow(const char* title, bool useDefaultPosition, int x, int y, int width,
                               int height);
void hostDestroyWindow(std::uint32_t hostWindow);
void hostShowWindow(std::uint32_t hostWindow, bool show);
// The size of the client area as it is now (after any resize by the user).
void hostClientSize(std::uint32_t hostWindow, int* width, int* height);
// The pixels of the client area; valid until the next event pump (a resize replaces them).
// They hold what the window shows, also after a frame presented straight from a shared block.
Framebuffer hostFramebuffer(std::uint32_t hostWindow);
// The same pixels as they are, for a paint: they may be behind what the window shows until
// hostCatchUpFramebuffer.
Framebuffer hostPaintFramebuffer(std::uint32_t hostWindow);
void hostCatchUpFramebuffer(std::uint32_t hostWindow);
// A width x height pixel block for a bitmap made for the window's DC that the display reads
// straight (rows `width` apart), or null: ordinary memory then. Given back with
// giveSharedPixels (x11_present.h).
std::uint32_t* hostSharedPixels(std::uint32_t hostWindow, int width, int height);
// Puts the paint on the screen: the frame in a shared block when `direct` names one and the
// display can take it, else what was drawn into the framebuffer (the direct frame copied into
// it first). An unknown window only drops the direct frame.
void hostPresent(std::uint32_t hostWindow, const DirectFrame& direct);
// Hands every pending host event to user.cpp, first waiting up to timeoutMs for one
// (0: do not wait). Returns early when an event arrives.
void hostPumpEvents(int timeoutMs);

// --- user.cpp: what the host hands back while it pumps ---

// A key message (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP) for the window that has
// the keyboard (0: whichever of ours was shown last); queued in arrival order.
void userKeyInput(std::uint32_t hostWindow, UINT message, WPARAM virtualKey, LPARAM keyData);
// The window's close button: WM_CLOSE is sent to it.
void userCloseRequest(std::uint32_t hostWindow);
// A termination request for the whole program (SIGTERM): WM_CLOSE to the visible windows.
void userQuitRequest();
// The window was uncovered, resized or restored: its whole client area is invalid, with erase.
void userRepaintRequest(std::uint32_t hostWindow);
// The window was minimised (true) or restored (false). While minimised its client area is
// empty, so invalidating it asks for no paint; restoring invalidates it whole, with erase.
void userMinimized(std::uint32_t hostWindow, bool minimized);
// The host window behind a window of ours (0 for none); used by tests to aim host events.
std::uint32_t windowHostId(HWND window);

}  // namespace w32
