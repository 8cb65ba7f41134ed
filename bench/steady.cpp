#include "steady.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "copy_floor.h"
#include "our_frame.h"
#include "sdl_frame.h"

namespace bench {

namespace {

// 3000 rounds of the three frames, about 2.5 s for play; 30 blocks of 100 rounds.
constexpr int ROUNDS = 3000;
constexpr int BLOCK = STEADY_BLOCK;
constexpr int KINDS = 3;

// Microseconds of every frame of the last run, per scene and kind; empty when it did not run.
using Samples = std::array<std::vector<double>, KINDS>;
std::array<Samples, std::size(SCENES)> samples;

void runKind(Kind kind)
{
    switch (kind) {
    case Kind::floor:
        copyFloorFrame();
        break;
    case Kind::frame:
        ourFrame();
        break;
    case Kind::sdl2:
        sdlFrame(false);
        break;
    }
}

}  // namespace

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void registerSteady(Scene scene)
{
    const std::string name = std::string("steady/") + sceneName(scene);
    benchmark::RegisterBenchmark(name.c_str(), [scene](benchmark::State& state) {
        Samples& times = samples[static_cast<std::size_t>(scene)];
        times = {};
        for (std::vector<double>& kind : times)
            kind.reserve(ROUNDS);
        std::uint64_t count = 0;
        setUpScene(scene, offsetOfFrame(count));
        for (auto _ : state) {
            const std::int32_t offset = offsetOfFrame(count);
            // The order turns from round to round, so that no kind always follows the same one.
            for (int k = 0; k < KINDS; ++k) {
                const auto kind = static_cast<Kind>((k + count) % KINDS);
                resetScene(scene, offset);
                const auto start = std::chrono::steady_clock::now();
                runKind(kind);
                benchmark::ClobberMemory();
                const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
                times[static_cast<std::size_t>(kind)].push_back(took.count());
            }
            ++count;
        }
        if (!sceneIntact(scene)) {
            times = {};
            state.SkipWithError("a frame changed the scene");
            return;
        }
        // The median microseconds of each kind, beside the round's time in the table.
        state.counters["floor_us"] = median(times[static_cast<std::size_t>(Kind::floor)]);
        state.counters["frame_us"] = median(times[static_cast<std::size_t>(Kind::frame)]);
        state.counters["sdl2_us"] = median(times[static_cast<std::size_t>(Kind::sdl2)]);
    })->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(ROUNDS)->Repetitions(1);
}

SteadyRatio steadyRatio(Scene scene, Kind kind)
{
    const Samples& times = samples[static_cast<std::size_t>(scene)];
    const std::vector<double>& ours = times[static_cast<std::size_t>(Kind::frame)];
    const std::vector<double>& theirs = times[static_cast<std::size_t>(kind)];
    if (ours.size() < BLOCK || theirs.size() != ours.size()) return {false, 0, 0, 0};
    std::vector<double> ratios;
    for (std::size_t at = 0; at + BLOCK <= ours.size(); at += BLOCK) {
        const auto block = [at](const std::vector<double>& all) {
            return median(std::vector<double>(all.begin() + static_cast<std::ptrdiff_t>(at),
                                              all.begin() + static_cast<std::ptrdiff_t>(at + BLOCK)));
        };
        ratios.push_back(block(ours) / block(theirs));
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    return {true, median(ratios), *low, *high};
}

}  // namespace bench
