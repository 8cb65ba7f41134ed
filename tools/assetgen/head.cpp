// The boss's head (111, 112, 113), the enemy's small head (107) and the icon from 32 px up,
// from one drawing. Design units are the boss picture's pixels, 179 x 198.
#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "head.h"
#include "mathx.h"
#include "pictures.h"

namespace gen {
namespace {

// Draws one cartoon head in layers on a canvas and returns it as a boss, enemy or icon picture.
// Three entry points at the end choose the canvas scale and a style, then hand both to drawHead,
// which runs the part painters from back to front. Coordinates stay in design units throughout;
// the canvas maps them to pixels, and the style tells the painters how coarse those pixels are.
// Most layers are opaque and hide what lies beneath, so the order of the calls is part of the
// drawing. The centre, face and eye constants are shared by several parts, so changing one moves
// them together.
constexpr double CX = 89.5;
constexpr double FACE_CY = 120.0;
constexpr double FACE_RX = 62.0;
constexpr double FACE_RY = 72.0;
constexpr double EYE_DX = 30.0;
constexpr double EYE_Y = 114.0;

const Colour COAT = rgb(40, 42, 56);
const Colour SKIN_RAGE = rgb(240, 170, 142);

// The order of the fields matters: makeBoss fills the first three by position, and the designated
// initialisers elsewhere must follow the order of declaration.
struct HeadStyle {
    Mood mood = Mood::Calm;
    bool small = false;   // the enemy: open mouth, no shoulders, fewer details
    double unit = 1.0;    // design units per output pixel
    bool fine = true;     // the cap's seams, the lashes, the ears' inner curves
    bool onGrid = false;  // the glasses' edges on pixel edges; their frame, eyes and mouth whole pixels wide
};

// Keeps a line from getting too thin on small pictures. At unit 1 a width of 2.0 with a minimum of
// 0.8 pixels stays 2.0; on the enemy the unit is 179 / 40 = 4.475, so it becomes 3.58.
double lineWidth(const HeadStyle& st, double w, double minPixels = 1.2) { return std::max(w, minPixels * st.unit); }

// Narrows the face more towards the chin than the crown: 62 at y 120, 47.1 at the chin (y 192) and
// 58.9 at the top (y 48).
double faceHalfWidth(double y)
{
    double v = (y - FACE_CY) / FACE_RY;
    return FACE_RX * (v > 0 ? 1.0 - 0.24 * v * v : 1.0 - 0.05 * v * v);
}

Shape faceShape()
{
    // The half width is at most FACE_RX, so this box holds the whole outline. Inside it v stays
    // within -1 to 1, which keeps the divisor well above zero.
    return Shape{{CX - FACE_RX, FACE_CY - FACE_RY, CX + FACE_RX, FACE_CY + FACE_RY}, [](double x, double y) {
                     double v = (y - FACE_CY) / FACE_RY;
                     double u = (x - CX) / faceHalfWidth(y);
                     return u * u + v * v < 1.0;
                 }};
}

// Lower edge of the cap's bill, which curves down towards the viewer.
double brimBottom(double x)
{
    // This is the lower half of the ellipse drawCap uses for the bill, so the 62, 72 and 20 must
    // match there. It gives 92 at the centre and 72 at 62 units out; the clamp keeps the root real
    // and the result at 72 further out.
    double u = (x - CX) / 62.0;
    return 72.0 + 20.0 * std::sqrt(std::max(0.0, 1.0 - u * u));
}

Colour skinFor(Mood mood) { return mood == Mood::Rage ? SKIN_RAGE : SKIN; }

void drawShoulders(Canvas& c)
{
    // The ellipse runs on far below the picture, so the clip to 179 x 198 ends the coat at the
    // design's bottom edge even on the icon, whose canvas has a margin below it. The triangle
    // taken out is the neck opening.
    Shape coat = minus(both(ellipse(CX, 252, 104, 72), rect(0, 0, 179, 198)),
                       polygon({{CX - 22, 178}, {CX + 22, 178}, {CX, 199}}));
    // Neck and collar go down before the coat, which then covers their outer parts and leaves them
    // showing in its opening. The face comes later and hides much of the upper part.
    paint(c, rect(CX - 25, 150, CX + 25, 198), rgb(206, 152, 122));  // neck
    paint(c, both(polygon({{CX - 22, 178}, {CX - 8, 178}, {CX - 2, 196}, {CX - 14, 196}}), rect(0, 0, 179, 198)),
          rgb(236, 236, 240));  // shirt collar
    paint(c, polygon({{CX + 22, 178}, {CX + 8, 178}, {CX + 2, 196}, {CX + 14, 196}}), rgb(236, 236, 240));
    paint(c, coat, [](double x, double y) {
        double side = std::abs(x - CX) / 100.0;
        return mix(mix(rgb(62, 64, 82), COAT, smoothstep(180, 192, y)), rgb(28, 28, 38), side * 0.6);
    });
    // lapel edges
    paint(c, stroke({{CX - 24, 178}, {CX - 6, 198}}, 2.5), rgb(74, 78, 98), Mode::Over);
    paint(c, stroke({{CX + 24, 178}, {CX + 6, 198}}, 2.5), rgb(74, 78, 98), Mode::Over);
}

void drawEars(Canvas& c, const HeadStyle& st, Colour skin)
{
    for (int side = -1; side <= 1; side += 2) {
        double ex = CX + side * 61.0;
        // The ear's centre lies about on the edge of the face, so drawFace, which runs later,
        // hides its inner half.
        paint(c, ellipse(ex, 124, 10.5, 17), mix(skin, rgb(200, 130, 105), 0.35));
        if (st.fine) {
            // A turn t mirrors to 0.5 - t, so -0.2 to 0.2 on the right becomes 0.7 to 0.3 on the
            // left, and both curves bow outwards.
            paint(c, stroke(arc(ex + side * 1.0, 124, 5, 10, side > 0 ? -0.2 : 0.7, side > 0 ? 0.2 : 0.3, 10), 2.2),
                  rgb(180, 112, 92), Mode::Over);
        }
    }
}

void drawFace(Canvas& c, const HeadStyle& st, Colour skin)
{
    Colour shade = mix(skin, rgb(170, 104, 88), 0.55);
    paint(c, faceShape(), [=](double x, double y) {
        double u = (x - CX) / faceHalfWidth(y);
        double v = (y - FACE_CY) / FACE_RY;
        // d is 0 at the middle of the face and 1 on its outline, the same measure faceShape tests,
        // so the shading follows the outline.
        double d = u * u + v * v;
        Colour k = mix(skin, shade, smoothstep(0.5, 1.05, d));
        // light from the upper left
        return mix(k, rgb(252, 224, 196),
                   0.25 * clamp01(1.0 - std::sqrt((x - 70) * (x - 70) + (y - 105) * (y - 105)) / 55.0));
    });
    // sideburns below the cap
    for (int side = -1; side <= 1; side += 2) {
        // The outer corners lie 70 units out, beyond the face, so clipping to the face gives the
        // sideburns its edge. Their tops at y 66 are later covered by the cap.
        std::vector<Pt> burn = {{CX + side * 70.0, 66},
                                {CX + side * 47.0, 66},
                                {CX + side * 50.0, 84},
                                {CX + side * 54.0, 104},
                                {CX + side * 70.0, 108}};
        paint(c, both(faceShape(), polygon(burn)), HAIR);
    }
    // shadow of the brim on the forehead
    glow(
        c, {CX - 64, 70, CX + 64, 110},
        [](double x, double y) {
            // The shadow starts at the bill's own edge, so the two meet without a gap. At the
            // centre it is 0.45 at y 92, half that at y 100 and gone at y 108, just inside the
            // box's lower edge at 110.
            double b = brimBottom(x);
            if (y < b) return 0.0;
            return 0.45 * (1.0 - smoothstep(b, b + 16.0, y));
        },
        rgb(90, 50, 50));
    if (st.mood == Mood::Calm && !st.small) {
        for (int side = -1; side <= 1; side += 2) {
            double bx = CX + side * 40.0;
            // The blush is a soft oval around each cheek, 0.35 at its middle and about 0.13 at 15
            // units to the side.
            glow(
                c, {bx - 20, 128, bx + 20, 160},
                [=](double x, double y) {
                    double dx = (x - bx) / 15.0;
                    double dy = (y - 144) / 9.0;
                    return 0.35 * expd(-(dx * dx + dy * dy));
                },
                rgb(240, 140, 132));
        }
    }
}

void drawCap(Canvas& c, const HeadStyle& st)
{
    // The cut at y 77 gives the crown a flat base, which the bill then overlaps.
    Shape crown = both(ellipse(CX, 76, 69, 70), rect(0, 0, 179, 77));
    paint(c, crown, [](double x, double y) {
        double lx = (x - 70) / 60.0;
        double ly = (y - 24) / 50.0;
        double light = clamp01(1.0 - std::sqrt(lx * lx + ly * ly));
        Colour k = mix(CAP, CAP_LIGHT, light * 0.8);
        return mix(k, CAP_DARK, smoothstep(40, 140, std::abs(x - CX) * 2.0) * 0.6);
    });
    // panel seams and the top button
    double seamW = lineWidth(st, 2.0, 0.8);
    if (st.fine) {
        paint(c, stroke(bezier({CX - 2, 10}, {CX - 30, 20}, {CX - 46, 44}, {CX - 50, 74}, 16), seamW), CAP_DARK,
              Mode::Over);
        paint(c, stroke(bezier({CX + 2, 10}, {CX + 30, 20}, {CX + 46, 44}, {CX + 50, 74}, 16), seamW), CAP_DARK,
              Mode::Over);
        paint(c, stroke({{CX, 11}, {CX, 74}}, seamW), CAP_DARK, Mode::Over);
    }
    paint(c, circle(CX, 9, std::max(5.0, 1.3 * st.unit)), CAP_LIGHT);
    // the bill in front, its upper side catching a little light
    Shape bill = both(ellipse(CX, 72, 62, 20), rect(0, 64, 179, 100));
    paint(c, bill, [](double x, double y) {
        // Even at the far ends brimBottom gives 72, so the two edges of this ramp never meet. The
        // shares of 0.9 and 0.1 keep the blend at or below 1 across the bill.
        double k = smoothstep(66, brimBottom(x), y);
        return mix(rgb(60, 66, 102), CAP_DARK, k * 0.9 + 0.1 * std::abs(x - CX) / 62.0);
    });
    // Turns 0.03 to 0.47 run through 0.25, which is down, so this traces the lower rim, slightly
    // inside the bill's edge.
    paint(c, stroke(arc(CX, 72, 59, 17.5, 0.03, 0.47, 30), lineWidth(st, 2.2, 1.1)), BILL_EDGE, Mode::Over);
    paint(c, stroke(arc(CX, 76, 68.5, 4.0, 0.02, 0.48, 30), lineWidth(st, 2.0, 0.8)), CAP_DARK, Mode::Over);
}

void drawBrows(Canvas& c, const HeadStyle& st)
{
    double w = lineWidth(st, 6.5, 1.3);
    for (int side = -1; side <= 1; side += 2) {
        std::vector<Pt> brow;
        // In rage the brows drop from y 86 at the outer end to 101 near the nose; the other moods
        // get an arch.
        if (st.mood == Mood::Rage) {
            brow = bezier({CX + side * 56.0, 86}, {CX + side * 44.0, 88}, {CX + side * 26.0, 94},
                          {CX + side * 11.0, 101}, 14);
        } else {
            brow = bezier({CX + side * 55.0, 99}, {CX + side * 47.0, 91}, {CX + side * 27.0, 89},
                          {CX + side * 15.0, 94}, 14);
        }
        paint(c, stroke(brow, w), HAIR);
    }
}

// The outer edge of one side's frame.
Box lensBox(const Canvas& c, const HeadStyle& st, int side)
{
    double lx = CX + side * EYE_DX;
    Box box{lx - 25, EYE_Y - 18, lx + 25, EYE_Y + 18};
    // Snapping happens here, before the inner and outer outlines are derived, so both start from
    // the same edges.
    return st.onGrid ? onGrid(c, box) : box;
}

Shape lensOuter(Box lens) { return roundRect(lens.x0, lens.y0, lens.x1, lens.y1, 12); }

Shape lensInner(Box lens, double frame)
{
    // The corner radius shrinks with the frame to keep the rim's corners rounded: a frame of 4.5
    // gives an inner radius of 9.3 against the outer 12.
    return roundRect(lens.x0 + frame, lens.y0 + frame, lens.x1 - frame, lens.y1 - frame, 12 - frame * 0.6);
}

void drawEye(Canvas& c, const HeadStyle& st, int side, Box lens, double frame)
{
    {
        double ex = CX + side * EYE_DX;
        if (st.mood == Mood::Rage) {
            // This tint is held to the lens, but the glow after it is not: its box reaches 26
            // units sideways against the lens's 25. The frame is painted later and covers the glow
            // that falls on the rim.
            paint(c, lensInner(lens, frame), rgb(70, 16, 20), Mode::Over, 0.7);
            glow(
                c, {ex - 26, EYE_Y - 20, ex + 26, EYE_Y + 20},
                [=](double x, double y) {
                    double dx = (x - ex) / 16.0;
                    double dy = (y - EYE_Y - 1) / 10.0;
                    return 0.95 * expd(-(dx * dx + dy * dy) * 1.3);
                },
                rgb(255, 46, 24));
            // slanted upper lid: the eye is cut by a line falling towards the nose
            Shape lid = polygon({{ex - side * 20.0, EYE_Y - 30},
                                 {ex + side * 20.0, EYE_Y - 30},
                                 {ex + side * 20.0, EYE_Y + 1},
                                 {ex - side * 20.0, EYE_Y - 9}});
            Shape eye = minus(ellipse(ex, EYE_Y + 1, 13, 8), lid);
            paint(c, eye, rgb(255, 70, 36));
            paint(c, minus(ellipse(ex, EYE_Y + 2, 6, 4), lid), rgb(255, 236, 190));
        } else {
            // On the grid the plain 3.4 is passed on, without the 1.3 pixel minimum. At icon size
            // 32 it is about 0.53 pixels, which gridLength raises to one.
            double w = st.onGrid ? gridLength(c, 3.4) : lineWidth(st, 3.4, 1.3);
            // Calm and Hit share this closed eye, the lower part of an ellipse, so the line bows
            // downwards to y 118.
            paint(c, stroke(arc(ex, EYE_Y - 3, 11, 7, 0.04, 0.46, 16), w),
                  st.small ? rgb(40, 22, 22) : rgb(62, 36, 32));
            if (st.fine) {
                // lashes at the outer corner
                double ox = ex + side * 10.5;
                paint(c, stroke({{ox, EYE_Y - 1}, {ox + side * 4.0, EYE_Y + 3}}, 2.0), rgb(62, 36, 32));
                paint(c, stroke({{ox - side * 3.0, EYE_Y + 2}, {ox - side * 1.0, EYE_Y + 6}}, 2.0), rgb(62, 36, 32));
            }
        }
    }
}

void drawGlasses(Canvas& c, const HeadStyle& st)
{
    // The minimum width is applied first and the result is then made whole pixels. The same value
    // sets the inner lens, the bridge and the arms, so they stay in proportion.
    double frame = lineWidth(st, 4.5, 1.2);
    if (st.onGrid) frame = gridLength(c, frame);
    for (int side = -1; side <= 1; side += 2) {
        double lx = CX + side * EYE_DX;
        Box lens = lensBox(c, st, side);
        // glass: a cool sheen and a reflection streak
        paint(c, lensInner(lens, frame), rgb(205, 228, 250), Mode::Over, st.mood == Mood::Rage ? 0.08 : 0.22);
        // The eye goes over the sheen but under the streak and frame, so the reflection lies on
        // top of it and the rim stays clean.
        drawEye(c, st, side, lens, frame);
        if (st.mood != Mood::Rage) {
            // The streak is not mirrored by side: both lenses catch the light on their left. Its
            // lower corner passes the lens edge, hence the clip.
            Shape streak = both(
                lensInner(lens, frame),
                polygon({{lx - 14, EYE_Y - 20}, {lx - 6, EYE_Y - 20}, {lx - 20, EYE_Y + 6}, {lx - 28, EYE_Y + 6}}));
            paint(c, streak, rgb(255, 255, 255), Mode::Over, 0.55);
        }
        paint(c, minus(lensOuter(lens), lensInner(lens, frame)), FRAME);
        // arm back to the ear
        paint(c, stroke({{CX + side * 54.0, EYE_Y - 8}, {CX + side * 63.0, EYE_Y - 10}}, frame * 0.9), FRAME);
    }
    // The ends lie 6 units from the centre and the unsnapped lenses begin at 5, so the bridge
    // overlaps both rims.
    paint(c,
          stroke(bezier({CX - 6, EYE_Y - 6}, {CX - 3, EYE_Y - 12}, {CX + 3, EYE_Y - 12}, {CX + 6, EYE_Y - 6}, 10),
                 frame * 0.9),
          FRAME);
}

void drawNose(Canvas& c, const HeadStyle& st, Colour skin)
{
    Colour deep = mix(skin, rgb(150, 86, 72), 0.6);
    if (st.small) {
        paint(c, ellipse(CX, 141, 6, 4), deep, Mode::Over, 0.7);
        return;
    }
    paint(c, stroke(bezier({CX + 3, 118}, {CX + 8, 130}, {CX + 10, 138}, {CX + 3, 143}, 12), 3.0), deep, Mode::Over,
          0.75);
    paint(c, ellipse(CX - 6, 143, 3.5, 2.2), deep, Mode::Over, 0.8);
    paint(c, ellipse(CX + 7, 143, 3.5, 2.2), deep, Mode::Over, 0.8);
    paint(c, ellipse(CX - 2, 132, 3, 6), rgb(255, 232, 210), Mode::Over, 0.35);
}

void drawMouth(Canvas& c, const HeadStyle& st)
{
    if (st.small) {
        Shape mouth = ellipse(CX, 163, 15, 13);
        paint(c, mouth, rgb(74, 18, 26));
        // Tongue and teeth are clipped to the mouth, so their shapes may run past its edge.
        paint(c, both(ellipse(CX, 174, 12, 8), mouth), rgb(210, 92, 98));
        paint(c, both(rect(CX - 11, 148, CX + 11, 155), mouth), rgb(246, 244, 236));
        // A ring 5 units wide is a little over one pixel at the enemy's scale.
        paint(c, minus(ellipse(CX, 163, 15 + 5.0, 13 + 5.0), mouth), LIP);
        return;
    }
    if (st.mood == Mood::Rage) {
        // Cutting the ellipse at y 146 makes a flat upper lip. The lip shape is 4 units larger and
        // its cut is 4 units higher, so the rim goes along the top as well.
        Shape mouth = both(ellipse(CX, 158, 34, 25), rect(0, 146, 179, 198));
        paint(c, minus(both(ellipse(CX, 158, 38, 29), rect(0, 142, 179, 198)), mouth), rgb(140, 44, 44));
        paint(c, mouth, rgb(50, 10, 16));
        paint(c, both(ellipse(CX, 180, 21, 9), mouth), rgb(200, 70, 82));
        Shape upper = both(rect(CX - 40, 146, CX + 40, 155), mouth);
        paint(c, upper, rgb(248, 246, 232));
        // Seven gaps, 9 units apart from -27 to 27, divide the one white band into teeth.
        for (int k = -3; k <= 3; ++k) {
            paint(c, both(stroke({{CX + k * 9.0, 146}, {CX + k * 9.0, 155}}, 1.4), upper), rgb(170, 160, 150));
        }
        // The fang's base at y 184 lies below the mouth's edge; the clip lets it grow from the
        // curve of the lower lip, with its tip at 173.
        paint(c, both(polygon({{CX - 28, 184}, {CX - 21, 173}, {CX - 15, 184}}), mouth), rgb(248, 246, 232));
        paint(c, both(polygon({{CX + 28, 184}, {CX + 21, 173}, {CX + 15, 184}}), mouth), rgb(248, 246, 232));
        return;
    }
    paint(c,
          stroke(bezier({CX - 20, 160}, {CX - 8, 168}, {CX + 8, 168}, {CX + 20, 160}, 16),
                 st.onGrid ? gridLength(c, 3.6) : 3.6),
          LIP);
    paint(c, stroke(bezier({CX - 9, 173}, {CX - 3, 175}, {CX + 3, 175}, {CX + 9, 173}, 8), 2.4), LIP, Mode::Over, 0.35);
}

// The vein-pop anger mark: four arcs bowing towards a common centre.
void drawAngerMark(Canvas& c, double mx, double my, double d)
{
    for (int k = 0; k < 4; ++k) {
        // k goes round from upper left to upper right, lower right and lower left. The upper left
        // arc is centred on turn 0.125, which points right and down, back to the middle of the
        // mark.
        double sx = (k == 0 || k == 3) ? -1.0 : 1.0;
        double sy = k < 2 ? -1.0 : 1.0;
        double ax = mx + sx * d * 1.45;
        double ay = my + sy * d * 1.45;
        // the arc faces the mark's centre
        double towards = (sx < 0 ? (sy < 0 ? 0.125 : 0.875) : (sy < 0 ? 0.375 : 0.625));
        paint(c, stroke(arc(ax, ay, d, d, towards - 0.13, towards + 0.13, 12), d * 0.62), rgb(206, 30, 44));
    }
}

void drawStarburst(Canvas& c, double sx, double sy)
{
    std::vector<Pt> star;
    const int points = 11;
    for (int i = 0; i < points * 2; ++i) {
        // Odd points are the notches at 10; even ones alternate between 36 and 27. With eleven
        // spikes the alternation does not close, so the last and the first are both long and stand
        // side by side.
        double r = (i % 2 == 0) ? (i % 4 == 0 ? 36.0 : 27.0) : 10.0;
        double t = i / (points * 2.0) + 0.02;
        star.push_back(Pt{sx + r * cosTurns(t), sy + r * sinTurns(t)});
    }
    paint(c, polygon(star), [=](double x, double y) {
        double d = std::sqrt((x - sx) * (x - sx) + (y - sy) * (y - sy));
        return mix(rgb(255, 255, 236), rgb(255, 226, 60), smoothstep(6, 30, d));
    });
    std::vector<Pt> inner;
    for (int i = 0; i < 16; ++i) {
        double r = (i % 2 == 0) ? 17.0 : 7.0;
        double t = i / 16.0 + 0.05;
        inner.push_back(Pt{sx + r * cosTurns(t), sy + r * sinTurns(t)});
    }
    paint(c, polygon(inner), rgb(255, 255, 250));
}

void drawHead(Canvas& c, const HeadStyle& st)
{
    Colour skin = skinFor(st.mood);
    if (!st.small) drawShoulders(c);
    drawEars(c, st, skin);
    drawFace(c, st, skin);
    drawCap(c, st);
    drawGlasses(c, st);
    if (!st.onGrid) drawBrows(c, st);  // on the grid they would thicken the frame's top edge
    drawNose(c, st, skin);
    drawMouth(c, st);
    if (st.mood == Mood::Rage) drawAngerMark(c, CX + 60, 94, 8.5);
    // The outline needs the finished silhouette, so it follows all the parts, including the anger
    // mark where that reaches past the head.
    outline(c, INK, true);
    if (st.mood == Mood::Hit) {
        recolour(c, [](Colour k, double, double) {
            // Brightness is kept as the base of a yellow-green tint. A grey of 100 has the target
            // (129, 152, 28), and 72 percent of the way there gives about (121, 137, 48). The ink
            // outline is tinted too, as it is already drawn.
            double l = luma(k);
            return mix(k, rgb(l * 0.95 + 34, l * 1.08 + 44, l * 0.28), 0.72);
        });
        // Drawn after the outline and the tint, so the burst keeps its own colours and gets no ink
        // edge. It sits over the left lens.
        drawStarburst(c, CX - EYE_DX, EYE_Y);
    }
}

}  // namespace

Image makeBoss(Mood mood)
{
    Canvas c = makeCanvas(179, 198, 1, 1, 0, 0);
    drawHead(c, HeadStyle{mood, false, 1.0});
    return toImage(c);
}

Image makeEnemy()
{
    // The two scales differ slightly, so the head is stretched about 6 percent in height. The unit
    // comes from sx, the smaller scale, so minimum line widths hold in both directions.
    const double sx = 40.0 / 179.0;
    const double sy = 47.0 / 198.0;
    Canvas c = makeCanvas(40, 47, sx, sy, 0, 0);
    drawHead(c, HeadStyle{.mood = Mood::Calm, .small = true, .unit = 1.0 / sx, .fine = false});
    return toImage(c);
}

ImageRgba drawnIcon(int size)
{
    // Fitting 204 units to the icon leaves margins round the 179 x 198 drawing: 12.5 units at the
    // sides and 3 at top and bottom. The size must be above zero, since the unit is 1 / s.
    const double s = size / 204.0;
    Canvas c = makeCanvas(size, size, s, s, (size - 179.0 * s) / 2.0, (size - 198.0 * s) / 2.0);
    // Below 64 pixels the fine details and brows are dropped and the glasses snap to pixels; 64
    // itself still gets the full drawing.
    const bool coarse = size < 64;
    drawHead(c, HeadStyle{.mood = Mood::Calm, .unit = 1.0 / s, .fine = !coarse, .onGrid = coarse});
    return toRgba(c);
}

}  // namespace gen
