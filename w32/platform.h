// The seam between the Win32 API of this folder and the platform beneath it: everything the API
// asks of a platform, and the calls a platform makes back while it pumps its events. A program
// links one back end: sdl/ (SDL, with the X11 and Wayland pieces SDL lacks) or null/ (no display,
// no sound; where a new platform starts). Windows are numbers and pixels are plain memory: no
// platform type appears here. Everything but the audio runs on the thread that runs the windows.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "w32.h"

namespace w32 {

// A block of 32-bit pixels 0x00RRGGBB, rows `pitch` pixels apart, top row first.
struct Framebuffer {
    std::uint32_t* pixels;
    int width;
    int height;
    int pitch;
};

// A frame left in a back buffer that the display reads itself: the window's client area is the
// width x height part at (sourceX, sourceY) of the block, whose rows are `pitch` pixels apart.
// Null pixels: no such frame.
struct SharedFrame {
    const std::uint32_t* pixels;
    int pitch;
    int sourceX;
    int sourceY;
    int width;
    int height;
};

// Copies the frame into a surface (the corner of both at the top left), clipped to it.
inline void copySharedFrame(const Framebuffer& surface, const SharedFrame& frame)
{
    const int width = surface.width < frame.width ? surface.width : frame.width;
    const int height = surface.height < frame.height ? surface.height : frame.height;
    if (width <= 0) return;
    for (int y = 0; y < height; ++y)
        std::memcpy(surface.pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch,
                    frame.pixels + static_cast<std::ptrdiff_t>(frame.sourceY + y) * frame.pitch + frame.sourceX,
                    static_cast<std::size_t>(width) * 4);
}

// What a game started anew (the program starting itself) carries over from the one that started
// it, in its environment: "1" when that one was fullscreen, or muted.
inline constexpr const char* CARRIED_FULLSCREEN = "VORLAPINE_FULLSCREEN";
inline constexpr const char* CARRIED_MUTE = "VORLAPINE_MUTED";

// The one audio device: 44100 Hz, stereo, signed 16-bit samples in the machine's byte order.
inline constexpr std::uint32_t AUDIO_RATE = 44100;

// --- What a platform gives: each back end defines these ---------------------------------------

// Starts the display once, at the program's start (termination signals are the platform's from
// then on). False, with the cause in words for the player, when there is none: then no window
// can be made.
bool platformStart(std::string* failure);

// A hidden, resizable window with the given client size; 0, with the cause in words, when it
// cannot be made. With useDefaultPosition the desktop places it, otherwise (x, y) is its client
// area's corner. What the platform needs to know of it (its kind of display, say) is decided
// here, once.
std::uint32_t platformCreateWindow(const char* title, bool useDefaultPosition, int x, int y, int width, int height,
                                   std::string* failure);
void platformDestroyWindow(std::uint32_t window);
void platformShowWindow(std::uint32_t window, bool show);
// Whether the window is shown fullscreen (F11, Alt+Enter or the desktop's own request).
bool platformIsFullscreen(std::uint32_t window);
// The size of the client area as it is now (after any resize by the user); 0 x 0 for no window.
void platformClientSize(std::uint32_t window, int* width, int* height);

// The pixels of the client area, as they are: valid until the next event pump (a resize replaces
// them). After a frame presented straight from a shared back buffer they are behind what the
// window shows until platformCatchUpSurface, which brings them up to it.
Framebuffer platformSurface(std::uint32_t window);
void platformCatchUpSurface(std::uint32_t window);

// A width x height back buffer (rows `width` apart) for a bitmap made for the window's DC, shared
// with the display so that a frame in it is presented without a copy; null when the display
// cannot share one (ordinary memory then).
std::uint32_t* platformTakeSharedPixels(std::uint32_t window, int width, int height);
// Gives a shared back buffer back; false, doing nothing, when `pixels` is not one.
bool platformGiveSharedPixels(std::uint32_t* pixels);
bool platformIsSharedPixels(const std::uint32_t* pixels);
// A frame left in a shared back buffer for the present keeps its block alive and untouched, even
// once given back, until it is presented (platformPresent) or dropped.
void platformHoldSharedFrame(const SharedFrame& frame);
void platformDropSharedFrame(const SharedFrame& frame);

// Puts the paint on the screen: the held frame straight from its shared back buffer when `frame`
// names one and the display can take it, else the surface (the frame copied into it first). The
// frame's hold ends here; an unknown window only drops it.
void platformPresent(std::uint32_t window, const SharedFrame& frame);

// Hands every pending platform event to the calls below, first waiting up to timeoutMs for one
// (0: do not wait); returns early when one arrives. Without a display it only waits.
void platformPumpEvents(int timeoutMs);

// Opens the audio device, which from then on asks audioFill for its samples on a thread of its
// own; false when there is none. Never closed: other threads may play while the process ends.
bool platformAudioOpen();
// While locked, audioFill is not running and does not start.
void platformAudioLock();
void platformAudioUnlock();

// --- What the API gives back: called by the platform --------------------------------------------

// A key going down or up, as the platform tells it: the key message and its key data are the
// API's to make.
struct KeyEvent {
    std::uint32_t window;  // the window that has the keyboard; 0: whichever of ours was shown last
    WPARAM virtualKey;     // 0: a key the subset does not name, which makes no message
    bool down;
    bool repeat;  // an auto-repeat of a key already down
    bool alt;     // Alt is held, or this is the Alt key itself: a system key
};
inline constexpr KeyEvent NO_KEY = {0, 0, false, false, false};

// A key event, queued in arrival order as its key message (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or
// WM_SYSKEYUP) for its window.
void userKeyInput(const KeyEvent& key);
// The window's close button: WM_CLOSE is sent to it.
void userCloseRequest(std::uint32_t window);
// A termination request for the whole program (SIGTERM): WM_CLOSE to the visible windows.
void userQuitRequest();
// The window was uncovered, resized or restored: its whole client area is invalid, with erase.
void userRepaintRequest(std::uint32_t window);
// The window was minimised (true) or restored (false). While minimised its client area is empty,
// so invalidating it asks for no paint; restoring invalidates it whole, with erase.
void userMinimized(std::uint32_t window, bool minimized);
// Part of the paint in progress (`what`, of `bytes`) could not be had for want of memory, the
// window's surface say: the frame counts as not drawn, as when the API itself runs short.
void userFrameShortage(const char* what, std::size_t bytes);
// On the audio device's thread: the next `frames` stereo frames of sound.
void audioFill(std::int16_t* out, std::uint32_t frames);

}  // namespace w32
