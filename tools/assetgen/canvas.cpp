/*
 * Draws figures given in design coordinates onto a canvas that keeps a colour and a solid flag per
 * pixel, then exports it as a colour-keyed or an alpha image. A shape is a point test with a box
 * around it. Painting maps the box to pixels through the forward matrix and samples the test
 * through the inverse one, so the two matrices must change together. Glow, recolouring and edge
 * work act on the solid flags that painting has left, so the figure has to be painted before them.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

#include "mathx.h"

namespace gen {

// Points exactly on the rim are outside. A radius of 0 gives an empty shape, as the division
// yields infinity or NaN and the comparison fails.
Shape ellipse(double cx, double cy, double rx, double ry)
{
    return Shape{{cx - rx, cy - ry, cx + rx, cy + ry}, [=](double x, double y) {
                     double dx = (x - cx) / rx;
                     double dy = (y - cy) / ry;
                     return dx * dx + dy * dy < 1.0;
                 }};
}

Shape circle(double cx, double cy, double r) { return ellipse(cx, cy, r, r); }

Shape rect(double x0, double y0, double x1, double y1)
{
    // The low edges belong to the rectangle and the high ones do not, so two rectangles that share
    // an edge never both claim a point.
    return Shape{{x0, y0, x1, y1}, [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }};
}

Shape roundRect(double x0, double y0, double x1, double y1, double radius)
{
    return Shape{{x0, y0, x1, y1}, [=](double x, double y) {
                     if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
                     // Pulls the point to the nearest corner centre or the area between them. With
                     // corners 0 and 10 and radius 2, (1, 5) is 1 away from (2, 5) and inside,
                     // while (0.1, 0.1) is about 2.7 away from (2, 2) and outside. The radius must
                     // be above 0 and at most half the shorter side.
                     double cx = clampd(x, x0 + radius, x1 - radius);
                     double cy = clampd(y, y0 + radius, y1 - radius);
                     double dx = x - cx;
                     double dy = y - cy;
                     return dx * dx + dy * dy < radius * radius;
                 }};
}

Shape polygon(std::vector<Pt> pts)
{
    // Needs at least one point, since the box starts from the first. It is finished before the
    // points are moved into the test below.
    Box b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const Pt& p : pts) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    // Even-odd rule: a ray to the right flips the answer at every edge it crosses, so overlapping
    // parts of one outline cancel out.
    return Shape{b, [pts = std::move(pts)](double x, double y) {
                     bool inside = false;
                     size_t n = pts.size();
                     for (size_t i = 0, j = n - 1; i < n; j = i++) {
                         const Pt& a = pts[i];
                         const Pt& c = pts[j];
                         // With one strict comparison for both ends, a vertex at exactly this
                         // height is not counted twice by edges passing through it. Horizontal
                         // edges never qualify, which also keeps the division below from dividing
                         // by zero.
                         if ((a.y > y) != (c.y > y)) {
                             double xi = a.x + (y - a.y) * (c.x - a.x) / (c.y - a.y);
                             if (x < xi) inside = !inside;
                         }
                     }
                     return inside;
                 }};
}

double distToSegment(Pt p, Pt a, Pt b)
{
    double vx = b.x - a.x;
    double vy = b.y - a.y;
    double len2 = vx * vx + vy * vy;
    // The position along the segment is held to 0..1, so beyond an end the distance is to that end
    // point. A segment of length 0 is treated as a single point.
    double t = len2 > 0 ? clamp01(((p.x - a.x) * vx + (p.y - a.y) * vy) / len2) : 0.0;
    double dx = p.x - (a.x + vx * t);
    double dy = p.y - (a.y + vy * t);
    return std::sqrt(dx * dx + dy * dy);
}

// The union of all segments, each widened by half the width on every side, which makes ends and
// joints round.
Shape strokes(const std::vector<std::vector<Pt>>& lines, double width)
{
    double r = width / 2.0;
    struct Seg {
        Pt a, b;
        Box box;
    };
    std::vector<Seg> segs;
    Box all{1e9, 1e9, -1e9, -1e9};
    auto add = [&](Pt a, Pt b) {
        Box bb{std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r};
        segs.push_back(Seg{a, b, bb});
        all.x0 = std::min(all.x0, bb.x0);
        all.y0 = std::min(all.y0, bb.y0);
        all.x1 = std::max(all.x1, bb.x1);
        all.y1 = std::max(all.y1, bb.y1);
    };
    for (const auto& line : lines) {
        // A lone point becomes a segment of length 0 and so a round dot. An empty line adds
        // nothing; `i + 1 < size` avoids the wrap-around of `size - 1`.
        if (line.size() == 1) add(line[0], line[0]);
        for (size_t i = 0; i + 1 < line.size(); ++i) add(line[i], line[i + 1]);
    }
    return Shape{all, [segs = std::move(segs), r](double x, double y) {
                     for (const Seg& s : segs) {
                         // Skips the costlier distance for segments whose widened box cannot
                         // contain the point.
                         if (x < s.box.x0 || x > s.box.x1 || y < s.box.y0 || y > s.box.y1) continue;
                         if (distToSegment(Pt{x, y}, s.a, s.b) < r) return true;
                     }
                     return false;
                 }};
}

Shape stroke(std::vector<Pt> pts, double width) { return strokes({std::move(pts)}, width); }

Shape both(Shape a, Shape b)
{
    // For boxes that do not overlap, the low and high sides come out swapped. pixelBounds sorts
    // them again, and the combined test still rejects the points there.
    Box box{std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1),
            std::min(a.box.y1, b.box.y1)};
    return Shape{box, [a = std::move(a.in), b = std::move(b.in)](double x, double y) { return a(x, y) && b(x, y); }};
}

Shape minus(Shape a, Shape b)
{
    // Cutting away never makes a shape larger, so the first box still fits.
    return Shape{a.box, [a = std::move(a.in), b = std::move(b.in)](double x, double y) { return a(x, y) && !b(x, y); }};
}

Shape either(Shape a, Shape b)
{
    Box box{std::min(a.box.x0, b.box.x0), std::min(a.box.y0, b.box.y0), std::max(a.box.x1, b.box.x1),
            std::max(a.box.y1, b.box.y1)};
    return Shape{box, [a = std::move(a.in), b = std::move(b.in)](double x, double y) { return a(x, y) || b(x, y); }};
}

// Angles are in turns, and both ends are included: 0 to 0.5 with n = 4 gives five points at 0,
// 0.125, 0.25, 0.375 and 0.5. n must be above 0.
std::vector<Pt> arc(double cx, double cy, double rx, double ry, double t0, double t1, int n)
{
    std::vector<Pt> pts;
    for (int i = 0; i <= n; ++i) {
        double t = t0 + (t1 - t0) * i / n;
        pts.push_back(Pt{cx + rx * cosTurns(t), cy + ry * sinTurns(t)});
    }
    return pts;
}

std::vector<Pt> bezier(Pt a, Pt b, Pt c, Pt d, int n)
{
    std::vector<Pt> pts;
    for (int i = 0; i <= n; ++i) {
        double t = static_cast<double>(i) / n;
        double u = 1.0 - t;
        // The four weights add up to 1. Halfway they are 1/8, 3/8, 3/8 and 1/8; at the ends the
        // curve meets a and d exactly.
        double k0 = u * u * u;
        double k1 = 3.0 * u * u * t;
        double k2 = 3.0 * u * t * t;
        double k3 = t * t * t;
        pts.push_back(Pt{a.x * k0 + b.x * k1 + c.x * k2 + d.x * k3, a.y * k0 + b.y * k1 + c.y * k2 + d.y * k3});
    }
    return pts;
}

std::vector<Pt> mirrored(const std::vector<Pt>& pts, double axis)
{
    std::vector<Pt> out;
    // With the axis at 5, x = 3 becomes 7. The point order is kept, so an outline runs the other
    // way round.
    for (const Pt& p : pts) out.push_back(Pt{2.0 * axis - p.x, p.y});
    return out;
}

namespace {

Pt apply(const double m[6], double x, double y) { return Pt{m[0] * x + m[1] * y + m[2], m[3] * x + m[4] * y + m[5]}; }

// out = a after b
void compose(const double a[6], const double b[6], double out[6])
{
    // Worked out in a temporary, because rotateFigure passes the same matrix as input and output.
    double r[6] = {a[0] * b[0] + a[1] * b[3], a[0] * b[1] + a[1] * b[4], a[0] * b[2] + a[1] * b[5] + a[2],
                   a[3] * b[0] + a[4] * b[3], a[3] * b[1] + a[4] * b[4], a[3] * b[2] + a[4] * b[5] + a[5]};
    for (int i = 0; i < 6; ++i) out[i] = r[i];
}

size_t at(const Canvas& c, int x, int y) { return static_cast<size_t>(y) * c.w + x; }

// The pixel rectangle that a design box can touch.
void pixelBounds(const Canvas& c, Box b, int& x0, int& y0, int& x1, int& y1)
{
    // All four corners are needed: once the canvas is rotated, any of them can be the outermost.
    Pt corners[4] = {apply(c.fwd, b.x0, b.y0), apply(c.fwd, b.x1, b.y0), apply(c.fwd, b.x0, b.y1),
                     apply(c.fwd, b.x1, b.y1)};
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Pt& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // One spare pixel on each side, clipped to the canvas. The upper bounds are exclusive, and a
    // box off the canvas leaves an empty range.
    x0 = std::max(0, static_cast<int>(std::floor(minX)) - 1);
    y0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
    x1 = std::min(c.w, static_cast<int>(std::ceil(maxX)) + 1);
    y1 = std::min(c.h, static_cast<int>(std::ceil(maxY)) + 1);
}

}  // namespace

Canvas makeCanvas(int w, int h, double sx, double sy, double ox, double oy)
{
    Canvas c;
    c.w = w;
    c.h = h;
    double f[6] = {sx, 0, ox, 0, sy, oy};
    // Undoes the matrix above, so neither scale may be 0. With scale 2 and offset 10, design 3
    // maps to pixel 16, and 16 / 2 - 5 is 3 again.
    double i[6] = {1.0 / sx, 0, -ox / sx, 0, 1.0 / sy, -oy / sy};
    for (int k = 0; k < 6; ++k) {
        c.fwd[k] = f[k];
        c.inv[k] = i[k];
    }
    c.col.assign(static_cast<size_t>(w) * h, Colour{});
    c.solid.assign(static_cast<size_t>(w) * h, 0);
    return c;
}

// Turns everything painted from now on about (cx, cy); pixels already there stay put. A quarter
// turn about (5, 5) takes (6, 5) to (5, 6).
void rotateFigure(Canvas& c, double cx, double cy, double turns)
{
    double cs = cosTurns(turns);
    double sn = sinTurns(turns);
    double rot[6] = {cs, -sn, cx - cs * cx + sn * cy, sn, cs, cy - sn * cx - cs * cy};
    double back[6] = {cs, sn, cx - cs * cx - sn * cy, -sn, cs, cy + sn * cx - cs * cy};
    // The rotation is applied in design space, before scaling. The inverse therefore undoes it
    // last, which is why the arguments are in the opposite order.
    compose(c.fwd, rot, c.fwd);
    compose(back, c.inv, c.inv);
}

Box onGrid(const Canvas& c, Box b)
{
    // Rounds to a whole pixel and maps back: at scale 1.5 without offset, 1 becomes pixel 2 and so
    // 1.333. Only scale and offset are used, so this fits a canvas that has not been rotated.
    auto x = [&](double v) { return (std::round(c.fwd[0] * v + c.fwd[2]) - c.fwd[2]) / c.fwd[0]; };
    auto y = [&](double v) { return (std::round(c.fwd[4] * v + c.fwd[5]) - c.fwd[5]) / c.fwd[4]; };
    return Box{x(b.x0), y(b.y0), x(b.x1), y(b.y1)};
}

// Never less than one pixel: at scale 2, a length of 0.1 rounds to 0, is raised to 1 and comes
// back as 0.5. It goes by the horizontal scale.
double gridLength(const Canvas& c, double length) { return std::max(1.0, std::round(length * c.fwd[0])) / c.fwd[0]; }

void fillAll(Canvas& c, const Fill& fill)
{
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            Pt d = apply(c.inv, x + 0.5, y + 0.5);
            c.col[at(c, x, y)] = fill(d.x, d.y);
            // Every pixel becomes solid, which leaves outline no free pixel to ink afterwards.
            c.solid[at(c, x, y)] = 1;
        }
    }
}

void paint(Canvas& c, const Shape& s, const Fill& fill, Mode mode, double opacity)
{
    int x0, y0, x1, y1;
    pixelBounds(c, s.box, x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            size_t i = at(c, x, y);
            if (mode == Mode::Over && !c.solid[i]) continue;
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // Sixteen samples on an even 4 x 4 grid inside the pixel; the number that hit
                    // is its coverage.
                    Pt d = apply(c.inv, x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0);
                    if (s.in(d.x, d.y)) ++hits;
                }
            }
            if (hits == 0) continue;
            // The fill is asked once, at the pixel's centre, so only the shape's edge is smoothed
            // and not detail within the fill.
            Pt centre = apply(c.inv, x + 0.5, y + 0.5);
            Colour f = fill(centre.x, centre.y);
            if (c.solid[i]) {
                // Coverage and opacity multiply: 8 hits at opacity 0.5 mix in a quarter of the new
                // colour.
                c.col[i] = mix(c.col[i], f, hits / 16.0 * opacity);
            } else if (hits >= 8) {
                // A pixel is solid or not, with nothing between, so an empty one needs half
                // coverage and then takes the full colour; opacity plays no part.
                c.col[i] = f;
                c.solid[i] = 1;
            }
        }
    }
}

void paint(Canvas& c, const Shape& s, Colour colour, Mode mode, double opacity)
{
    paint(
        c, s, [colour](double, double) { return colour; }, mode, opacity);
}

void glow(Canvas& c, Box box, const std::function<double(double, double)>& alpha, Colour colour)
{
    int x0, y0, x1, y1;
    pixelBounds(c, box, x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            size_t i = at(c, x, y);
            if (!c.solid[i]) continue;
            Pt d = apply(c.inv, x + 0.5, y + 0.5);
            // The box cuts the glow off, so alpha should have faded to 0 by its edge to avoid a
            // visible border.
            double a = clamp01(alpha(d.x, d.y));
            if (a > 0) c.col[i] = mix(c.col[i], colour, a);
        }
    }
}

namespace {

bool solidAt(const Canvas& c, const std::vector<uint8_t>& solid, int x, int y)
{
    // Beyond the canvas counts as empty, so a figure that touches the border has an edge there.
    if (x < 0 || y < 0 || x >= c.w || y >= c.h) return false;
    return solid[at(c, x, y)] != 0;
}

}  // namespace

void shadeEdges(Canvas& c, Colour ink, double amount)
{
    std::vector<uint8_t> solid = c.solid;
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            if (!solid[at(c, x, y)]) continue;
            bool edge = !solidAt(c, solid, x - 1, y) || !solidAt(c, solid, x + 1, y) || !solidAt(c, solid, x, y - 1) ||
                        !solidAt(c, solid, x, y + 1);
            if (edge) c.col[at(c, x, y)] = mix(c.col[at(c, x, y)], ink, amount);
        }
    }
}

void outline(Canvas& c, Colour ink, bool diagonals)
{
    // Neighbours are looked up in this copy. In the live flags, a freshly inked pixel would count
    // as figure and the line would spread right and down across the canvas.
    std::vector<uint8_t> solid = c.solid;
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            if (solid[at(c, x, y)]) continue;
            bool near = solidAt(c, solid, x - 1, y) || solidAt(c, solid, x + 1, y) || solidAt(c, solid, x, y - 1) ||
                        solidAt(c, solid, x, y + 1);
            if (diagonals) {
                near = near || solidAt(c, solid, x - 1, y - 1) || solidAt(c, solid, x + 1, y - 1) ||
                       solidAt(c, solid, x - 1, y + 1) || solidAt(c, solid, x + 1, y + 1);
            }
            if (near) {
                c.col[at(c, x, y)] = ink;
                c.solid[at(c, x, y)] = 1;
            }
        }
    }
}

void recolour(Canvas& c, const std::function<Colour(Colour, double, double)>& f)
{
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            size_t i = at(c, x, y);
            if (!c.solid[i]) continue;
            Pt d = apply(c.inv, x + 0.5, y + 0.5);
            // Only the colour changes; the solid flags, and so the silhouette, stay as they are.
            c.col[i] = f(c.col[i], d.x, d.y);
        }
    }
}

namespace {

// Limited before the cast, since mixed colours may fall outside what a byte holds.
uint8_t channel(double v) { return static_cast<uint8_t>(std::lround(clampd(v, 0.0, 255.0))); }

Rgb toRgb(Colour c)
{
    Rgb p{channel(c.r), channel(c.g), channel(c.b)};
    if (p == KEY) p.r = 254;  // a figure pixel never turns transparent by rounding
    return p;
}

}  // namespace

Image toImage(const Canvas& c)
{
    // Pixels that are not solid keep the key colour.
    Image img = makeImage(c.w, c.h, KEY);
    for (size_t i = 0; i < img.px.size(); ++i) {
        if (c.solid[i]) img.px[i] = toRgb(c.col[i]);
    }
    return img;
}

ImageRgba toRgba(const Canvas& c)
{
    ImageRgba img{c.w, c.h, std::vector<Rgba>(static_cast<size_t>(c.w) * c.h)};
    for (size_t i = 0; i < img.px.size(); ++i) {
        if (!c.solid[i]) continue;
        // Goes through the same conversion as the keyed image, so both exports show the same
        // colours.
        Rgb p = toRgb(c.col[i]);
        img.px[i] = Rgba{p.r, p.g, p.b, 255};
    }
    return img;
}

}  // namespace gen
