// vorlapine-soak MINUTES SAMPLES-FILE
// The real game on a private X server for MINUTES with a scripted player: fire held, up and
// down in the rows where nothing can touch it, exactly 1000 points by counted shots, then the
// boss phase to the end, shooting the boss. Once a second it notes the game's resident memory,
// its thread count and its live GDI objects (the game is linked with a reporter of them that
// writes to the file VORLAPINE_GDI_REPORT names). At the end the window is closed as a window
// manager does. It fails unless all three stay flat after warming up and the game exits with
// code 0.
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "frame_watcher.h"
#include "player_bot.h"

namespace {

using namespace robust;
using e2e::pause;

// After this long in a phase its memory and threads count as warmed up.
constexpr auto WARM_UP = seconds(60);
// The allowances: memory may wander a little (the heap, the X connection), the thread count
// follows the timed actions asleep at the moment, GDI objects between frames do not change.
constexpr long RSS_GROWTH_KB = 2048;  // last minute's mean against the first minute's
constexpr long RSS_SPREAD_KB = 8192;  // highest against lowest, after warming up
constexpr long THREAD_GROWTH = 4;     // last minute's highest against the first minute's
constexpr long THREAD_CEILING = 64;
// Frames seen in any second after warming up: the sky moves 20 times a second.
constexpr int MIN_FRAMES_A_SECOND = 10;

struct Sample {
    double at;  // seconds since the window showed
    long rssKb;
    long threads;
    long gdiObjects;  // -1 until the first report
    int score;
    bool boss;
    double cpuPercent;  // of one core, over the second before
    int frames;         // frames seen in the second before
};

std::mutex samplesLock;
std::vector<Sample> samples;
std::atomic<int> shownScore{0};
std::atomic<bool> inBossPhase{false};

long lastReport(const std::string& path)
{
    std::ifstream in(path);
    long value = -1;
    long line = 0;
    while (in >> line) value = line;
    return value;
}

void sampleEverySecond(pid_t pid, std::string gdiPath, const FrameWatcher* watcher, Clock::time_point start,
                       std::atomic<bool>* stop)
{
    double cpuBefore = e2e::procStat(pid).value_or(e2e::ProcStat{}).cpuSeconds;
    for (auto next = start + seconds(1); !stop->load(); next += seconds(1)) {
        std::this_thread::sleep_until(next);
        const auto status = e2e::procStatus(pid);
        const auto stat = e2e::procStat(pid);
        if (!status || !stat) return;
        const double cpu = stat->cpuSeconds;
        const auto frames = watcher->frames();
        const int lastSecond = static_cast<int>(
            std::count_if(frames.begin(), frames.end(), [&](auto t) { return t >= next - seconds(1) && t < next; }));
        const Sample sample{std::chrono::duration<double>(Clock::now() - start).count(),
                            status->rssKb,
                            status->threads,
                            lastReport(gdiPath),
                            shownScore.load(),
                            inBossPhase.load(),
                            100 * (cpu - cpuBefore),
                            lastSecond};
        cpuBefore = cpu;
        std::lock_guard<std::mutex> guard(samplesLock);
        samples.push_back(sample);
    }
}

// The score line, read among the scores from `from` on.
std::optional<int> score(const PlayerBot& bot, int from, int span = 600)
{
    for (int tries = 0; tries < 20; ++tries) {
        if (const auto read = e2e::readScore(bot.shot(), from, from + span)) {
            shownScore = *read;
            return read;
        }
    }
    return std::nullopt;
}

// Shoots from the lowest safe row with the fire held, sweeping up and down now and then,
// until the score nears 1000; then counts its shots: every shot hits at most one enemy (one
// enemy flies along that row), so `missing / 10` shots can never pass 1000. Returns whether
// the boss phase began (1000 turns into 1010 at once), false if the time ran out.
bool reachBoss(PlayerBot& bot, Clock::time_point end)
{
    constexpr int HELD_UNTIL = 700;  // leaves room for the 20 shots that may still be flying
    int points = 0;
    bot.holdFire(true);
    auto sweepAt = Clock::now() + seconds(5);
    while (points < HELD_UNTIL) {
        if (Clock::now() > end) return false;
        if (Clock::now() > sweepAt) {
            bot.moveToY(SWEEP_TOP);
            pause(milliseconds(300));
            bot.moveToY(SCORING_ROW);
            sweepAt = Clock::now() + seconds(5);
        }
        if (const auto read = score(bot, points)) points = *read;
        pause(milliseconds(200));
    }
    bot.holdFire(false);
    while (points != 1010) {
        if (Clock::now() > end) return false;
        // Quiet once the score has not moved for a while: every shot has hit or flown off.
        auto changed = Clock::now();
        while (Clock::now() - changed < milliseconds(1500)) {
            const auto read = score(bot, points, 1010 - points);
            if (!read) throw std::runtime_error("the score line cannot be read above " + std::to_string(points));
            if (*read != points) {
                points = *read;
                changed = Clock::now();
            }
            if (points == 1010) return true;
            pause(milliseconds(100));
        }
        if (points > 1000)
            throw std::runtime_error("the score passed 1000 without the boss: " + std::to_string(points));
        for (int shots = (1000 - points) / 10; shots > 0; --shots) {
            bot.tapFire();
            pause(milliseconds(30));
        }
    }
    return true;
}

// The boss phase: far left, out of the boss's reach, the fire held, sweeping the safe rows,
// where the shots meet the boss whenever it wanders into them.
void fightBoss(PlayerBot& bot, Clock::time_point end)
{
    bot.moveToX(FAR_LEFT);
    bot.holdFire(true);
    bool up = true;
    while (Clock::now() < end) {
        bot.moveToY(up ? SWEEP_TOP : SWEEP_BOTTOM);
        up = !up;
        for (auto rest = Clock::now() + seconds(3); Clock::now() < rest && Clock::now() < end;) {
            if (const auto read = score(bot, shownScore.load(), 2000)) shownScore = *read;
            pause(milliseconds(500));
        }
    }
}

double mean(const std::vector<long>& values)
{
    return values.empty() ? 0.0
                          : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

struct Verdict {
    bool flat = true;
    std::vector<std::string> lines;
    void check(bool holds, const std::string& what)
    {
        lines.push_back(std::string(holds ? "  ok    " : "  FAIL  ") + what);
        flat = flat && holds;
    }
};

std::string kb(double value) { return std::to_string(static_cast<long>(value)) + " kB"; }

Verdict judge(const std::vector<Sample>& all, double bossAt)
{
    Verdict verdict;
    const double warm = (bossAt >= 0 ? bossAt : 0.0) + std::chrono::duration<double>(WARM_UP).count();
    std::vector<Sample> settled;
    for (const Sample& s : all)
        if (s.at >= warm) settled.push_back(s);
    if (settled.size() < 120) {
        verdict.check(false,
                      "at least two minutes of samples after warming up (have " + std::to_string(settled.size()) + ")");
        return verdict;
    }
    auto column = [](const std::vector<Sample>& from, std::size_t first, std::size_t count, long Sample::*field) {
        std::vector<long> values;
        for (std::size_t i = first; i < first + count && i < from.size(); ++i) values.push_back(from[i].*field);
        return values;
    };
    const std::size_t n = settled.size();
    const auto rssFirst = column(settled, 0, 60, &Sample::rssKb);
    const auto rssLast = column(settled, n - 60, 60, &Sample::rssKb);
    const auto rssAll = column(settled, 0, n, &Sample::rssKb);
    const auto threadsFirst = column(settled, 0, 60, &Sample::threads);
    const auto threadsLast = column(settled, n - 60, 60, &Sample::threads);
    const auto threadsAll = column(settled, 0, n, &Sample::threads);
    const auto gdiAll = column(all, 0, all.size(), &Sample::gdiObjects);

    const double growth = mean(rssLast) - mean(rssFirst);
    const long spread =
        *std::max_element(rssAll.begin(), rssAll.end()) - *std::min_element(rssAll.begin(), rssAll.end());
    verdict.check(growth <= RSS_GROWTH_KB, "resident memory: first minute " + kb(mean(rssFirst)) + ", last minute " +
                                               kb(mean(rssLast)) + " (growth at most " + kb(RSS_GROWTH_KB) + ")");
    verdict.check(spread <= RSS_SPREAD_KB, "resident memory: " + kb(*std::min_element(rssAll.begin(), rssAll.end())) +
                                               " to " + kb(*std::max_element(rssAll.begin(), rssAll.end())) +
                                               " (spread at most " + kb(RSS_SPREAD_KB) + ")");
    const long firstMax = *std::max_element(threadsFirst.begin(), threadsFirst.end());
    const long lastMax = *std::max_element(threadsLast.begin(), threadsLast.end());
    const long allMax = *std::max_element(threadsAll.begin(), threadsAll.end());
    char threadsLine[200];
    std::snprintf(
        threadsLine, sizeof threadsLine,
        "threads: first minute mean %.1f, highest %ld; last minute mean %.1f, highest %ld; highest of all %ld",
        mean(threadsFirst), firstMax, mean(threadsLast), lastMax, allMax);
    verdict.check(lastMax <= firstMax + THREAD_GROWTH && allMax <= THREAD_CEILING, threadsLine);
    // The pace: the sky scrolls 20 times a second; a second without a frame is a stall.
    std::vector<int> fps;
    std::vector<double> cpu;
    for (const Sample& s : settled) {
        fps.push_back(s.frames);
        cpu.push_back(s.cpuPercent);
    }
    std::sort(fps.begin(), fps.end());
    std::sort(cpu.begin(), cpu.end());
    char paceLine[200];
    std::snprintf(paceLine, sizeof paceLine,
                  "frames a second seen: lowest %d, median %d, highest %d; CPU of one core: lowest %.0f%%, median "
                  "%.0f%%, highest %.0f%%",
                  fps.front(), fps[fps.size() / 2], fps.back(), cpu.front(), cpu[cpu.size() / 2], cpu.back());
    verdict.check(fps.front() >= MIN_FRAMES_A_SECOND, paceLine);
    std::vector<long> reports;
    for (const long g : gdiAll)
        if (g >= 0) reports.push_back(g);
    const bool constant =
        !reports.empty() && std::all_of(reports.begin(), reports.end(), [&](long g) { return g == reports.front(); });
    verdict.check(constant && reports.size() + 5 >= all.size(),
                  "live GDI objects between frames: " +
                      (reports.empty() ? std::string("never reported")
                                       : std::to_string(reports.front()) + " in " + std::to_string(reports.size()) +
                                             " of " + std::to_string(all.size()) + " samples, " +
                                             (constant ? "never another count" : "NOT constant")));
    return verdict;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MINUTES SAMPLES-FILE\n", argv[0]);
        return 2;
    }
    const double minutes = std::stod(argv[1]);
    const std::string samplesPath = argv[2];
    try {
        e2e::requireXTools();
        e2e::WorkDir dir;
        const std::string gdiPath = dir.file("gdi.txt");
        setenv("VORLAPINE_GDI_REPORT", gdiPath.c_str(), 1);
        // Space repeats every 30 ms while held, about as fast as the controls tick.
        e2e::XServer x(dir, {"-ardelay", "200", "-arinterval", "30"});
        e2e::Game game(x, dir, {{}, SOAK_GAME});
        const unsigned long window = game.waitForWindow();
        const auto start = Clock::now();
        const auto end =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(minutes * 60));
        std::atomic<bool> stop{false};
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // the watcher's grab after the end
        const FrameWatcher watcher(x.display(), window);
        std::thread sampler(sampleEverySecond, game.pid(), gdiPath, &watcher, start, &stop);

        double bossAt = -1;
        std::string failure;
        PlayerBot bot(x, window);
        try {
            // No enemy can reach the player's front in the first three seconds: time enough to
            // cross every row down to the safe ones.
            bot.moveToY(SCORING_ROW);
            if (reachBoss(bot, end)) {
                inBossPhase = true;
                bossAt = std::chrono::duration<double>(Clock::now() - start).count();
                std::printf("soak: the boss phase began after %.0f s\n", bossAt);
                std::fflush(stdout);
                fightBoss(bot, end);
            } else {
                std::printf("soak: the boss phase was not reached in the time given\n");
            }
        } catch (const std::exception& e) {
            failure = std::string(e.what()) + "; the player was last seen at " + bot.trail();
        }

        x.closeWindow(window);
        const auto ended = game.waitForEnd(game.pid(), seconds(10));
        stop = true;
        sampler.join();
        game.waitForAll(seconds(5));

        std::vector<Sample> all;
        {
            std::lock_guard<std::mutex> guard(samplesLock);
            all = samples;
        }
        std::ofstream out(samplesPath);
        out << "seconds\trss_kb\tthreads\tgdi_objects\tscore\tboss\tcpu_percent\tframes\n";
        for (const Sample& s : all)
            out << s.at << '\t' << s.rssKb << '\t' << s.threads << '\t' << s.gdiObjects << '\t' << s.score << '\t'
                << (s.boss ? 1 : 0) << '\t' << s.cpuPercent << '\t' << s.frames << '\n';

        Verdict verdict = judge(all, bossAt);
        verdict.check(failure.empty(),
                      failure.empty() ? "the scripted player played to the end" : "the player: " + failure);
        const std::string fault = robust::faultReport(game.log());
        verdict.check(fault.empty(), fault.empty() ? "nothing on the game's stderr that tells of a fault"
                                                   : "the game wrote: " + fault);
        verdict.check(ended && ended->exited && ended->code == 0,
                      !ended ? "the game did not end within 10 s of the close"
                             : "the game ended with " + std::string(ended->exited ? "exit code " : "signal ") +
                                   std::to_string(ended->code));
        std::printf("soak: %.1f minutes, %zu samples, final score %d; samples in %s\n", minutes, all.size(),
                    shownScore.load(), samplesPath.c_str());
        for (const std::string& line : verdict.lines) std::printf("%s\n", line.c_str());
        return verdict.flat ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soak: %s\n", e.what());
        return 1;
    }
}
