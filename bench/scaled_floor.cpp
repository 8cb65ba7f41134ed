// The floor of any scaled present on a software X server: the scaled picture written once a
// frame, as fast as memcpy, at the game's 53 frames a second. Prints its CPU as a share of one
// core over the run.
//
//   vorlapine-scaled-floor WIDTH HEIGHT SECONDS
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: vorlapine-scaled-floor WIDTH HEIGHT SECONDS\n");
        return 2;
    }
    const long width = std::atol(argv[1]);
    const long height = std::atol(argv[2]);
    const double run = std::atof(argv[3]);
    if (width <= 0 || height <= 0 || run <= 0) return 2;
    const std::size_t bytes = static_cast<std::size_t>(width * height * 4);
    // A frame's picture and the place it is written to, both touched before the run.
    std::vector<unsigned char> picture(bytes, 0x5A);
    std::vector<unsigned char> target(bytes, 0);
    constexpr long FRAME_NS = 1000000000L / 53;
    timespec due{};
    clock_gettime(CLOCK_MONOTONIC, &due);
    const double startCpu = seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double start = seconds(CLOCK_MONOTONIC);
    long frames = 0;
    while (seconds(CLOCK_MONOTONIC) - start < run) {
        picture[static_cast<std::size_t>(frames) % bytes] = static_cast<unsigned char>(frames);
        std::memcpy(target.data(), picture.data(), bytes);
        ++frames;
        due.tv_nsec += FRAME_NS;
        if (due.tv_nsec >= 1000000000L) {
            due.tv_nsec -= 1000000000L;
            ++due.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
    }
    const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - startCpu;
    const double wall = seconds(CLOCK_MONOTONIC) - start;
    // What the compiler must not drop: the last frame written.
    std::printf("%.3f %ld %d\n", 100 * cpu / wall, frames, target[bytes / 2]);
    return 0;
}
