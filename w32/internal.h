// What the files of the Win32 subset share with each other (and with its tests and the benchmark).
// The shell never includes this: it sees only w32.h.
#pragma once
#include <cstdint>
#include <string>

#include "platform.h"
#include "w32.h"

namespace w32 {

// --- kernel.cpp ---

// Called by the start-up code before anything else runs: resolves the program's path from
// argv[0] while it still names the running file (GetModuleFileNameA gives it from then on).
void kernelStart(const char* argv0);
// Called by the start-up code once WinMain has returned. A program that asked for its own path,
// had it cut to the room it gave and ends without asking again has lost the new game it wanted
// the path for: this says so, as a new game that cannot start is reported.
void kernelEnd();
// A thread that cannot start, after a short retry, ends the game with one line and exit code 1
// (CreateThread does so). This ends it unless a thread can start now: for a failure that may
// have been for want of a thread (the sound device's, which the platform's library starts).
void endUnlessThreadsCanStart();
// The words of that line: the system's for `error`, and the user's limit of processes and
// threads when it binds (0: no limit binds).
std::string threadStartFailure(int error, std::uint64_t userProcessLimit);
// Sets the calling thread's last error, with words of the subset's own that FormatMessageA
// gives for that code (a cause the platform learned, say).
void setLastError(DWORD code, const std::string& text);

// --- gdi.cpp ---

// A DC that draws into a window's client framebuffer, clipped to it (BeginPaint gives it);
// `platformWindow` (0 for none) lets its compatible bitmaps be presented straight.
HDC createWindowDc(const Framebuffer& target, std::uint32_t platformWindow = 0);
// Ends a DC made by createWindowDc (EndPaint calls it before presenting), handing over the
// frame left to present straight from a shared back buffer, if any.
SharedFrame deleteWindowDc(HDC dc);
// Fills `area` of the framebuffer with the brush's colour (the erase of WM_ERASEBKGND).
void fillWithBrush(const Framebuffer& target, const RECT& area, HBRUSH brush);
// The pixels of a bitmap made by CreateCompatibleBitmap, or null for any other bitmap.
const Framebuffer* bitmapPixels(HBITMAP bitmap);

// --- user.cpp ---

// Starts the platform once (then the sound device); later calls only repeat the answer. False
// when there is no display: then no window can be made, and GetLastError tells why.
bool startPlatform();
// The client framebuffer of a window, as drawn so far (for tests and the benchmark).
Framebuffer windowFramebuffer(HWND window);
// Whether any window of ours that is shown is fullscreen.
bool anyWindowFullscreen();
// The platform's window behind a window of ours (0 for none); used by tests to aim events.
std::uint32_t windowPlatformId(HWND window);

// --- winmm.cpp ---

// Opens the audio device once, at start; a failure leaves every PlaySoundA returning FALSE,
// unless no thread can start (endUnlessThreadsCanStart).
void audioStart();
// Muted, the sound playing goes on unheard: what is heard once it is unmuted is what plays then.
void setSoundMuted(bool mute);
bool soundMuted();
// Standing, the sound playing stops where it is, and goes on from there once it no longer stands.
void setSoundStanding(bool stand);

// --- The resource table, generated from assets/resources.rc by tools/rc ---

struct ResourceEntry {
    const char* typeName;  // "WAVE" for a named type, null for a numeric one
    std::uint16_t typeId;  // 2 for RT_BITMAP when typeName is null
    std::uint16_t id;
    const std::uint8_t* data;
    std::uint32_t size;
};

}  // namespace w32

extern "C" const w32::ResourceEntry w32ResourceTable[];
extern "C" const std::uint32_t w32ResourceCount;
