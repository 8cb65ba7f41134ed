// vorlapine-exit-cycles CYCLES GAME AT-BOSS-GAME
// Starts and ends the game CYCLES times on one private X server while its timed actions are
// alive, with the sound really playing (SDL's disk audio driver mixes in real time):
//   asleep     the game closed early in play: the pose reset and the enemies' start delays asleep
//   shooting   the fire held for a few seconds: shots, hits, enemies coming back, the hit sound
//   boss       the game started at the boss (AT-BOSS-GAME), shooting it: the arrival sound, the
//              arrival and mute actions, the rage cycle, the wander, a boss flash per hit
//   rage       the same, ended within a quarter second of the first rage window, whose sound
//              is started from the rage cycle's own thread while the game exits
//   relaunch   Enter after a game over, and the new instance ended at a moment of its start,
//              on an X server of its own
// ended in turn by the close button, SIGTERM, Alt+F4 and SIGINT. Every cycle must end within
// 10 s with exit code 0 and nothing on stderr that tells of a fault (a sanitizer's report,
// say); a relaunched instance ended by a signal before its windows exist dies of that signal.
// Two more scenes have endings of their own, each on an X server of its own:
//   server dies      the X server killed under the game: exit code 1 (Xlib's fatal error)
//   window destroyed another client destroys the game window; the game plays on unseen until
//                    SIGTERM, which ends it with exit code 1 (Xlib's error on the lost window)
#include <X11/Xlib.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "game_view.h"
#include "player_bot.h"

namespace {

using namespace robust;
using e2e::pause;

enum class Scene { asleep, shooting, boss, rage, relaunch, serverDies, windowDestroyed };
constexpr int SCENES = 7;
enum class Ending { closeButton, sigterm, altF4, sigint };
constexpr int ENDINGS = 4;

const char* nameOf(Scene scene)
{
    switch (scene) {
    case Scene::asleep:
        return "asleep";
    case Scene::shooting:
        return "shooting";
    case Scene::boss:
        return "boss";
    case Scene::rage:
        return "rage";
    case Scene::relaunch:
        return "relaunch";
    case Scene::serverDies:
        return "server dies";
    case Scene::windowDestroyed:
        return "window destroyed";
    }
    return "?";
}

const char* nameOf(Ending ending)
{
    switch (ending) {
    case Ending::closeButton:
        return "close button";
    case Ending::sigterm:
        return "SIGTERM";
    case Ending::altF4:
        return "Alt+F4";
    case Ending::sigint:
        return "SIGINT";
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

void end(const e2e::XServer& x, unsigned long window, pid_t pid, Ending ending)
{
    switch (ending) {
    case Ending::closeButton:
        x.closeWindow(window);
        break;
    case Ending::sigterm:
        kill(pid, SIGTERM);
        break;
    case Ending::altF4:
        x.tap("alt+F4");
        break;
    case Ending::sigint:
        kill(pid, SIGINT);
        break;
    }
}

std::string outcome(const std::optional<e2e::Ended>& ended, double took)
{
    char text[96];
    if (!ended) {
        std::snprintf(text, sizeof text, "HANGS, still running 10 s after the end");
    } else if (!ended->exited) {
        std::snprintf(text, sizeof text, "killed by signal %d after %.2f s", ended->code, took);
    } else {
        std::snprintf(text, sizeof text, "exit code %d after %.2f s", ended->code, took);
    }
    return text;
}

bool exitedWith(const std::optional<e2e::Ended>& ended, int code)
{
    return ended && ended->exited && ended->code == code;
}

// The game lost after a game over, Enter pressed, and the new instance ended `lifetime` later,
// wherever it is in its start: the old one must end with 0, the new one with 0, or of the signal
// itself when that came before its windows.
Result runRelaunch(int cycle, double lifetime, Ending ending, const std::string& game, const std::string& head)
{
    e2e::Scene s({}, {{}, game});
    const pid_t old = s.game.pid();
    const pid_t reaper = e2e::procStat(old).value_or(e2e::ProcStat{}).parent;
    e2e::reachGameOver(s);
    s.x.tap("Return");
    const auto pressed = Clock::now();
    pid_t fresh = 0;
    e2e::waitFor(
        [&] {
            for (pid_t child : e2e::childrenOf(old)) fresh = child;
            for (pid_t child : e2e::childrenOf(reaper)) {
                if (child != old) fresh = child;
            }
            return fresh != 0;
        },
        seconds(10), milliseconds(1));
    Result result;
    if (fresh == 0) {
        result.line = head + ": no new instance was started";
        return result;
    }
    std::this_thread::sleep_until(pressed +
                                  std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(lifetime)));
    // The window buttons need the window; a signal goes at once.
    unsigned long window = 0;
    if (ending == Ending::closeButton || ending == Ending::altF4) window = s.game.waitForWindow(seconds(15), fresh);
    const auto sent = Clock::now();
    end(s.x, window, fresh, ending);
    const auto freshEnd = s.game.waitForEnd(fresh, seconds(10));
    const double took = std::chrono::duration<double>(Clock::now() - sent).count();
    const auto oldEnd = s.game.waitForEnd(old, seconds(1));
    const bool alone = s.game.waitForAll(seconds(5));
    const std::string fault = faultReport(s.game.log());
    const int signal = ending == Ending::sigterm ? SIGTERM : ending == Ending::sigint ? SIGINT : 0;
    const bool freshOk =
        exitedWith(freshEnd, 0) || (signal != 0 && freshEnd && !freshEnd->exited && freshEnd->code == signal);
    result.line = head + ": old instance " + outcome(oldEnd, 0) + "; new one " + outcome(freshEnd, took);
    if (!fault.empty()) result.line += "; stderr: " + fault;
    if (!alone) result.line += "; processes were left";
    result.ok = exitedWith(oldEnd, 0) && freshOk && fault.empty() && alone;
    (void)cycle;
    return result;
}

void destroyWindow(const std::string& display, unsigned long window)
{
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) throw std::runtime_error("cannot connect to " + display);
    XDestroyWindow(x, window);
    XSync(x, False);
    XCloseDisplay(x);
}

// The game's X server killed under it, or its window destroyed by another client and the game
// then sent SIGTERM: it must end within 10 s with code 1 and no fault.
Result runLostDisplay(double lifetime, bool serverDies, const std::string& game, const std::string& head)
{
    e2e::WorkDir dir;
    e2e::XServer x(dir);
    e2e::Game instance(x, dir, {{}, game});
    const unsigned long window = instance.waitForWindow();
    pause(std::chrono::duration_cast<milliseconds>(std::chrono::duration<double>(lifetime)));
    if (serverDies) {
        kill(x.pid(), SIGKILL);
    } else {
        destroyWindow(x.display(), window);
        pause(milliseconds(500));
        kill(instance.pid(), SIGTERM);
    }
    const auto sent = Clock::now();
    const auto ended = instance.waitForEnd(instance.pid(), seconds(10));
    const double took = std::chrono::duration<double>(Clock::now() - sent).count();
    const bool alone = instance.waitForAll(seconds(5));
    const std::string fault = faultReport(instance.log());
    Result result;
    result.line = head + ": " + outcome(ended, took);
    if (!fault.empty()) result.line += "; stderr: " + fault;
    if (!alone) result.line += "; processes were left";
    result.ok = exitedWith(ended, 1) && fault.empty() && alone;
    return result;
}

Result runCycle(const e2e::XServer& x, int cycle, const std::string& game, const std::string& bossGame)
{
    const auto scene = static_cast<Scene>(cycle % SCENES);
    const auto ending = static_cast<Ending>((cycle / SCENES) % ENDINGS);
    const bool atBoss = scene == Scene::boss || scene == Scene::rage;
    double lifetime = 0;
    switch (scene) {
    case Scene::asleep:
        lifetime = moment(cycle, 0.2, 1.0);
        break;
    case Scene::shooting:
        lifetime = moment(cycle, 1.5, 3.5);
        break;
    case Scene::boss:
        lifetime = moment(cycle, 0.2, 8.0);
        break;
    // The first rage window opens 5 s after the boss phase began, in the first frame.
    case Scene::rage:
        lifetime = moment(cycle, 4.75, 5.25);
        break;
    // From Enter on: the new instance anywhere from its exec to its first frames.
    case Scene::relaunch:
        lifetime = moment(cycle, 0.0, 0.6);
        break;
    case Scene::serverDies:
    case Scene::windowDestroyed:
        lifetime = moment(cycle, 0.2, 3.0);
        break;
    }

    const bool ownEnding = scene == Scene::serverDies || scene == Scene::windowDestroyed;
    char head[160];
    std::snprintf(head, sizeof head, "cycle %3d %-16s %-12s %5.2f s in", cycle, nameOf(scene),
                  ownEnding ? "" : nameOf(ending), lifetime);
    if (scene == Scene::relaunch) return runRelaunch(cycle, lifetime, ending, game, head);
    if (ownEnding) return runLostDisplay(lifetime, scene == Scene::serverDies, game, head);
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
        if (const auto status = e2e::procStatus(instance.pid())) threads = status->threads;
        end(x, window, instance.pid(), ending);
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
        e2e::requireXTools();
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
