// 104: the night sky. The sky repeats every 799 columns and column 799 repeats column 0, so
// the two edge columns match and the picture wraps without a seam.
#include <cmath>

#include "canvas.h"
#include "mathx.h"
#include "pictures.h"
#include "rng.h"

namespace gen {
namespace {

constexpr int W = 800;
constexpr int H = 600;
constexpr int PERIOD = W - 1;
constexpr int TOP_ROWS = 65;             // exactly the HUD box colour
constexpr int BAND_TOP = H - H * 2 / 5;  // the lighter band over the lower two-fifths
const Colour TOP = rgb(42, 46, 115);
const Colour BOTTOM = rgb(104, 92, 178);

Colour skyAt(int x, int y)
{
    if (y < TOP_ROWS) return TOP;
    double t = static_cast<double>(y - TOP_ROWS) / (H - 1 - TOP_ROWS);
    Colour c = mix(TOP, BOTTOM, t * (0.55 + 0.45 * t));
    double band = smoothstep(BAND_TOP - 10.0, BAND_TOP + 10.0, y);
    c = mix(c, rgb(c.r + 12, c.g + 12, c.b + 14), band);
    // faint haze waves inside the band, periodic across the width
    double wave = sinTurns((x % PERIOD) / static_cast<double>(PERIOD) * 3.0 + y / 140.0) *
                  sinTurns((x % PERIOD) / static_cast<double>(PERIOD) * 5.0 - y / 90.0);
    c = mix(c, rgb(c.r + 10, c.g + 9, c.b + 12), band * 0.5 * (0.5 + 0.5 * wave));
    // break up the gradient's steps with a little ordered noise
    double d = (hash2(x % PERIOD, y, 7) - 0.5) * 1.2;
    return rgb(c.r + d, c.g + d, c.b + d);
}

void addLight(Canvas& c, double x, double y, double radius, double strength, Colour tint)
{
    int r = static_cast<int>(std::ceil(radius * 3.0));
    for (int dy = -r; dy <= r; ++dy) {
        int py = static_cast<int>(std::floor(y)) + dy;
        if (py < 0 || py >= H) continue;
        for (int dx = -r; dx <= r; ++dx) {
            int px = static_cast<int>(std::floor(x)) + dx;
            double ex = px + 0.5 - x;
            double ey = py + 0.5 - y;
            double d2 = (ex * ex + ey * ey) / (radius * radius);
            double a = strength * expd(-d2 * 2.2);
            if (a < 0.004) continue;
            int wx = ((px % PERIOD) + PERIOD) % PERIOD;
            Colour& p = c.col[static_cast<size_t>(py) * W + wx];
            p = mix(p, tint, clamp01(a));
        }
    }
}

}  // namespace

Image makeBackground()
{
    Canvas c = makeCanvas(W, H, 1, 1, 0, 0);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            c.col[static_cast<size_t>(y) * W + x] = skyAt(x, y);
            c.solid[static_cast<size_t>(y) * W + x] = 1;
        }
    }
    Rng rng{0x5EEDu};
    const Colour white = rgb(255, 255, 255);
    const Colour blueWhite = rgb(210, 225, 255);
    for (int i = 0; i < 420; ++i) {
        double x = 3 + uniform(rng) * (PERIOD - 6);
        double y = 1 + uniform(rng) * (H - 3);
        double kind = uniform(rng);
        Colour tint = below(rng, 3) == 0 ? blueWhite : white;
        if (kind < 0.72) {
            // a pin-point star centred on its pixel
            addLight(c, std::floor(x) + 0.5, std::floor(y) + 0.5, 0.45, 0.45 + 0.55 * uniform(rng), tint);
        } else if (kind < 0.94) {
            addLight(c, std::floor(x) + 0.5, std::floor(y) + 0.5, 0.7, 1.0, tint);
        } else {
            // a bright star: a soft glow, a cross of rays and a white core
            double cx = std::floor(x) + 0.5;
            double cy = std::floor(y) + 0.5;
            double rad = 2.5 + uniform(rng) * 2.5;
            addLight(c, cx, cy, rad, 0.35, rgb(170, 180, 255));
            for (int k = 1; k <= 3; ++k) {
                double a = 0.7 / k;
                addLight(c, cx + k, cy, 0.5, a, tint);
                addLight(c, cx - k, cy, 0.5, a, tint);
                addLight(c, cx, cy + k, 0.5, a, tint);
                addLight(c, cx, cy - k, 0.5, a, tint);
            }
            addLight(c, cx, cy, 0.8, 1.0, white);
        }
    }
    for (int y = 0; y < H; ++y) c.col[static_cast<size_t>(y) * W + PERIOD] = c.col[static_cast<size_t>(y) * W];
    return toImage(c);
}

}  // namespace gen
