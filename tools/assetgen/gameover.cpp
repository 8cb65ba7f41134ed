// 123: the game-over picture, a black smoky backdrop with the caption and the restart line.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "canvas.h"
#include "letters.h"
#include "mathx.h"
#include "pictures.h"
#include "rng.h"

namespace gen {
namespace {

constexpr int W = 800;
constexpr int H = 600;

double valueNoise(double x, double y, uint32_t seed)
{
    int ix = static_cast<int>(std::floor(x));
    int iy = static_cast<int>(std::floor(y));
    double fx = x - ix;
    double fy = y - iy;
    double sx = fx * fx * (3 - 2 * fx);
    double sy = fy * fy * (3 - 2 * fy);
    double a = hash2(ix, iy, seed);
    double b = hash2(ix + 1, iy, seed);
    double c = hash2(ix, iy + 1, seed);
    double d = hash2(ix + 1, iy + 1, seed);
    return lerp(lerp(a, b, sx), lerp(c, d, sx), sy);
}

// Adds five layers of noise, each about twice as fine and half as strong as the one before. The
// weights 0.5 to 0.03125 sum to 0.969, and the offsets and seed steps keep the layers from lining
// up.
double fbm(double x, double y, uint32_t seed)
{
    double sum = 0;
    double amp = 0.5;
    for (int o = 0; o < 5; ++o) {
        sum += amp * valueNoise(x, y, seed + static_cast<uint32_t>(o) * 101u);
        x = x * 2.03 + 17.1;
        y = y * 2.03 - 9.4;
        amp *= 0.5;
    }
    return sum;
}

Colour smokeAt(double x, double y)
{
    double nx = x / 150.0;
    double ny = y / 120.0;
    // warped noise curls like drifting smoke
    double wx = fbm(nx, ny, 11);
    double wy = fbm(nx + 5.2, ny + 1.3, 23);
    double v = fbm(nx + 1.8 * wx + y / 400.0, ny + 1.4 * wy, 37);
    double wisps = smoothstep(0.42, 0.78, v);
    double dx = (x - 400) / 520.0;
    double dy = (y - 300) / 420.0;
    // At the centre this is 1 and the wisps keep full strength; in the corners the squares add up
    // to 1.10, so it clamps to 0 and k falls to 0.35 of the wisps.
    double vignette = clamp01(1.0 - (dx * dx + dy * dy));
    double k = wisps * (0.35 + 0.65 * vignette);
    return mix(rgb(4, 4, 6), rgb(58, 56, 64), k);
}

// Lines with fewer than two points add nothing, and with no segments the result stays 1e9, far
// enough for the glow to vanish.
double minDist(const std::vector<std::vector<Pt>>& lines, double x, double y)
{
    double best = 1e9;
    for (const auto& line : lines) {
        for (size_t i = 0; i + 1 < line.size(); ++i) best = std::min(best, distToSegment({x, y}, line[i], line[i + 1]));
    }
    return best;
}

}  // namespace

Image makeGameOver()
{
    Canvas c = makeCanvas(W, H, 1, 1, 0, 0);
    fillAll(c, smokeAt);

    // the caption
    const double cap = 88;
    const double weight = 15;
    std::vector<std::vector<Pt>> probe;
    // Laid out once at the origin just to learn the width, then again shifted left by half of it
    // to centre the caption on x = 400.
    double width = layoutText("GAME OVER", 0, 0, cap, 0.17, probe);
    std::vector<std::vector<Pt>> caption;
    const double top = 300 - cap * 0.5 - 24;
    layoutText("GAME OVER", 400 - width / 2, top, cap, 0.17, caption);
    Box area{400 - width / 2 - 60, top - 60, 400 + width / 2 + 60, top + cap + 60};
    // a dull red glow behind the letters
    glow(
        c, area,
        [&](double x, double y) { return 0.55 * expd(-std::max(0.0, minDist(caption, x, y) - weight * 0.5) / 18.0); },
        rgb(120, 14, 10));
    // Six units wider than the letters, so a dark rim of 3 shows on each side once they are
    // painted on top.
    paint(c, strokes(caption, weight + 6), rgb(22, 4, 4), Mode::Over);
    paint(
        c, strokes(caption, weight),
        [=](double, double y) {
            double t = (y - top) / cap;
            if (t < 0.45) return mix(rgb(255, 226, 140), rgb(246, 96, 34), smoothstep(0.0, 0.45, t));
            return mix(rgb(246, 96, 34), rgb(150, 14, 16), smoothstep(0.45, 1.05, t));
        },
        Mode::Over);
    // a thin highlight along the upper edges of the strokes
    std::vector<std::vector<Pt>> shine;
    // Copies the strokes up and to the left; clipping them to a slimmer caption below keeps the
    // highlight inside the letters.
    for (const auto& line : caption) {
        std::vector<Pt> moved;
        for (const Pt& p : line) moved.push_back({p.x - 2.0, p.y - 2.5});
        shine.push_back(moved);
    }
    paint(c, both(strokes(shine, weight * 0.35), strokes(caption, weight - 3)), rgb(255, 244, 210), Mode::Over, 0.35);

    // the restart line
    const double small = 24;
    std::vector<std::vector<Pt>> probe2;
    double lineWidth = layoutText("Press Enter to restart", 0, 0, small, 0.16, probe2);
    std::vector<std::vector<Pt>> line;
    const double lineTop = top + cap + 56;
    layoutText("Press Enter to restart", 400 - lineWidth / 2, lineTop, small, 0.16, line);
    std::vector<std::vector<Pt>> shadow;
    for (const auto& l : line) {
        std::vector<Pt> moved;
        for (const Pt& p : l) moved.push_back({p.x + 1.5, p.y + 1.5});
        shadow.push_back(moved);
    }
    paint(c, strokes(shadow, 3.6), rgb(0, 0, 0), Mode::Over, 0.8);
    paint(c, strokes(line, 3.2), rgb(214, 214, 222), Mode::Over);
    return toImage(c);
}

}  // namespace gen
