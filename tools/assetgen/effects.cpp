// 106 the shot and 108 the enemy's hit flash.
#include <cmath>

#include "canvas.h"
#include "mathx.h"
#include "pictures.h"

namespace gen {

Image makeBullet()
{
    Canvas c = makeCanvas(11, 11, 1, 1, 0, 0);
    const double cx = 5.5;
    const double cy = 5.5;
    // rings from the rim inwards; the rim is an orange-red that stays clear of the key
    paint(c, circle(cx, cy, 5.6), rgb(226, 78, 22));
    paint(c, circle(cx, cy, 4.6), rgb(255, 146, 28));
    paint(c, circle(cx, cy, 3.6), rgb(255, 206, 60));
    paint(c, circle(cx, cy, 2.6), rgb(255, 246, 168));
    paint(c, circle(cx - 0.3, cy - 0.3, 1.6), rgb(255, 255, 255));
    return toImage(c);
}

Image makeEnemyHit()
{
    Canvas c = makeCanvas(39, 40, 1, 1, 0, 0);
    const double cx = 19.5;
    const double cy = 20.0;
    // the crescent: a disc with a disc cut out of its left side
    Shape outer = circle(cx + 1.5, cy, 12.6);
    Shape bite = circle(cx - 4.8, cy, 11.6);
    Shape crescent = minus(outer, bite);
    paint(c, crescent, [=](double x, double y) {
        double dx = x - (cx + 1.5);
        double dy = y - cy;
        double r = std::sqrt(dx * dx + dy * dy) / 12.6;
        // hot yellow on the inner edge, orange on the outer
        return mix(rgb(255, 244, 120), rgb(255, 132, 18), smoothstep(0.55, 1.0, r));
    });
    // a bright streak along the inside of the curve
    paint(c,
          both(minus(circle(cx + 1.5, cy, 11.2), bite), minus(circle(cx - 4.0, cy, 13.4), circle(cx - 4.0, cy, 11.9))),
          rgb(255, 252, 214), Mode::Over, 0.8);
    shadeEdges(c, rgb(200, 84, 12), 0.35);
    // faint dark-red shock rings
    paint(c, minus(circle(cx, cy, 19.3), circle(cx, cy, 17.9)), rgb(112, 22, 30));
    paint(c, minus(circle(cx, cy, 15.9), circle(cx, cy, 14.7)), rgb(96, 18, 28));
    return toImage(c);
}

}  // namespace gen
