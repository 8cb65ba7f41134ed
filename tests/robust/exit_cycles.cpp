// vorlapine-exit-cycles CYCLES GAME AT-BOSS-GAME
// Starts and ends the game CYCLES times on one private X server while its timed actions are
// alive, with the sound really playing (SDL's disk audio driver mixes in real time):
//   asleep     the game closed early in play: the pose reset and the enemies' start delays asleep
//   shooting   the fire held for a few seconds: shots, hits, enemies coming back, the hit sound
//   boss       the game started at the boss (AT-BOSS-GAME), shooting it: the arrival sound, the
//              arrival and mute actions, the rage cycle, the wander, a boss flash per hit
//   rage       the same, ended within a quarter second of the first rage window, whose sound
//              is started from the rage cycle's own thread while the game exits
// ended in turn by the close button, SIGTERM and Alt+F4. Every cycle must end within 10 s with
// exit code 0 and nothing on stderr that tells of a fault (a sanitizer's report, say).
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

#include "player_bot.h"

namespace {

using namespace robust;
using e2e::pause;

enum class Scene { asleep, shooting, boss, rage };
enum class Ending { closeButton, sigterm, altF4 };

const char* nameOf(Scene scene)
{
    switch (scene) {
    case Scene::asleep: return "asleep";
    case Scene::shooting: return "shooting";
    case Scene::boss: return "boss";
    case Scene::rage: return "rage";
    }
    return "?";
}

const char* nameOf(Ending ending)
{
    switch (ending) {
    case Ending::closeButton: return "close button";
    case Ending::sigterm: return "SIGTERM";
    case Ending::altF4: return "Alt+F4";
    }
    return "?";
}

// The same moments in every run: a small generator seeded by the cycle's number.
double moment(int cycle, double from, double to)
{
    std::uint32_t state = 2166136261u ^ static_cast<std::uint32_t>(cycle) * 16777619u;
    for (int i = 0; i < 4; ++i) state = state * 1664525u + 1013904223u;
    return from + (to - from) * static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
}

struct Result {
    bool ok = false;
    std::string line;
};

Result runCycle(const e2e::XServer& x, int cycle, const std::string& game, const std::string& bossGame)
{
    const auto scene = static_cast<Scene>(cycle % 4);
    const auto ending = static_cast<Ending>((cycle / 4) % 3);
    const bool atBoss = scene == Scene::boss || scene == Scene::rage;
    double lifetime = 0;
    switch (scene) {
    case Scene::asleep: lifetime = moment(cycle, 0.2, 1.0); break;
    case Scene::shooting: lifetime = moment(cycle, 1.5, 3.5); break;
    case Scene::boss: lifetime = moment(cycle, 0.2, 8.0); break;
    // The first rage window opens 5 s after the boss phase began, in the first frame.
    case Scene::rage: lifetime = moment(cycle, 4.75, 5.25); break;
    }

    char head[160];
    std::snprintf(head, sizeof head, "cycle %3d %-8s %-12s %5.2f s in", cycle, nameOf(scene), nameOf(ending), lifetime);
    Result result;
    e2e::WorkDir dir;
    e2e::Game instance(x, dir, {{}, atBoss ? bossGame : game});
    const unsigned long window = instance.waitForWindow();
    const auto shown = Clock::now();
    const auto until = shown + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(lifetime));
    long threads = -1;
    {
        PlayerBot bot(x, window);
        if (scene != Scene::asleep) bot.holdFire(true);
        if (atBoss) {
            // Down into the rows where the shots meet the boss, blind: the enemies wait beyond
            // the right edge until the first rage window.
            x.keyDown("Down");
            pause(std::min(milliseconds(900), std::chrono::duration_cast<milliseconds>(until - Clock::now())));
            x.keyUp("Down");
            // The arrow's press ended the space bar's auto-repeat.
            x.keyUp("space");
            x.keyDown("space");
        }
        std::this_thread::sleep_until(until);
        if (const auto status = processStatus(instance.pid())) threads = status->threads;
        switch (ending) {
        case Ending::closeButton: x.closeWindow(window); break;
        case Ending::sigterm: kill(instance.pid(), SIGTERM); break;
        case Ending::altF4: x.tap("alt+F4"); break;
        }
    }
    const auto closed = Clock::now();
    const auto ended = instance.waitForEnd(instance.pid(), seconds(10));
    const double took = std::chrono::duration<double>(Clock::now() - closed).count();
    const bool alone = instance.waitForAll(seconds(5));
    const std::string fault = faultReport(instance.log());

    char tail[200];
    if (!ended) {
        std::snprintf(tail, sizeof tail, ", %ld threads: HANGS, still running 10 s after the close", threads);
    } else if (!ended->exited) {
        std::snprintf(tail, sizeof tail, ", %ld threads: KILLED by signal %d", threads, ended->code);
    } else {
        std::snprintf(tail, sizeof tail, ", %ld threads: exit code %d after %.2f s", threads, ended->code, took);
    }
    result.line = std::string(head) + tail;
    if (!fault.empty()) result.line += "; stderr: " + fault;
    if (!alone) result.line += "; processes were left";
    result.ok = ended && ended->exited && ended->code == 0 && fault.empty() && alone;
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s CYCLES GAME AT-BOSS-GAME\n", argv[0]);
        return 2;
    }
    const int cycles = std::stoi(argv[1]);
    // Leaks in the system's libraries are not ours to judge here, and the process ends with
    // timed actions running: only errors count.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
    int failed = 0;
    try {
        e2e::requireTools();
        e2e::WorkDir dir;
        e2e::XServer x(dir, {"-ardelay", "200", "-arinterval", "30"});
        for (int cycle = 0; cycle < cycles; ++cycle) {
            Result result;
            try {
                result = runCycle(x, cycle, argv[2], argv[3]);
            } catch (const std::exception& e) {
                result = {false, "cycle " + std::to_string(cycle) + ": " + e.what()};
            }
            std::printf("%s %s\n", result.ok ? "ok  " : "FAIL", result.line.c_str());
            std::fflush(stdout);
            failed += result.ok ? 0 : 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exit cycles: %s\n", e.what());
        return 1;
    }
    std::printf("exit cycles: %d of %d ended cleanly\n", cycles - failed, cycles);
    return failed == 0 ? 0 : 1;
}
