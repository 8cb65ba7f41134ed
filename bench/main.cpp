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
#include "copy_floor.h"
#include "images.h"
#include "our_frame.h"
#include "scenes.h"
#include "sdl_frame.h"
#include "steady.h"

namespace {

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

std::string nameOf(const char* kind, Scene scene)
{
    return std::string(kind) + "/" + bench::sceneName(scene);
}

// Times `frame` in `scene`; every frame starts from the scene's positions with the next offset.
template <typename Frame>
void registerFrame(const char* kind, Scene scene, Frame frame)
{
    benchmark::RegisterBenchmark(nameOf(kind, scene).c_str(), [scene, frame](benchmark::State& state) {
        std::uint64_t count = 0;
        bench::setUpScene(scene, bench::offsetOfFrame(count));
        for (auto _ : state) {
            bench::resetScene(scene, bench::offsetOfFrame(count++));
            frame();
            benchmark::ClobberMemory();
        }
        if (!bench::sceneIntact(scene)) state.SkipWithError("a frame changed the scene");
        state.SetItemsProcessed(state.iterations());
    })->Unit(benchmark::kMicrosecond)->UseRealTime();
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

// Times `frame` with the game's pause before each one: at its nominal 53 frames a second a frame
// comes about every 19 ms, and the pause is not timed.
template <typename Frame>
void registerPaced(const char* kind, Scene scene, Frame frame)
{
    constexpr useconds_t GAME_FRAME_GAP_US = 19000;
    const std::string name = "paced-" + nameOf(kind, scene);
    benchmark::RegisterBenchmark(name.c_str(), [scene, frame](benchmark::State& state) {
        std::uint64_t count = 0;
        bench::setUpScene(scene, bench::offsetOfFrame(count));
        for (auto _ : state) {
            state.PauseTiming();
            usleep(GAME_FRAME_GAP_US);
            bench::resetScene(scene, bench::offsetOfFrame(count++));
            state.ResumeTiming();
            frame();
            benchmark::ClobberMemory();
        }
        if (!bench::sceneIntact(scene)) state.SkipWithError("a frame changed the scene");
    })->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(100)->Repetitions(3);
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

    for (Scene scene : bench::SCENES)
        bench::registerSteady(scene);
    for (Scene scene : bench::SCENES) {
        registerFrame("floor", scene, [] { bench::copyFloorFrame(); });
        registerFrame("frame", scene, [] { bench::ourFrame(); });
        registerFrame("sdl2", scene, [] { bench::sdlFrame(false); });
        registerFrame("sdl2-kept", scene, [] { bench::sdlFrame(true); });
    }
    if (paced) {
        for (Scene scene : bench::SCENES) {
            registerPaced("floor", scene, [] { bench::copyFloorFrame(); });
            registerPaced("frame", scene, [] { bench::ourFrame(); });
            registerPaced("sdl2", scene, [] { bench::sdlFrame(false); });
        }
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    SummaryReporter reporter(wantColor(args));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto frameOver = [&](const char* kind, Scene scene) {
        return ratio(reporter.median(nameOf("frame", scene)), reporter.median(nameOf(kind, scene)));
    };
    std::printf("window %d x %d; median real time per frame\n", window.width, window.height);
    if (paced) {
        auto pacedOver = [&](const char* kind, Scene scene) {
            return ratio(reporter.median("paced-" + nameOf("frame", scene)),
                         reporter.median("paced-" + nameOf(kind, scene)));
        };
        // Microseconds per frame times 53 frames a second, over a million: the share of one core.
        auto share = [&](const char* kind, Scene scene) {
            return reporter.median("paced-" + nameOf(kind, scene)) * GAME_FRAMES_PER_SECOND / 1e4;
        };
        std::printf("paced, 19 ms apart: frame/floor play %s boss %s over %s; frame/sdl2 play %s boss %s over %s\n",
                    pacedOver("floor", Scene::play).c_str(), pacedOver("floor", Scene::boss).c_str(),
                    pacedOver("floor", Scene::over).c_str(), pacedOver("sdl2", Scene::play).c_str(),
                    pacedOver("sdl2", Scene::boss).c_str(), pacedOver("sdl2", Scene::over).c_str());
        std::printf("paced, share of one core at 53 frames a second: floor play %.1f%% boss %.1f%% over %.1f%%; "
                    "frame play %.1f%% boss %.1f%% over %.1f%%\n",
                    share("floor", Scene::play), share("floor", Scene::boss), share("floor", Scene::over),
                    share("frame", Scene::play), share("frame", Scene::boss), share("frame", Scene::over));
    }
    std::printf("each timed alone: frame/floor play %s boss %s over %s; frame/sdl2 play %s boss %s over %s; "
                "frame/sdl2-kept play %s boss %s over %s\n",
                frameOver("floor", Scene::play).c_str(), frameOver("floor", Scene::boss).c_str(),
                frameOver("floor", Scene::over).c_str(), frameOver("sdl2", Scene::play).c_str(),
                frameOver("sdl2", Scene::boss).c_str(), frameOver("sdl2", Scene::over).c_str(),
                frameOver("sdl2-kept", Scene::play).c_str(), frameOver("sdl2-kept", Scene::boss).c_str(),
                frameOver("sdl2-kept", Scene::over).c_str());
    bool allMeasured = true;
    std::string summary[2];
    for (const bench::Kind kind : {bench::Kind::floor, bench::Kind::sdl2}) {
        std::string& line = summary[kind == bench::Kind::sdl2];
        line = kind == bench::Kind::floor ? "frame/floor" : "frame/sdl2";
        for (Scene scene : bench::SCENES) {
            const bench::SteadyRatio r = bench::steadyRatio(scene, kind);
            allMeasured = allMeasured && r.measured;
            line += std::string(" ") + bench::sceneName(scene) + " " + steadyText(r);
        }
    }
    std::printf("steady, median (min-max) over blocks of %d frames: %s; %s\n", bench::STEADY_BLOCK,
                summary[0].c_str(), summary[1].c_str());
    return allMeasured ? 0 : 1;
}
