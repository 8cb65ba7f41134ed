// The generator's own random numbers: splitmix64, seeded per picture or sound.
#pragma once
#include <cstdint>

namespace gen {

struct Rng {
    uint64_t state;
};

inline uint64_t nextU64(Rng& rng)
{
    uint64_t z = (rng.state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Uniform in [0, 1).
inline double uniform(Rng& rng) { return static_cast<double>(nextU64(rng) >> 11) * (1.0 / 9007199254740992.0); }

// Uniform in [-1, 1).
inline double noiseSample(Rng& rng) { return uniform(rng) * 2.0 - 1.0; }

// Integer in [0, n).
inline int below(Rng& rng, int n) { return static_cast<int>(nextU64(rng) % static_cast<uint64_t>(n)); }

// A stateless hash of a lattice point, for value noise.
inline double hash2(int x, int y, uint32_t seed)
{
    uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x8DA6B343ull ^
                 static_cast<uint64_t>(static_cast<uint32_t>(y)) * 0xD8163841ull ^
                 static_cast<uint64_t>(seed) * 0xCB1AB31Full;
    Rng r{h};
    return uniform(r);
}

}  // namespace gen
