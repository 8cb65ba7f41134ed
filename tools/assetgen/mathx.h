// Small maths built from +, *, / and sqrt only, so every build writes the same bytes.
#pragma once
#include <cmath>

namespace gen {

constexpr double PI = 3.14159265358979323846;
constexpr double LN2 = 0.69314718055994530942;

inline double clampd(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline double clamp01(double v) { return clampd(v, 0.0, 1.0); }
inline double lerp(double a, double b, double t) { return a + (b - a) * t; }

inline double smoothstep(double e0, double e1, double x)
{
    double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0 - 2.0 * t);
}

// sin(2 pi t), the angle given in turns.
inline double sinTurns(double turns)
{
    // The series gets at most a quarter turn, where it converges fast: 0.9 turns becomes 0.4 with
    // the sign flipped, then folds to 0.1. Negative turns work too, since floor rounds down.
    double p = turns - std::floor(turns);
    double sign = 1.0;
    if (p >= 0.5) {
        p -= 0.5;
        sign = -1.0;
    }
    if (p > 0.25) p = 0.5 - p;
    double x = p * 2.0 * PI;
    double x2 = x * x;
    double r =
        x *
        (1.0 - x2 / 6.0 *
                   (1.0 - x2 / 20.0 * (1.0 - x2 / 42.0 * (1.0 - x2 / 72.0 * (1.0 - x2 / 110.0 * (1.0 - x2 / 156.0))))));
    return sign * r;
}

inline double cosTurns(double turns) { return sinTurns(turns + 0.25); }

inline double expd(double x)
{
    if (x < -700.0) return 0.0;
    // Splits x into k * LN2 + r with r within half of LN2 either way, so 13 terms are enough and
    // ldexp applies the power of two. For x = 1, k is 1 and r about 0.307, giving 1.359 * 2 =
    // 2.718.
    double k = std::floor(x / LN2 + 0.5);
    double r = x - k * LN2;
    double sum = 1.0;
    double term = 1.0;
    for (int i = 1; i <= 13; ++i) {
        term *= r / i;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

}  // namespace gen
