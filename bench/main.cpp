// vorlapine-bench: whole frames of the three scenes, timed side by side in one run:
//   floor/SCENE   the copy floor (copy_floor.h)
//   frame/SCENE   our frame: frameStep, the compositor and the Win32 subset
//   sdl2/SCENE    the same frame written with SDL_LoadBMP_RW and SDL_BlitSurface
//   sdl2-kept/SCENE  the same, keeping its back surface between frames (for reference only)
//   steady/SCENE  the floor, our frame and the SDL2 frame in turn, frame by frame (steady.h)
// The last line is the summary, from the steady benchmarks: frame/floor and frame/sdl2 per scene
// as the median ratio over blocks of frames, with the lowest and highest; a scene that was not
// measured shows "n/a" and the program exits with 1.
// With --paced, the floor, our frame and the SDL2 frame are also timed 19 ms apart, as the
// game's timers space them (paced-KIND/SCENE): every such frame starts with cold caches.
// `vorlapine-bench --check [--dump=DIR]` compares the pixels of our frame and the SDL2 frame
// instead (and writes them to DIR as PPM files).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "check.h"
#include "frame_kinds.h"
#include "images.h"
#include "scenes.h"
#include "steady.h"

namespace {

using bench::FrameKind;
using bench::Scene;

constexpr double GAME_FRAMES_PER_SECOND = 53;  // the two window timers' repaints together

// Collects the median time of every benchmark while the console shows the usual table.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    explicit SummaryReporter(bool color) : ConsoleReporter(color ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                samples_[name].push_back(run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median of the repetitions; 0 when the benchmark did not run.
    double median(const std::string& name) const
    {
        if (auto found = medians_.find(name); found != medians_.end()) return found->second;
        auto found = samples_.find(name);
        if (found == samples_.end() || found->second.empty()) return 0;
        return bench::median(found->second);
    }

private:
    std::map<std::string, double> medians_;
    std::map<std::string, std::vector<double>> samples_;
};

std::string nameOf(const FrameKind& kind, const Scene& scene) { return std::string(kind.name) + "/" + scene.name; }

// Times the kind's frame in `scene`; every frame starts from the scene's positions with the
// next offset.
void registerFrame(const FrameKind& kind, const Scene& scene)
{
    const std::string name = nameOf(kind, scene);
    benchmark::RegisterBenchmark(name.c_str(),
                                 [at = &scene, draw = kind.draw](benchmark::State& state) {
                                     const Scene& scene = *at;
                                     std::uint64_t count = 0;
                                     bench::setUpScene(scene, bench::offsetOfFrame(count));
                                     for (auto _ : state) {
                                         bench::resetScene(scene, bench::offsetOfFrame(count++));
                                         draw();
                                         benchmark::ClobberMemory();
                                     }
                                     if (!bench::sceneIntact(scene)) state.SkipWithError("a frame changed the scene");
                                     state.SetItemsProcessed(state.iterations());
                                 })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
}

// Colours as the library's own reporter would choose them: --benchmark_color, else a terminal.
bool wantColor(const std::vector<char*>& args)
{
    bool color = isatty(STDOUT_FILENO) != 0;
    constexpr const char* FLAG = "--benchmark_color=";
    for (const char* arg : args) {
        if (arg == nullptr || std::strncmp(arg, FLAG, std::strlen(FLAG)) != 0) continue;
        const std::string value = arg + std::strlen(FLAG);
        if (value == "true" || value == "yes" || value == "1") color = true;
        if (value == "false" || value == "no" || value == "0") color = false;
    }
    return color;
}

// Times the kind's frame with the game's pause before each one: at its nominal 53 frames a second
// a frame comes about every 19 ms, and the pause is not timed.
void registerPaced(const FrameKind& kind, const Scene& scene)
{
    constexpr useconds_t GAME_FRAME_GAP_US = 19000;
    const std::string name = "paced-" + nameOf(kind, scene);
    benchmark::RegisterBenchmark(name.c_str(),
                                 [at = &scene, draw = kind.draw](benchmark::State& state) {
                                     const Scene& scene = *at;
                                     std::uint64_t count = 0;
                                     bench::setUpScene(scene, bench::offsetOfFrame(count));
                                     for (auto _ : state) {
                                         state.PauseTiming();
                                         usleep(GAME_FRAME_GAP_US);
                                         bench::resetScene(scene, bench::offsetOfFrame(count++));
                                         state.ResumeTiming();
                                         draw();
                                         benchmark::ClobberMemory();
                                     }
                                     if (!bench::sceneIntact(scene)) state.SkipWithError("a frame changed the scene");
                                 })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->Iterations(100)
        ->Repetitions(3);
}

// "1.23", or "n/a" when either time is missing.
std::string ratio(double a, double b)
{
    if (a <= 0 || b <= 0) return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", a / b);
    return text;
}

// "1.08 (1.05-1.11)": the median over the blocks, then the lowest and highest.
std::string steadyText(const bench::SteadyRatio& r)
{
    if (!r.measured) return "n/a";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", r.median, r.min, r.max);
    return text;
}

// "5.1%"
std::string percent(double share)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", share);
    return text;
}

// The kinds a summary line gives.
bool otherThanOurs(const FrameKind& kind) { return !kind.ours; }

bool steadyOtherThanOurs(const FrameKind& kind) { return kind.steady && !kind.ours; }

bool coreShareShown(const FrameKind& kind) { return kind.coreShare; }

// "frame/floor play 1.05 boss 1.07 over 1.13; frame/sdl2 play ...": for every kind `chosen`
// takes, its label and each scene's figure, the kinds joined by "; ".
template <typename Figure>
std::string summaryOf(bool (*chosen)(const FrameKind&), std::string (*label)(const FrameKind&), Figure figure)
{
    std::string text;
    for (const FrameKind& kind : bench::FRAME_KINDS) {
        if (!chosen(kind)) continue;
        if (!text.empty()) text += "; ";
        text += label(kind);
        for (const Scene& scene : bench::SCENES) text += std::string(" ") + scene.name + " " + figure(kind, scene);
    }
    return text;
}

// The labels of a summary line's kinds: "frame/KIND" for our frame over the kind, or "KIND".
std::string oursOver(const FrameKind& kind) { return std::string(bench::ourKind().name) + "/" + kind.name; }

std::string kindName(const FrameKind& kind) { return kind.name; }

}  // namespace

int main(int argc, char** argv)
{
    bool check = false;
    bool paced = false;
    const char* dumpDirectory = nullptr;
    constexpr const char* DUMP_FLAG = "--dump=";
    // Five repetitions of at least 0.2 s each unless the command line says otherwise;
    // flags given later win.
    std::vector<char*> args = {argv[0]};
    static char repetitions[] = "--benchmark_repetitions=5";
    static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    static char minTime[] = "--benchmark_min_time=0.2";
    args.insert(args.end(), {repetitions, aggregatesOnly, minTime});
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0)
            check = true;
        else if (std::strcmp(argv[i], "--paced") == 0)
            paced = true;
        else if (std::strncmp(argv[i], DUMP_FLAG, std::strlen(DUMP_FLAG)) == 0)
            dumpDirectory = argv[i] + std::strlen(DUMP_FLAG);
        else
            args.push_back(argv[i]);
    }

    if (!bench::ourFrameStart() || !bench::loadEmbeddedImages()) return 2;
    const bench::WindowPixels window = bench::ourWindowPixels();
    if (!bench::sdlFrameStart(window.width, window.height) || !bench::copyFloorStart(window.width, window.height)) {
        std::fprintf(stderr, "vorlapine-bench: cannot make the SDL2 frame's surfaces\n");
        return 2;
    }
    if (check) return bench::runCheck(dumpDirectory);

    for (const Scene& scene : bench::SCENES) bench::registerSteady(scene);
    for (const Scene& scene : bench::SCENES) {
        for (const FrameKind& kind : bench::FRAME_KINDS) registerFrame(kind, scene);
    }
    if (paced) {
        for (const Scene& scene : bench::SCENES) {
            for (const FrameKind& kind : bench::FRAME_KINDS) {
                if (kind.steady) registerPaced(kind, scene);
            }
        }
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    SummaryReporter reporter(wantColor(args));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const FrameKind& ours = bench::ourKind();
    std::printf("window %d x %d; median real time per frame\n", window.width, window.height);
    if (paced) {
        auto pacedOver = [&](const FrameKind& kind, const Scene& scene) {
            return ratio(reporter.median("paced-" + nameOf(ours, scene)),
                         reporter.median("paced-" + nameOf(kind, scene)));
        };
        // Microseconds per frame times 53 frames a second, over a million: the share of one core.
        auto share = [&](const FrameKind& kind, const Scene& scene) {
            return percent(reporter.median("paced-" + nameOf(kind, scene)) * GAME_FRAMES_PER_SECOND / 1e4);
        };
        std::printf("paced, 19 ms apart: %s\n", summaryOf(steadyOtherThanOurs, oursOver, pacedOver).c_str());
        std::printf("paced, share of one core at 53 frames a second: %s\n",
                    summaryOf(coreShareShown, kindName, share).c_str());
    }
    auto aloneOver = [&](const FrameKind& kind, const Scene& scene) {
        return ratio(reporter.median(nameOf(ours, scene)), reporter.median(nameOf(kind, scene)));
    };
    std::printf("each timed alone: %s\n", summaryOf(otherThanOurs, oursOver, aloneOver).c_str());
    bool allMeasured = true;
    auto steadyOver = [&](const FrameKind& kind, const Scene& scene) {
        const bench::SteadyRatio r = bench::steadyRatio(scene, kind);
        allMeasured = allMeasured && r.measured;
        return steadyText(r);
    };
    const std::string verdict = summaryOf(steadyOtherThanOurs, oursOver, steadyOver);
    std::printf("steady, median (min-max) over blocks of %d frames: %s\n", bench::STEADY_BLOCK, verdict.c_str());
    return allMeasured ? 0 : 1;
}
