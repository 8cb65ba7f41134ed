// Every service the game core calls but does not own.
// The shell defines them over Win32 (win/); the core tests define them as doubles (tests/core/).
#pragma once
#include <cstdint>

// One image fetched for drawing; owned by its fetcher until releaseImage.
struct SpriteImage {
    void* bitmap;     // the image loaded from the resources (an HBITMAP in the shell)
    void* oldBitmap;  // what the image context held before `bitmap` was selected into it
    std::int32_t width;
    std::int32_t height;
};

struct SpriteSize {
    std::int32_t width;
    std::int32_t height;
};

// A routine run by startThread on a thread of its own; the parameter is the caller's.
using ThreadAction = void (*)(std::int32_t parameter);

// --- The frame compositor: called by frameStep, in this order, inside one repaint. ---

// Frame step 1: makes this repaint's 800 x 600 back buffer.
void beginFrame();
// Frame step 2: fills the back buffer with the sky, shifted left by -offset and wrapped.
void drawBackground(std::int32_t offset);
// Draws image `imageId` colour-keyed with its top-left at (x, y); returns the image's size.
SpriteSize drawSprite(std::int32_t imageId, std::int32_t x, std::int32_t y);
// Loads image `imageId` for several keyed draws; at most one fetched image at a time.
SpriteImage fetchImage(std::int32_t imageId);
// Draws a fetched image colour-keyed with its top-left at (x, y), at its own size.
void drawKeyed(const SpriteImage& image, std::int32_t x, std::int32_t y);
// Ends a fetched image: deselects and deletes it.
void releaseImage(const SpriteImage& image);
// Formats into world.textBuf and draws it white on the HUD box, centred on x, top at y.
void drawHudText(std::int32_t x, std::int32_t y, const char* format, const char* text, std::int32_t number);
void drawHudText(std::int32_t x, std::int32_t y, const char* format, std::int32_t number);
void drawHudText(std::int32_t x, std::int32_t y, const char* format, const char* text);
// Frame step 13: copies the back buffer to the window in one blit and releases the frame.
void endFrame();

// --- Sound ---

// Plays a catalogued sound, cutting off the one playing, unless sounds are muted.
// Called on the game window's thread and on rageCycle's thread, maybe at once.
void playSound(std::int32_t soundId);

// --- The game window ---

// True while the key is down, as far as the key messages already taken have told.
bool isKeyDown(std::int32_t keyCode);
// Asks for one repaint of the whole game window, without erasing; requests merge.
void requestRepaint();
// Starts a new instance of the program and ends this one's game.
void relaunchSelf();
// Starts a periodic timer whose ticks come back as onTimer(timerId) on the game thread.
void startWindowTimer(void* window, std::uint32_t timerId, std::uint32_t periodMs);

// --- Time and threads ---

// The system's millisecond tick counter; wraps modulo 2^32.
std::uint32_t tickCount();
// Blocks the calling thread for `ms` milliseconds.
void sleepMs(std::uint32_t ms);
// Runs action(parameter) on a new detached thread and returns at once; a failure is ignored.
void startThread(ThreadAction action, std::int32_t parameter);
