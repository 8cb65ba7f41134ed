// Linked into the game beside its own files: when VORLAPINE_PAD_PLAY names a file, a thread of
// its own plugs SDL's virtual pad in and plays the game with it in real time, writing what it saw
// to that file, one "name value..." line each: the figure flown by the D-pad and by the stick,
// the shots fired while the south button is held and the stick and the D-pad steer, the keys
// down before and after the pad is unplugged mid-press; then, with a pad plugged in again and
// the game over, Start. The variable is taken out of the environment before main runs, so the
// instance that Start relaunches is the plain game.
//
// The World belongs to the game's thread: it is only read here, one 32-bit cell at a time.
#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "virtual_pad.h"
#include "w32.h"
#include "world.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

template <typename Cell>
Cell peek(const Cell& cell)
{
    return std::atomic_ref<Cell>(const_cast<Cell&>(cell)).load(std::memory_order_relaxed);
}

bool keyDown(int key) { return GetKeyState(key) < 0; }

void wait(milliseconds time) { std::this_thread::sleep_for(time); }

bool waitUntil(const std::function<bool()>& done, milliseconds timeout)
{
    const auto end = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > end) return false;
        wait(milliseconds(5));
    }
    return true;
}

// The new shots, counted as they come: a slot that has come alive, or that holds a shot further
// left than before (retired and fired again between two looks).
class ShotCounter {
public:
    ShotCounter() { look(); }
    // Looks once; the new shots since the last look, each at the time of this look.
    int look()
    {
        int fresh = 0;
        for (int slot = 0; slot < BULLET_SLOTS; ++slot) {
            const bool active = peek(world.bullets[slot].active) != 0;
            const std::int32_t x = peek(world.bullets[slot].x);
            if (active && (!active_[slot] || x < x_[slot])) ++fresh;
            active_[slot] = active;
            x_[slot] = x;
        }
        return fresh;
    }

private:
    bool active_[BULLET_SLOTS] = {};
    std::int32_t x_[BULLET_SLOTS] = {};
};

// The pad, once the game has it open.
bool takenByTheGame(const VirtualPad& pad)
{
    return waitUntil([&] { return pad.plugged() && SDL_GameControllerFromInstanceID(pad.id()) != nullptr; },
                     milliseconds(5000));
}

struct Report {
    std::FILE* file;
    void line(const char* name, const std::vector<long>& values)
    {
        std::fprintf(file, "%s", name);
        for (const long value : values) std::fprintf(file, " %ld", value);
        std::fprintf(file, "\n");
        std::fflush(file);
    }
    // Ends the game as a termination request does: the test then finds the fault in the report.
    [[noreturn]] void fault(const char* what)
    {
        std::fprintf(file, "fault %s\n", what);
        std::fflush(file);
        kill(getpid(), SIGTERM);
        for (;;) wait(milliseconds(1000));
    }
};

std::vector<long> position() { return {peek(world.player.x), peek(world.player.y)}; }

std::vector<long> arrowsAndFireDown() { return {keyDown(VK_SPACE), keyDown(VK_UP), keyDown(VK_RIGHT)}; }

// Fire held for holdMs while the D-pad and the stick take turns steering up and down: every shot's
// time after the press, the highest and lowest the figure flew meanwhile, and the time after the
// release of any shot that came later.
void fireWhileSteering(VirtualPad& pad, Report& report, int holdMs)
{
    constexpr int STEER_MS = 400;
    ShotCounter shots;
    std::vector<long> times;
    std::int32_t top = peek(world.player.y);
    std::int32_t bottom = top;
    const auto press = Clock::now();
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    int turn = -1;
    for (auto now = press; now - press < milliseconds(holdMs); now = Clock::now()) {
        const int elapsed = static_cast<int>(std::chrono::duration_cast<milliseconds>(now - press).count());
        if (elapsed / STEER_MS != turn) {
            turn = elapsed / STEER_MS;
            const bool dpad = turn % 2 == 0;  // D-pad up, then the stick down, and again
            pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, dpad);
            pad.stick(0, dpad ? 0 : 30000);
        }
        for (int fresh = shots.look(); fresh > 0; --fresh) times.push_back(elapsed);
        top = std::min(top, peek(world.player.y));
        bottom = std::max(bottom, peek(world.player.y));
        wait(milliseconds(1));
    }
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    pad.stick(0, 0);
    const auto release = Clock::now();
    const int held = static_cast<int>(std::chrono::duration_cast<milliseconds>(release - press).count());
    std::vector<long> after;
    for (auto now = release; now - release < milliseconds(300); now = Clock::now()) {
        const long since = std::chrono::duration_cast<milliseconds>(now - release).count();
        for (int fresh = shots.look(); fresh > 0; --fresh) after.push_back(since);
        wait(milliseconds(1));
    }
    report.line("fire_held", {held});
    report.line("fire_times", times);
    report.line("fire_after_release", after);
    report.line("fire_steered", {top, bottom});
}

void play(std::string path)
{
    Report report{std::fopen(path.c_str(), "w")};
    if (report.file == nullptr) return;
    if (!waitUntil([] { return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0 && peek(world.startTick) != 0; },
                   milliseconds(10000)))
        report.fault("the game did not start its controllers");
    wait(milliseconds(300));  // the window up and its clocks running
    VirtualPad pad;
    if (!takenByTheGame(pad)) report.fault("the game did not open the pad");

    // Flown by the D-pad, right; then by the stick, down and left at once.
    report.line("start", position());
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    wait(milliseconds(1500));
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    wait(milliseconds(100));
    report.line("dpad_right", position());
    pad.stick(-23000, 23000);
    wait(milliseconds(300));
    pad.stick(0, 0);
    wait(milliseconds(100));
    report.line("stick_down_left", position());

    fireWhileSteering(pad, report, 2500);

    // Unplugged while it holds the fire, an arrow by the D-pad and one by the stick.
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pad.stick(32767, 0);
    wait(milliseconds(300));
    report.line("held_before_unplug", arrowsAndFireDown());
    pad.unplug();
    wait(milliseconds(200));
    report.line("held_after_unplug", arrowsAndFireDown());
    ShotCounter shots;
    std::vector<long> still = position();
    long fired = 0;
    for (int look = 0; look < 500; ++look) {
        fired += shots.look();
        wait(milliseconds(1));
    }
    const std::vector<long> later = position();
    still.insert(still.end(), later.begin(), later.end());
    still.push_back(fired);
    report.line("after_unplug", still);

    // Plugged in again; flown right and up and down until an enemy ends the game.
    VirtualPad again;
    if (!takenByTheGame(again)) report.fault("the game did not open the pad plugged in again");
    const auto sweeping = Clock::now();
    for (int sweep = 0; peek(world.gameOver) == 0; ++sweep) {
        if (Clock::now() - sweeping > std::chrono::seconds(90)) report.fault("no game over after 90 s of flying");
        again.stick(20000, sweep % 2 == 0 ? -20000 : 20000);
        waitUntil([] { return peek(world.gameOver) != 0; }, milliseconds(1500));
    }
    again.stick(0, 0);
    wait(milliseconds(300));
    report.line("game_over", position());
    std::fclose(report.file);
    // Start relaunches the game; this instance ends under this thread, which touches nothing more.
    again.button(SDL_CONTROLLER_BUTTON_START, true);
    for (;;) wait(milliseconds(1000));
}

[[maybe_unused]] const bool playing = [] {
    const char* path = std::getenv("VORLAPINE_PAD_PLAY");
    if (path == nullptr || path[0] == '\0') return false;
    std::string file(path);
    unsetenv("VORLAPINE_PAD_PLAY");
    std::thread(play, file).detach();
    return true;
}();

}  // namespace
