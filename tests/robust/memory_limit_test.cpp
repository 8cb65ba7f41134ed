// The game under address-space limits, from the least its libraries load in up to 64 MB. Every
// run either plays, its window showing a picture that is not black and changes, or ends within a
// bound with exit code 1 and one line that says memory ran out; never by a signal, and never busy
// while it waits for memory.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace e2e {
namespace {

constexpr long KIB = 1024;
constexpr long HIGHEST_KIB = 64 * 1024;
// Starting, waiting 2 s for a frame that never comes and saying so takes about 2.5 s.
constexpr auto END_BOUND = seconds(10);
// The game at its pace takes about 5 % of a core; memory retried without end would take it all.
constexpr double CPU_BOUND = 0.3;
constexpr int WORKERS = 8;

// The game started under `limitKib` of address space (a shell sets it before exec).
Launch limited(long limitKib, const Environment& env, const std::string& log)
{
    return Launch{{"sh", "-c", "ulimit -v " + std::to_string(limitKib) + " && exec \"$0\"", gamePath()}, env, log};
}

// Whether the game's libraries load under the limit: with no display the game ends at once, and
// the loader's failures end it with 127, a code the game itself never gives.
bool loads(const WorkDir& dir, long limitKib)
{
    Environment env;
    env.unset("DISPLAY").unset("WAYLAND_DISPLAY").unset("SDL_VIDEODRIVER");
    Process game(limited(limitKib, env, dir.file("load.log")));
    const auto ended = game.waitForEnd(seconds(10));
    return !ended || !ended->exited || ended->code != 127;
}

// The least limit, to 64 KiB, under which the libraries load.
long loaderMinimumKib(const WorkDir& dir)
{
    long fails = 1024;
    long works = HIGHEST_KIB;
    if (!loads(dir, works)) throw std::runtime_error("the game does not load under 64 MB");
    while (works - fails > 64) {
        const long middle = (fails + works) / 2;
        (loads(dir, middle) ? works : fails) = middle;
    }
    return works;
}

// The limits to try: the start's failure points lie in the first few MB above the loader's
// minimum, and again one thread stack higher, where the display's first connection got the
// thread it tries first; finely there, coarsely elsewhere.
std::vector<long> limitsToTry(long lowestKib)
{
    rlimit stack{};
    const long stackKib = getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY
                              ? static_cast<long>(stack.rlim_cur / KIB)
                              : 8192;
    const auto fine = [&](long kib) {
        return (kib - lowestKib) < 4 * KIB || (kib - lowestKib - stackKib >= 0 && kib - lowestKib - stackKib < 5 * KIB);
    };
    std::vector<long> limits;
    for (long kib = lowestKib; kib <= HIGHEST_KIB; kib += fine(kib) ? 128 : 512) limits.push_back(kib);
    return limits;
}

struct LimitRun {
    long limitKib = 0;
    std::string outcome;  // "plays", "ends": what it did
    std::string fault;    // empty when it did what it must
};

bool blackPicture(const Image& picture)
{
    return std::all_of(picture.pixels.begin(), picture.pixels.end(), [](std::uint32_t p) { return p == 0; });
}

// What is wrong with how the game ended; empty when nothing is.
std::string checkEnd(const Ended& ended, const std::string& output)
{
    if (!ended.exited) return describe(ended) + "; output: " + output;
    if (ended.code != 1) return describe(ended) + "; output: " + output;
    const auto breaks = std::count(output.begin(), output.end(), '\n');
    // "out of memory", or the display's "not enough memory to connect".
    if (breaks != 1 || output.back() != '\n' || output.rfind("vorlapine: ", 0) != 0 ||
        output.find(" memory") == std::string::npos)
        return "not one line saying memory ran out: \"" + output + "\"";
    return {};
}

// A picture that is not black, and then another that differs from it, within the timeout.
std::string checkPlays(const XServer& x, unsigned long window, const Process& game)
{
    const auto deadline = Clock::now() + seconds(10);
    std::optional<Image> first;
    while (Clock::now() < deadline && game.running()) {
        Image shot;
        try {
            shot = x.screenshot(window);
        } catch (const std::exception&) {
            pause(milliseconds(50));  // the window went with the game
            continue;
        }
        if (!first && !blackPicture(shot)) {
            first = shot;
        } else if (first && shot.pixels != first->pixels) {
            return {};
        }
        pause(milliseconds(50));
    }
    if (!game.running()) return "ended";
    return first ? "the picture never changed" : "the window stayed black";
}

LimitRun runUnder(const XServer& x, const WorkDir& dir, long limitKib)
{
    LimitRun run{limitKib, "", ""};
    Environment env = x.environment();
    env.unset("SDL_VIDEODRIVER").unset("WAYLAND_DISPLAY").set("SDL_AUDIODRIVER", "dummy");
    const std::string log = dir.file("game-" + std::to_string(limitKib) + ".log");
    Process game(limited(limitKib, env, log));
    const auto started = Clock::now();
    unsigned long window = 0;
    waitFor(
        [&] {
            if (!game.running()) return true;
            const auto found = x.windows("Vorlapine", game.pid(), true);
            if (!found.empty()) window = found.front();
            return window != 0;
        },
        END_BOUND, milliseconds(20));
    if (window != 0 && game.running()) {
        // Busy or not, over a second in which it plays or waits for memory.
        const auto before = procStat(game.pid());
        pause(seconds(1));
        const auto after = procStat(game.pid());
        if (before && after && after->cpuSeconds - before->cpuSeconds > CPU_BOUND) {
            run.fault = "busy: " + std::to_string(after->cpuSeconds - before->cpuSeconds) + " s of CPU in 1 s";
        }
        const std::string plays = checkPlays(x, window, game);
        if (plays.empty()) {
            run.outcome = "plays";
            return run;
        }
        if (plays != "ended") {
            run.fault += (run.fault.empty() ? "" : "; ") + plays;
            return run;
        }
    }
    const auto ended = game.waitForEnd(std::chrono::duration_cast<milliseconds>(started + END_BOUND - Clock::now()));
    run.outcome = "ends";
    if (!ended) {
        run.fault += (run.fault.empty() ? "" : "; ") + std::string("neither plays nor ends within ") +
                     std::to_string(END_BOUND.count()) + " s";
        return run;
    }
    const std::string end = checkEnd(*ended, game.output());
    if (!end.empty()) run.fault += (run.fault.empty() ? "" : "; ") + end;
    return run;
}

TEST(MemoryLimit, EveryLimitPlaysOrEndsWithOneLine)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve terabytes of address space";
#endif
    requireXTools();
    WorkDir dir;
    const long lowest = loaderMinimumKib(dir);
    const std::vector<long> limits = limitsToTry(lowest);

    std::vector<LimitRun> runs(limits.size());
    std::atomic<std::size_t> next{0};
    std::mutex failure;
    std::string trouble;
    std::vector<std::thread> workers;
    for (int w = 0; w < WORKERS; ++w) {
        workers.emplace_back([&] {
            try {
                WorkDir own;
                XServer x(own);
                for (std::size_t i = next++; i < limits.size(); i = next++) runs[i] = runUnder(x, own, limits[i]);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> guard(failure);
                trouble = e.what();
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    ASSERT_EQ(trouble, "");

    std::size_t played = 0;
    std::size_t ended = 0;
    for (const LimitRun& run : runs) {
        EXPECT_EQ(run.fault, "") << "under ulimit -v " << run.limitKib << " (loader's minimum " << lowest << ")";
        (run.outcome == "plays" ? played : ended) += 1;
    }
    // The range reaches from limits the game cannot play under to limits it plays under.
    EXPECT_GT(played, 0u);
    EXPECT_GT(ended, 0u);
    std::cout << limits.size() << " limits from " << lowest << " KiB: " << played << " played, " << ended
              << " ended out of memory\n";
}

}  // namespace
}  // namespace e2e
