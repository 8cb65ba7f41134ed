// The player's flying figure in its three poses (105 level, 120 climbing, 121 diving), 118 x 25.
// Head to the right, long dark coat trailing behind; poses tilt the body and move the arm.
#include <vector>

#include "canvas.h"
#include "mathx.h"
#include "pictures.h"

namespace gen {
namespace {

const Colour INK = rgb(14, 12, 20);
const Colour SKIN = rgb(238, 196, 162);
const Colour SKIN_SHADE = rgb(206, 150, 122);
const Colour HAIR = rgb(70, 44, 30);
const Colour TROUSER = rgb(74, 66, 62);
const Colour TROUSER_DARK = rgb(50, 44, 42);
const Colour SHOE = rgb(26, 20, 18);
const Colour COAT_TOP = rgb(82, 86, 110);
const Colour COAT_MID = rgb(46, 48, 64);
const Colour COAT_LOW = rgb(26, 26, 36);
const Colour SLEEVE = rgb(58, 60, 80);

struct PoseShape {
    double turns;  // tilt of the whole figure
    double lift;   // shift in design rows so the tilted figure stays inside 25 rows
    double tail;   // the coat's trailing edge: + hangs lower
};

PoseShape poseShape(Pose pose)
{
    switch (pose) {
    case Pose::Climb:
        return PoseShape{-0.013, 1.6, 1.5};
    case Pose::Dive:
        return PoseShape{0.013, -1.4, -1.2};
    case Pose::Level:
        break;
    }
    return PoseShape{0.0, 0.0, 0.0};
}

Fill coatFill()
{
    return [](double, double y) {
        if (y < 12.0) return mix(COAT_TOP, COAT_MID, smoothstep(5.0, 12.0, y));
        return mix(COAT_MID, COAT_LOW, smoothstep(12.0, 20.0, y));
    };
}

void drawLegs(Canvas& c, Pose pose)
{
    double spread = pose == Pose::Dive ? 1.0 : (pose == Pose::Climb ? -0.4 : 0.0);
    // the far leg, a little lower and darker
    paint(c, stroke({{50, 15.6}, {30, 16.2 + spread}, {13, 16.8 + spread * 1.5}}, 4.0), TROUSER_DARK);
    paint(c, stroke({{13.5, 17.0 + spread * 1.5}, {5.5, 18.8 + spread * 1.5}}, 3.4), SHOE);
    paint(c, stroke({{50, 12.6}, {30, 12.4 - spread}, {14, 12.0 - spread}}, 4.4), TROUSER);
    paint(c, stroke({{30, 11.0 - spread}, {15, 10.6 - spread}}, 1.0), rgb(104, 96, 92), Mode::Over, 0.6);
    paint(c, stroke({{14.5, 12.2 - spread}, {6, 13.8 - spread}}, 3.6), SHOE);
    paint(c, stroke({{8.5, 12.0 - spread}, {12.5, 11.0 - spread}}, 1.0), rgb(88, 80, 76), Mode::Over);  // shine
}

void drawCoat(Canvas& c, double tail)
{
    // body from the shoulders to the hem, then two tails streaming back above the legs
    std::vector<Pt> coat = {{101.5, 12.5},
                            {100, 8.2},
                            {96, 6.2},
                            {84, 5.4},
                            {68, 6.2},
                            {56, 6.0},
                            {46, 4.8},
                            {36, 3.0 + tail * 0.4},
                            {26, 1.8 + tail * 0.6},
                            {16, 1.4 + tail * 0.8},
                            {24, 4.4 + tail * 0.8},
                            {32, 5.2 + tail * 0.7},
                            {22, 6.0 + tail},
                            {13, 5.8 + tail},
                            {24, 8.0 + tail * 0.8},
                            {36, 8.6 + tail * 0.5},
                            {47, 10.6},
                            {45, 15.0},
                            {49, 19.6},
                            {60, 19.6},
                            {78, 19.0},
                            {93, 18.6},
                            {99, 16.8}};
    paint(c, polygon(coat), coatFill());
    // the lining shows under the lower tail as it flaps
    paint(c,
          polygon({{45, 10.2},
                   {36, 8.2 + tail * 0.5},
                   {24, 7.6 + tail * 0.8},
                   {14, 6.0 + tail},
                   {24, 8.4 + tail * 0.8},
                   {36, 9.2 + tail * 0.5},
                   {46.5, 11.2}}),
          rgb(128, 36, 48));
    // folds along the tails and the back
    paint(c, stroke({{50, 8.0}, {38, 6.4 + tail * 0.5}, {26, 4.6 + tail * 0.7}}, 1.0), COAT_LOW, Mode::Over, 0.7);
    paint(c, stroke({{60, 7.0}, {46, 6.2}}, 1.0), rgb(104, 108, 136), Mode::Over, 0.6);
    paint(c, stroke({{47, 11.2}, {45.2, 15.0}, {49, 19.4}}, 1.2), COAT_LOW, Mode::Over, 0.8);
    // the belt across the waist
    paint(c, stroke({{68, 6.6}, {67, 18.8}}, 1.8), rgb(22, 22, 30));
    paint(c, rect(65.8, 11.4, 69.2, 13.8), rgb(170, 146, 84));
    // the collar standing up behind the head
    paint(c, polygon({{92, 5.4}, {99, 4.4}, {102, 8.6}, {96.5, 10.5}}), rgb(72, 76, 102));
}

void drawArm(Canvas& c, Pose pose)
{
    std::vector<Pt> arm;
    Pt hand;
    if (pose == Pose::Climb) {
        arm = {{94, 9.0}, {103, 4.6}, {111.5, 3.6}};
        hand = {113.6, 3.8};
    } else if (pose == Pose::Dive) {
        arm = {{94, 15.0}, {103, 19.0}, {111.5, 20.2}};
        hand = {113.6, 20.0};
    } else {
        arm = {{94, 10.8}, {83, 14.4}, {73, 16.4}};
        hand = {70.0, 16.6};
    }
    paint(c, stroke(arm, 4.4), SLEEVE);
    paint(c, stroke({arm[0], arm[1]}, 1.2), rgb(96, 100, 128), Mode::Over, 0.7);
    paint(c, circle(hand.x, hand.y, 2.2), SKIN);
}

void drawHead(Canvas& c)
{
    const double hx = 105.5;
    const double hy = 11.6;
    paint(c, circle(hx, hy, 6.4), [=](double x, double y) {
        return mix(SKIN, SKIN_SHADE, smoothstep(-2.0, 5.0, (hx - x) * 0.7 + (y - hy) * 0.7));
    });
    paint(c, circle(111.9, 12.4, 1.45), SKIN);  // nose
    paint(c,
          both(circle(hx, hy - 0.4, 6.9),
               polygon(
                   {{95, 0}, {113, 0}, {113, 6.6}, {107.5, 7.2}, {104.8, 9.6}, {103.8, 14.8}, {99, 18.5}, {95, 18.5}})),
          HAIR);
    paint(c, ellipse(104.4, 12.4, 1.2, 1.7), SKIN_SHADE);       // ear
    paint(c, rect(108.4, 10.1, 109.7, 11.7), rgb(30, 20, 22));  // eye
    paint(c, stroke({{107.4, 9.1}, {110.2, 8.8}}, 0.9), HAIR, Mode::Over);
    paint(c, stroke({{109.6, 15.3}, {111.2, 15.0}}, 0.9), rgb(150, 70, 60), Mode::Over);
}

}  // namespace

Image makePlayer(Pose pose)
{
    PoseShape ps = poseShape(pose);
    Canvas c = makeCanvas(118, 25, 1, 1, 0, ps.lift);
    rotateFigure(c, 60, 12.5, ps.turns);
    drawLegs(c, pose);
    drawCoat(c, ps.tail);
    if (pose != Pose::Level) drawHead(c);
    drawArm(c, pose);
    if (pose == Pose::Level) drawHead(c);
    outline(c, INK, false);
    return toImage(c);
}

}  // namespace gen
