/*
 * Builds sounds from small per-sample steps: oscillators and filters keep their state in structs
 * that the caller holds from one sample to the next, while the envelopes depend only on the time
 * passed in. Finished channel tracks then go through one last step that fades, scales and
 * interleaves them.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

#include "mathx.h"

namespace gen {

double voiceStep(Voice& v, double freq, int rate, int harmonics, double brightness)
{
    double sum = 0;
    double norm = 0;
    double fall = 1.0;
    for (int n = 1; n <= harmonics; ++n, fall *= brightness) {
        if (freq * n > rate * 0.45) break;  // keep every partial below Nyquist
        double a = fall / n;
        sum += a * sinTurns(v.phase * n);
        norm += a;
    }
    // Wrapping to 0..1 drops whole turns only, so partial n, read at n times the phase, continues
    // without a jump.
    v.phase += freq / rate;
    v.phase -= std::floor(v.phase);
    return norm > 0 ? sum / norm : 0.0;
}

double lowPass(OnePole& f, double x, double cutoff, int rate)
{
    double k = clamp01(2.0 * PI * cutoff / rate);
    f.y += k * (x - f.y);
    return f.y;
}

double highPass(OnePole& f, double x, double cutoff, int rate) { return x - lowPass(f, x, cutoff, rate); }

double strike(double t, double attack, double decay)
{
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return expd(-(t - attack) / decay);
}

double rampUp(double t, double t0, double t1)
{
    if (t <= t0) return 0;
    if (t >= t1) return 1;
    return 0.5 - 0.5 * cosTurns(0.5 * (t - t0) / (t1 - t0));
}

double rampDown(double t, double t0, double t1) { return 1.0 - rampUp(t, t0, t1); }

double noteHz(double note)
{
    // 440 * 2^((note - 69) / 12), with 2^x from expd
    return 440.0 * expd((note - 69.0) / 12.0 * LN2);
}

Sound finish(const std::vector<Track>& channels, int rate, double peak)
{
    // The first channel sets the length, so there must be one, and the others need at least as
    // many frames.
    const size_t frames = channels[0].size();
    const size_t fadeIn = static_cast<size_t>(rate / 500);   // 2 ms
    const size_t fadeOut = static_cast<size_t>(rate / 100);  // 10 ms
    std::vector<Track> ch = channels;
    double maxAbs = 0;
    for (Track& t : ch) {
        for (size_t i = 0; i < frames; ++i) {
            double g = 1.0;
            if (i < fadeIn) g = static_cast<double>(i) / fadeIn;
            if (i + fadeOut >= frames) g = std::min(g, static_cast<double>(frames - 1 - i) / fadeOut);
            t[i] *= g;
            maxAbs = std::max(maxAbs, std::abs(t[i]));
        }
    }
    // One gain for all channels keeps their balance, and silence gets 0 instead of a division by
    // zero.
    double gain = maxAbs > 0 ? peak * 32767.0 / maxAbs : 0.0;
    Sound s;
    s.channels = static_cast<int>(ch.size());
    s.rate = rate;
    s.samples.reserve(frames * ch.size());
    for (size_t i = 0; i < frames; ++i) {
        for (const Track& t : ch) s.samples.push_back(static_cast<int16_t>(std::lround(t[i] * gain)));
    }
    return s;
}

}  // namespace gen
