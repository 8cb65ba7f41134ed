/*
 * Synthesises the game's sound effects sample by sample, from pitched voices, filtered noise and
 * envelopes over time. Each function fixes its length in frames, fills one or two tracks and hands
 * them to finish with the sample rate and PEAK. The Voice, OnePole and Rng objects are local and
 * carry state from one sample to the next, so each call starts afresh, and samples must be
 * computed in order. Reordering the random draws changes the sound.
 */
#include "sounds.h"

#include <cmath>

#include "mathx.h"
#include "rng.h"
#include "synth.h"

namespace gen {
namespace {

constexpr int RATE = 44100;
constexpr double PEAK = 0.85;

// Turns a size in bytes of 16-bit samples into frames: 162620 bytes in stereo make 40655 frames,
// about 0.92 s at 44100 Hz.
size_t framesOf(size_t dataBytes, int channels) { return dataBytes / (2u * static_cast<size_t>(channels)); }

}  // namespace

// A bright crackling burst: high-passed noise and a falling zap, gone by 0.6 s.
Sound makeEnemyHitSound()
{
    const size_t n = framesOf(162620, 2);
    Track l(n), r(n);
    Rng rng{114};
    OnePole hpL, hpR, crackle;
    Voice zap;
    double held = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        double env = strike(t, 0.002, 0.085) * rampDown(t, 0.45, 0.6);
        double common = noiseSample(rng);
        // A new random value every 7 samples, 6300 times a second, gives a coarser crackle than
        // the fresh noise drawn for each sample.
        if (i % 7 == 0) held = noiseSample(rng);
        double crack = highPass(crackle, held, 900, RATE);
        // Both sides share 70% of their noise and draw the rest separately, so the burst sounds
        // wide but still centred. Each side needs its own filter state.
        double nl = highPass(hpL, 0.7 * common + 0.3 * noiseSample(rng), 1800, RATE);
        double nr = highPass(hpR, 0.7 * common + 0.3 * noiseSample(rng), 1800, RATE);
        // The zap slides from 2900 Hz towards 500 Hz; after 0.08 s it has fallen to about 1383 Hz.
        double zf = 2400.0 * expd(-t / 0.08) + 500.0;
        double z = voiceStep(zap, zf, RATE, 4, 0.6) * strike(t, 0.001, 0.06);
        l[i] = env * (0.9 * nl + 0.4 * crack) + 0.45 * z;
        r[i] = env * (0.9 * nr + 0.4 * crack) + 0.45 * z;
    }
    return finish({l, r}, RATE, PEAK);
}

// A mid-pitched horn that swells twice, the second time a step lower, then fades.
Sound makeBossHitSound()
{
    const size_t n = framesOf(196608, 2);
    Track l(n), r(n);
    Voice a, b;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        double swell1 = rampUp(t, 0.0, 0.18) * rampDown(t, 0.2, 0.44);
        double swell2 = rampUp(t, 0.4, 0.62) * rampDown(t, 0.66, 1.1);
        double env = 0.9 * swell1 + swell2;
        // The pitch changes while the first swell is almost gone and the second has barely begun,
        // which hides the jump. Moving either swell means moving this time too.
        double f = t < 0.42 ? noteHz(57) : noteHz(55);  // A3, then G3
        double vib = 1.0 + 0.006 * sinTurns(t * 5.5);
        double bright = 0.35 + 0.5 * env;
        double v1 = voiceStep(a, f * vib, RATE, 12, bright);
        // The second voice runs 0.4% sharp, so the two beat slowly, and mixing them 65 to 35 in
        // opposite ways spreads the horn across the stereo field.
        double v2 = voiceStep(b, f * vib * 1.004, RATE, 12, bright);
        l[i] = env * (0.65 * v1 + 0.35 * v2);
        r[i] = env * (0.35 * v1 + 0.65 * v2);
    }
    return finish({l, r}, RATE, PEAK);
}

// A loud, steady roar: a low growl with a fifth and rumbling noise, held, then fading.
Sound makeRageSound()
{
    const size_t n = framesOf(210944, 2);
    Track l(n), r(n);
    Rng rng{117};
    Voice g1, g2, g3, g4;
    OnePole nl, nr;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        double env = rampUp(t, 0.0, 0.03) * rampDown(t, 0.8, 1.19);
        // The loudness wavers between 0.7 and 1.0, 11 times a second.
        double trem = 0.85 + 0.15 * sinTurns(t * 11.0);
        double f = noteHz(40);
        // Multiplying by 1.5 adds the fifth. The right side uses its own, slightly sharper voices,
        // since a voice stepped twice per frame would run too fast.
        double growl = voiceStep(g1, f, RATE, 24, 0.93) + 0.7 * voiceStep(g2, f * 1.5, RATE, 16, 0.9);
        double growr = voiceStep(g3, f * 1.006, RATE, 24, 0.93) + 0.7 * voiceStep(g4, f * 1.5 * 1.004, RATE, 16, 0.9);
        double roarL = lowPass(nl, noiseSample(rng), 700, RATE) * 3.0;
        double roarR = lowPass(nr, noiseSample(rng), 700, RATE) * 3.0;
        l[i] = env * trem * (growl + 0.5 * roarL);
        r[i] = env * trem * (growr + 0.5 * roarR);
    }
    return finish({l, r}, RATE, PEAK);
}

// A short bright burst and then a low thump.
Sound makeSpareSound()
{
    const size_t n = framesOf(67104, 2);
    Track l(n), r(n);
    Rng rng{118};
    OnePole hp;
    Voice ping, thump;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        double burst = strike(t, 0.001, 0.018) * rampDown(t, 0.06, 0.09);
        double b =
            burst * (0.7 * highPass(hp, noiseSample(rng), 2500, RATE) + 0.5 * voiceStep(ping, 2600, RATE, 2, 0.5));
        // The thump has its own clock, starting at 0.11 s when the burst has already faded at 0.09
        // s. Its voice isn't stepped before then, and its pitch drops from 135 Hz towards 45 Hz.
        double tt = t - 0.11;
        double th = 0;
        if (tt >= 0) {
            double f = 45.0 + 90.0 * expd(-tt / 0.04);
            th = strike(tt, 0.004, 0.07) * rampDown(t, 0.3, 0.37) * voiceStep(thump, f, RATE, 3, 0.3);
        }
        l[i] = b + 1.1 * th;
        r[i] = b + 1.1 * th;
    }
    return finish({l, r}, RATE, PEAK);
}

// A brassy four-note call, rising to a held top note; sounded three times.
Sound makeBossArrivalSound()
{
    // This sound is mono at half the usual rate, so the local rate must be used throughout instead
    // of RATE; 87749 frames last about 3.98 s.
    const int rate = 22050;
    const size_t n = 175498 / 2;
    Track m(n);
    struct Note {
        double start, length, midi;
    };
    const Note phrase[] = {{0.00, 0.14, 52}, {0.16, 0.14, 55}, {0.32, 0.14, 58}, {0.48, 0.42, 64}};
    for (int rep = 0; rep < 3; ++rep) {
        double offset = rep * 1.31;
        for (const Note& note : phrase) {
            // Fresh voices for each note keep the state of one note from leaking into the next.
            Voice v, w;
            size_t first = static_cast<size_t>((offset + note.start) * rate);
            size_t count = static_cast<size_t>((note.length + 0.08) * rate);
            for (size_t k = 0; k < count && first + k < n; ++k) {
                double t = static_cast<double>(k) / rate;
                double env = rampUp(t, 0.0, 0.012) * rampDown(t, note.length - 0.02, note.length + 0.07);
                // Only the last note of the phrase is longer than 0.3 s, so it alone gets vibrato,
                // which fades in once the note is held.
                double held = note.length > 0.3 ? (1.0 + 0.008 * sinTurns(t * 6.0) * rampUp(t, 0.1, 0.25)) : 1.0;
                double f = noteHz(note.midi) * held;
                double bright = 0.55 + 0.3 * expd(-t / 0.06);
                double s = voiceStep(v, f, rate, 10, bright) + 0.5 * voiceStep(w, f * 0.5, rate, 6, 0.5);
                // Notes are added, not stored, because their tails overlap: the first is computed
                // up to 0.22 s while the second starts at 0.16 s.
                m[first + k] += 0.7 * env * s;
            }
        }
    }
    return finish({m}, rate, PEAK);
}

// A falling four-note phrase over the first second, then a low, quiet, echoing tail.
Sound makeGameOverSound()
{
    const size_t n = framesOf(391164, 2);
    Track dry(n);
    struct Note {
        double start, length, midi;
    };
    const Note phrase[] = {{0.00, 0.2, 67}, {0.22, 0.2, 63}, {0.44, 0.2, 60}, {0.66, 0.5, 55}};
    for (const Note& note : phrase) {
        Voice v, w;
        size_t first = static_cast<size_t>(note.start * RATE);
        size_t count = static_cast<size_t>((note.length + 0.25) * RATE);
        // The second test cuts a note off at the end of the track, so a changed phrase can't write
        // past it.
        for (size_t k = 0; k < count && first + k < n; ++k) {
            double t = static_cast<double>(k) / RATE;
            double env = rampUp(t, 0.0, 0.01) * (0.75 + 0.25 * expd(-t / 0.08)) *
                         rampDown(t, note.length - 0.03, note.length + 0.22);
            // The pitch of the long note sinks by up to 3% between 0.15 and 0.5 s.
            double sag = note.length > 0.3 ? 1.0 - 0.03 * rampUp(t, 0.15, 0.5) : 1.0;  // the last note droops
            double vib = 1.0 + 0.01 * sinTurns(t * 5.0) * rampUp(t, 0.1, 0.3);
            double f = noteHz(note.midi) * sag * vib;
            dry[first + k] += env * (voiceStep(v, f, RATE, 12, 0.7) + 0.4 * voiceStep(w, f * 0.5, RATE, 6, 0.6));
        }
    }
    // the tail: a soft low drone
    Voice d1, d2;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        // The drone enters as the last note fades and is silent by 2.2 s, just before the track
        // ends at about 2.22 s.
        double env = 0.12 * rampUp(t, 0.9, 1.2) * rampDown(t, 1.4, 2.2);
        dry[i] += env * (voiceStep(d1, noteHz(43), RATE, 6, 0.5) + 0.6 * voiceStep(d2, noteHz(50), RATE, 4, 0.4));
    }
    // quiet echoes, differently timed left and right
    Track l(n), r(n);
    const size_t dl = static_cast<size_t>(0.29 * RATE);
    const size_t dr = static_cast<size_t>(0.37 * RATE);
    for (size_t i = 0; i < n; ++i) {
        // Reads back the output, not dry, so each echo is echoed again at 0.3, then 0.09 and so
        // on. This needs the loop to run forward, and the first dl samples have nothing to repeat.
        l[i] = dry[i] + (i >= dl ? 0.3 * l[i - dl] : 0.0);
        r[i] = dry[i] + (i >= dr ? 0.3 * r[i - dr] : 0.0);
    }
    return finish({l, r}, RATE, PEAK);
}

}  // namespace gen
