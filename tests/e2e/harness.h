// The end-to-end harness: the real game in a private Xvfb server, driven by XTEST key events
// (xdotool), watched through screenshots (ImageMagick's import), the SDL disk-audio file, the
// window lists and the exit codes that a subreaper collects for every instance.
// Infrastructure failures (a missing tool, a server that does not start) throw, so the test
// fails with their message.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// --- Pictures -------------------------------------------------------------------------------

inline constexpr std::uint32_t KEY_RGB = 0xFF0000;      // the sprites' transparent colour
inline constexpr std::uint32_t HUD_RGB = 0x2A2E73;      // RGB(42, 46, 115): the sky's top rows, the HUD box
inline constexpr std::uint32_t WHITE_RGB = 0xFFFFFF;
inline constexpr int CLIENT_WIDTH = 784;                // what the player sees of the 800 x 600 frame
inline constexpr int CLIENT_HEIGHT = 561;

// Pixels as 0xRRGGBB, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// One of the game's own pictures, from the assets folder (24-bit BMP).
const Image& asset(const std::string& name);
Image loadBmp(const std::string& path);
Image parsePpm(const std::string& bytes);

// Keeps a picture for whoever reads a failure: shots/NAME.png in the build folder.
void keepPicture(const Image& picture, const std::string& name);

struct Overlap {
    int compared = 0;  // sprite pixels that are not key-coloured and fall inside the picture
    int equal = 0;
    bool exact() const { return compared > 0 && equal == compared; }
    double ratio() const { return compared == 0 ? 0.0 : static_cast<double>(equal) / compared; }
};

// Compares the sprite's visible pixels with the picture, the sprite's top-left at (x, y).
Overlap compareSprite(const Image& picture, const Image& sprite, int x, int y, bool keyed = true);

struct Found {
    int x = 0;
    int y = 0;
    Overlap overlap;
};

// The candidate position where the sprite's visible pixels agree best with the picture, if
// at least minRatio of them (and at least minCompared) agree there.
std::optional<Found> findSprite(const Image& picture, const Image& sprite, const std::vector<int>& xs,
                                const std::vector<int>& ys, double minRatio = 0.9, int minCompared = 40);
std::vector<int> range(int from, int to, int step = 1);  // from, from + step, ... up to to

// The sky as drawn with a scroll of `shift` pixels: screen column k shows image column
// (k + shift) mod 800.
std::uint32_t skyPixel(int shift, int x, int y);
// The scroll shift (0..799) under which the picture agrees best with the sky, with the share
// of agreeing pixels.
std::pair<int, double> findSkyShift(const Image& picture);

// Pixels the game's HUD text style draws for `text` centred on x with its top at y: the box
// (HUD_RGB) and the white letters, rendered by the game's own GDI subset.
struct TextPixels {
    std::vector<std::pair<int, int>> points;
    std::vector<std::uint32_t> colours;
    int left = 0, right = 0, top = 0, bottom = 0;  // bounding box, inclusive
};
TextPixels hudText(const std::string& text, int centreX, int top);
// Share of the text's pixels inside the picture that the picture shows as expected.
Overlap compareText(const Image& picture, const TextPixels& text);
std::string scoreLine(int score);  // "Your Point  :          0"

// --- Sound ---------------------------------------------------------------------------------

inline constexpr int DEVICE_RATE = 44100;  // the disk file: S16 stereo at this rate, as mixed

struct Wave {
    int channels = 0;
    int rate = 0;
    std::vector<std::int16_t> samples;  // interleaved
    std::size_t frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};
const Wave& sound(const std::string& name);  // one of the game's sounds, from the assets folder

class AudioCapture {
public:
    explicit AudioCapture(const std::string& path);  // reads what the game has written so far
    std::size_t frames() const { return samples_.size() / 2; }
    // Every frame at which the sound starts, checked over its first `checkFrames` frames (all
    // of it when 0). A rate below the device's shows every source frame at every step-th frame.
    std::vector<std::size_t> starts(const Wave& wave, std::size_t checkFrames = 512) const;
    // Whether the whole sound was played from `start` on, uncut.
    bool playedWhole(const Wave& wave, std::size_t start) const;
    std::size_t loudFrames(std::size_t from, std::size_t to) const;  // frames that are not silent
    static double seconds(std::size_t frames) { return static_cast<double>(frames) / DEVICE_RATE; }

private:
    bool matches(const Wave& wave, std::size_t start, std::size_t count) const;
    std::vector<std::int16_t> samples_;
};

// --- Processes and the X server ------------------------------------------------------------

struct Environment {
    std::vector<std::pair<std::string, std::optional<std::string>>> changes;  // nullopt: unset
    Environment& set(const std::string& name, const std::string& value);
    Environment& unset(const std::string& name);
};

// Our own environment with the changes made, as NAME=VALUE strings for a new process.
std::vector<std::string> environmentWith(const Environment& env);
// The strings as the null-ended array of pointers that exec takes; valid while they live.
std::vector<char*> pointers(std::vector<std::string>& strings);

struct Outcome {
    int status = -1;  // exit code; 128 + signal when killed; -1 on timeout
    std::string out;
    std::string err;
    std::chrono::duration<double> took{};
};

// Runs a program (looked up on PATH) to its end, killed after `timeout`.
Outcome run(const std::vector<std::string>& argv, const Environment& env = {}, milliseconds timeout = seconds(20));
// Fails loudly when one of the tools (with the Debian packages that bring them) is not installed.
void requireTools(const std::vector<std::pair<std::string, std::string>>& tools);
void requireTools();  // those of the X server and its clients: Xvfb, xdotool, import, xwininfo
// Waits until `done` holds, asking every `interval`; false when `timeout` passed first.
bool waitFor(const std::function<bool()>& done, milliseconds timeout, milliseconds interval = milliseconds(10));
void pause(milliseconds time);

// A temporary folder of one test, removed at the end.
class WorkDir {
public:
    WorkDir();
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A program left running beside the test (a window manager, a compositor) in a process group
// of its own, its output going to `logPath`; ended, with all it started, with this object.
class Background {
public:
    Background(const std::vector<std::string>& argv, const Environment& env, const std::string& logPath);
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    bool running() const;  // false once it has ended by itself

private:
    pid_t pid_ = 0;
};

struct GameWindow {
    unsigned long id = 0;
    pid_t pid = 0;
};

class XServer {
public:
    // extraArgs such as {"-ardelay", "200", "-arinterval", "30"} for key auto-repeat.
    explicit XServer(const WorkDir& dir, std::vector<std::string> extraArgs = {});
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }
    Environment environment() const;  // DISPLAY set to this server
    Outcome client(const std::vector<std::string>& argv) const;  // an X client run against it

    // Windows whose name is exactly `name`; pid 0 for any process.
    std::vector<unsigned long> windows(const std::string& name, pid_t pid, bool visibleOnly) const;
    std::vector<GameWindow> visibleGameWindows() const;  // every visible "Vorlapine" window
    pid_t windowPid(unsigned long window) const;
    std::pair<int, int> clientSize(unsigned long window) const;

    void keyDown(const std::string& key) const;
    void keyUp(const std::string& key) const;
    void tap(const std::string& key) const;  // press and release
    Image screenshot(unsigned long window) const;
    void closeWindow(unsigned long window) const;  // as the close button does

private:
    pid_t pid_ = 0;
    std::string display_;
};

struct Ended {
    bool exited = false;  // else killed by a signal
    int code = 0;         // exit code or signal
};

// The game started under the reaper on the server's display, SDL_VIDEODRIVER unset, its sound
// going to a disk-audio file in the work folder (a relaunched instance inherits all of it and
// starts the file anew).
class Game {
public:
    struct Options {
        std::vector<std::string> args;
        std::string executable;  // the built game when empty
        Environment environment = {};  // changes made after the usual ones (DISPLAY, the sound file)
    };
    Game(const XServer& server, const WorkDir& dir, Options options);
    Game(const XServer& server, const WorkDir& dir) : Game(server, dir, Options{}) {}
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    pid_t pid() const { return pid_; }  // the first instance
    // The visible game window of `pid` (the first instance by default); throws after the timeout.
    unsigned long waitForWindow(milliseconds timeout = seconds(15), pid_t pid = 0) const;
    std::map<pid_t, Ended> ended() const;  // every instance that has ended so far
    std::optional<Ended> waitForEnd(pid_t pid, milliseconds timeout) const;
    // Waits until no instance is left, killing what is left after the timeout; true if none had to be.
    bool waitForAll(milliseconds timeout);
    AudioCapture audio() const { return AudioCapture(audioPath_); }
    std::string log() const;  // what the instances wrote to stdout and stderr

private:
    const XServer* server_;
    pid_t reaper_ = 0;
    pid_t pid_ = 0;
    bool reaped_ = false;
    std::string reportPath_;
    std::string audioPath_;
    std::string logPath_;
};

// The path of the built game.
std::string gamePath();

}  // namespace e2e
