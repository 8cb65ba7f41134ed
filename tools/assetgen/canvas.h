// A small vector raster: shapes are point tests in design units, sampled 4x4 per pixel.
// A sprite pixel is either figure or key. Shapes blend with figure pixels they partly cover,
// but a key pixel becomes figure only when more than half covered and then takes the shape's
// colour unmixed: an edge never mixes with the key.
#pragma once
#include <functional>
#include <vector>

#include "image.h"

namespace gen {

struct Colour {
    double r = 0;
    double g = 0;
    double b = 0;
};

inline Colour rgb(double r, double g, double b) { return Colour{r, g, b}; }
inline Colour mix(Colour a, Colour b, double t)
{
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Colour scale(Colour a, double k) { return Colour{a.r * k, a.g * k, a.b * k}; }
inline double luma(Colour c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

struct Pt {
    double x = 0;
    double y = 0;
};

struct Box {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

using Inside = std::function<bool(double, double)>;
using Fill = std::function<Colour(double, double)>;

struct Shape {
    Box box;
    Inside in;
};

Shape ellipse(double cx, double cy, double rx, double ry);
Shape circle(double cx, double cy, double r);
Shape rect(double x0, double y0, double x1, double y1);
Shape roundRect(double x0, double y0, double x1, double y1, double radius);
Shape polygon(std::vector<Pt> pts);
// A polyline of the given width with round ends and joins.
Shape stroke(std::vector<Pt> pts, double width);
Shape strokes(const std::vector<std::vector<Pt>>& lines, double width);
Shape both(Shape a, Shape b);
Shape minus(Shape a, Shape b);
Shape either(Shape a, Shape b);

// Points on an ellipse from turn t0 to t1 (0 = right, 0.25 = down).
std::vector<Pt> arc(double cx, double cy, double rx, double ry, double t0, double t1, int n);
std::vector<Pt> bezier(Pt a, Pt b, Pt c, Pt d, int n);
// Mirror points across the vertical line x = axis.
std::vector<Pt> mirrored(const std::vector<Pt>& pts, double axis);
double distToSegment(Pt p, Pt a, Pt b);

struct Canvas {
    int w = 0;
    int h = 0;
    double fwd[6] = {1, 0, 0, 0, 1, 0};  // design -> pixel
    double inv[6] = {1, 0, 0, 0, 1, 0};  // pixel -> design
    std::vector<Colour> col;
    std::vector<uint8_t> solid;
};

// pixel = design * (sx, sy) + (ox, oy)
Canvas makeCanvas(int w, int h, double sx, double sy, double ox, double oy);
// Show the figure turned by `turns` about the design point (cx, cy).
void rotateFigure(Canvas& c, double cx, double cy, double turns);
// For a canvas that is not turned: the design box with its edges moved to the nearest edges
// between pixels, and a design length made a whole number of pixels, one at least.
Box onGrid(const Canvas& c, Box b);
double gridLength(const Canvas& c, double length);
// A canvas that is figure everywhere, painted by a function of the design point.
void fillAll(Canvas& c, const Fill& fill);

enum class Mode {
    Cover,  // paints key and figure pixels
    Over,   // only tints figure pixels
};

void paint(Canvas& c, const Shape& s, const Fill& fill, Mode mode = Mode::Cover, double opacity = 1.0);
void paint(Canvas& c, const Shape& s, Colour colour, Mode mode = Mode::Cover, double opacity = 1.0);
// Soft light or shadow over figure pixels: alpha(x, y) in [0, 1] per pixel.
void glow(Canvas& c, Box box, const std::function<double(double, double)>& alpha, Colour colour);
// Darken the figure's border pixels towards its outline colour.
void shadeEdges(Canvas& c, Colour ink, double amount);
// Grow the figure by one pixel of outline colour.
void outline(Canvas& c, Colour ink, bool diagonals);
void recolour(Canvas& c, const std::function<Colour(Colour, double, double)>& f);

Image toImage(const Canvas& c);
ImageRgba toRgba(const Canvas& c);

}  // namespace gen
