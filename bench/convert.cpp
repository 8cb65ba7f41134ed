// vorlapine-bench-convert: what the present on a 30-bit X screen adds to a frame, the conversion
// of the 784 x 561 client area from our 0x00RRGGBB words to 10 bits a channel, beside a plain
// copy of the same pixels (the least any present that moves them costs); and our own sharp scale
// of the client area to the fullscreen picture of a 1920 x 1080 and a 3840 x 2160 screen and to
// scale 2, with its pass across in vectors and pixel by pixel, beside a copy of the scaled
// picture (its floor).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "x11/pixel_layout.h"
#include "x11/sharp_scale.h"

namespace {

constexpr int WIDTH = 784;
constexpr int HEIGHT = 561;

std::vector<std::uint32_t> someFrame()
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(WIDTH) * HEIGHT);
    std::uint32_t state = 12345;
    for (std::uint32_t& pixel : pixels) {
        state = state * 1103515245u + 12345u;
        pixel = state >> 8;
    }
    return pixels;
}

void convertThirtyBits(benchmark::State& state)
{
    std::vector<std::uint32_t> source = someFrame();
    std::vector<std::uint32_t> target(source.size());
    w32::PixelLayout layout{};
    w32::layoutOfMasks(0x3FF00000, 0xFFC00, 0x3FF, &layout);
    const w32::Framebuffer frame = {source.data(), WIDTH, HEIGHT, WIDTH};
    for (auto _ : state) {
        w32::convertFrame(frame, layout, target.data(), WIDTH);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(target.data());
}

void copyFrame(benchmark::State& state)
{
    std::vector<std::uint32_t> source = someFrame();
    std::vector<std::uint32_t> target(source.size());
    for (auto _ : state) {
        for (int y = 0; y < HEIGHT; ++y)
            std::memcpy(target.data() + static_cast<std::size_t>(y) * WIDTH,
                        source.data() + static_cast<std::size_t>(y) * WIDTH, WIDTH * 4);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(target.data());
}

// Arguments: the scaled picture's width and height, and 1 for the vector pass across.
void scaleSharp(benchmark::State& state)
{
    const std::vector<std::uint32_t> source = someFrame();
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    std::vector<std::uint32_t> target(static_cast<std::size_t>(width) * height);
    w32::SharpScaler scaler{};
    w32::prepareSharp(&scaler, WIDTH, HEIGHT, width, height, state.range(2) != 0);
    for (auto _ : state) {
        w32::scaleSharp(scaler, source.data(), WIDTH, target.data(), width);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(target.data());
}

void copyScaled(benchmark::State& state)
{
    const std::size_t pixels = static_cast<std::size_t>(state.range(0)) * static_cast<std::size_t>(state.range(1));
    std::vector<std::uint32_t> source(pixels, 0x123456);
    std::vector<std::uint32_t> target(pixels);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), pixels * 4);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(target.data());
}

}  // namespace

BENCHMARK(scaleSharp)
    ->Name("scale/sharp")
    ->Args({1509, 1080, 1})
    ->Args({1509, 1080, 0})
    ->Args({3018, 2160, 1})
    ->Args({3018, 2160, 0})
    ->Args({1568, 1122, 1})
    ->Args({1568, 1122, 0})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(copyScaled)
    ->Name("scale/copy")
    ->Args({1509, 1080})
    ->Args({3018, 2160})
    ->Args({1568, 1122})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(convertThirtyBits)->Name("convert/30bit")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(copyFrame)->Name("convert/copy")->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
