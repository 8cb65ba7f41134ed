/*
 * Times the steady frame kinds against each other and turns the times into ratios. The function
 * that registerSteady hands to Google Benchmark fills the shared samples map when it runs, and
 * steadyRatio reads the map back through samplesOf, so ratios exist only after the benchmarks have
 * run. Entry i of every kind's vector comes from round i, drawn at the same background offset,
 * which is what lets steadyRatio compare equal blocks.
 */
#include "steady.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace bench {

namespace {

// 3000 rounds of the three frames, about 2.5 s for play; 30 blocks of 100 rounds.
constexpr int ROUNDS = 3000;
constexpr int BLOCK = STEADY_BLOCK;

// Microseconds of every frame of the last run, by scene and kind name; none when it did not run.
using Samples = std::map<std::string, std::vector<double>>;
std::map<std::string, Samples> samples;

// Looks up with find, not [], so asking for a scene that did not run adds no empty entry to the
// map.
const std::vector<double>& samplesOf(const Scene& scene, const FrameKind& kind)
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<double> none;
    const auto ofScene = samples.find(scene.name);
    if (ofScene == samples.end()) return none;
    const auto ofKind = ofScene->second.find(kind.name);
    return ofKind == ofScene->second.end() ? none : ofKind->second;
}

}  // namespace

// Takes a copy to sort, so the caller's samples stay in round order, which the blocks of
// steadyRatio rely on. For 4, 1, 3, 2 the result is (2 + 3) / 2 = 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void registerSteady(const Scene& scene)
{
    const std::string name = std::string("steady/") + scene.name;
    // The function runs after registerSteady has returned, so it keeps a pointer to the scene,
    // which must still exist then; the entries of SCENES do.
    benchmark::RegisterBenchmark(name.c_str(),
                                 [at = &scene](benchmark::State& state) {
                                     const Scene& scene = *at;
                                     Samples& times = samples[scene.name];
                                     times.clear();
                                     // Each round's kinds and where their times go, found before the rounds start.
                                     struct Lane {
                                         const FrameKind* kind;
                                         std::vector<double>* times;
                                     };
                                     std::vector<Lane> lanes;
                                     for (const FrameKind& kind : FRAME_KINDS) {
                                         if (!kind.steady) continue;
                                         // Lanes may hold this address because adding further
                                         // kinds to a std::map does not move the existing values.
                                         std::vector<double>& lane = times[kind.name];
                                         // Room for all 3000 times, so no push_back reallocates
                                         // between the frames.
                                         lane.reserve(ROUNDS);
                                         lanes.push_back({&kind, &lane});
                                     }
                                     std::uint64_t count = 0;
                                     setUpScene(scene, offsetOfFrame(count));
                                     for (auto _ : state) {
                                         const std::int32_t offset = offsetOfFrame(count);
                                         // The order turns from round to round, so that no kind always follows the same
                                         // one.
                                         for (std::size_t k = 0; k < lanes.size(); ++k) {
                                             // With three lanes, round 0 draws 0, 1, 2, round 1
                                             // draws 1, 2, 0 and round 2 draws 2, 0, 1.
                                             const Lane& lane = lanes[(k + count) % lanes.size()];
                                             // Done before the clock starts, so the reset is not
                                             // timed and each kind draws the same picture in this
                                             // round.
                                             resetScene(scene, offset);
                                             const auto start = std::chrono::steady_clock::now();
                                             lane.kind->draw();
                                             // Makes the compiler treat the drawn pixels as used,
                                             // so the writes are not dropped or put off past the
                                             // second clock reading.
                                             benchmark::ClobberMemory();
                                             const std::chrono::duration<double, std::micro> took =
                                                 std::chrono::steady_clock::now() - start;
                                             lane.times->push_back(took.count());
                                         }
                                         ++count;
                                     }
                                     if (!sceneIntact(scene)) {
                                         // Emptied so that steadyRatio reports the scene as not
                                         // measured instead of using times from a changed scene.
                                         times.clear();
                                         state.SkipWithError("a frame changed the scene");
                                         return;
                                     }
                                     // The median microseconds of each kind, beside the round's time in the table.
                                     for (const Lane& lane : lanes)
                                         state.counters[std::string(lane.kind->name) + "_us"] = median(*lane.times);
                                 })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->Iterations(ROUNDS)
        ->Repetitions(1);
}

SteadyRatio steadyRatio(const Scene& scene, const FrameKind& kind)
{
    const std::vector<double>& ours = samplesOf(scene, ourKind());
    const std::vector<double>& theirs = samplesOf(scene, kind);
    // A kind without samples has size 0 and ends here too. Past this line there is at least one
    // full block, so ratios is not empty below.
    if (ours.size() < BLOCK || theirs.size() != ours.size()) return {false, 0, 0, 0};
    std::vector<double> ratios;
    for (std::size_t at = 0; at + BLOCK <= ours.size(); at += BLOCK) {
        const auto block = [at](const std::vector<double>& all) {
            return median(std::vector<double>(all.begin() + static_cast<std::ptrdiff_t>(at),
                                              all.begin() + static_cast<std::ptrdiff_t>(at + BLOCK)));
        };
        // Below 1 means our frame was faster: medians of 200 and 400 microseconds give 0.5.
        ratios.push_back(block(ours) / block(theirs));
    }
    // These are iterators into ratios; they stay valid because median sorts its own copy.
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    return {true, median(ratios), *low, *high};
}

}  // namespace bench
