// Building blocks of the sounds: oscillators, filters, envelopes and the final 16-bit mix.
#pragma once
#include <vector>

#include "writers.h"

namespace gen {

using Track = std::vector<double>;

// A tone of the first `harmonics` partials, partial n at brightness^(n-1) / n; phase in turns.
struct Voice {
    double phase = 0;
};
double voiceStep(Voice& v, double freq, int rate, int harmonics, double brightness);

struct OnePole {
    double y = 0;
};
double lowPass(OnePole& f, double x, double cutoff, int rate);
double highPass(OnePole& f, double x, double cutoff, int rate);

// Rises over `attack` seconds, then falls by e every `decay` seconds.
double strike(double t, double attack, double decay);
// 0 before t0, a raised-cosine ramp to 1 at t1.
double rampUp(double t, double t0, double t1);
// 1 before t0, a raised-cosine ramp down to 0 at t1.
double rampDown(double t, double t0, double t1);

// Midi note number to Hz.
double noteHz(double note);

// Short fades at both ends, scaled to `peak` of full scale, rounded to 16 bits, interleaved.
Sound finish(const std::vector<Track>& channels, int rate, double peak);

}  // namespace gen
