// vorlapine-bench-convert: what the present on a 30-bit X screen adds to a frame, the conversion
// of the 784 x 561 client area from our 0x00RRGGBB words to 10 bits a channel, beside a plain
// copy of the same pixels (the least any present that moves them costs).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "x11/pixel_layout.h"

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

}  // namespace

BENCHMARK(convertThirtyBits)->Name("convert/30bit")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(copyFrame)->Name("convert/copy")->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
