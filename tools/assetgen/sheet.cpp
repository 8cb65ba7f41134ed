/*
 * Measures both rows first, sizes the sheet to the wider one and then copies the pictures in with
 * the same running x. The measuring and drawing loops must advance alike, or pictures would
 * overrun the sheet.
 */
#include "sheet.h"

#include <algorithm>

namespace gen {
namespace {

constexpr int ZOOM = 2;
constexpr int GAP = 24;
const Rgba GREY{128, 128, 128, 255};

// Does no clipping: the zoomed picture must fit inside the sheet at (ox, oy). Dividing by ZOOM
// repeats each source pixel in a 2 by 2 block.
void blitZoomed(ImageRgba& sheet, const Image& img, int ox, int oy)
{
    for (int y = 0; y < img.h * ZOOM; ++y) {
        for (int x = 0; x < img.w * ZOOM; ++x) {
            const Rgb& p = pixel(img, x / ZOOM, y / ZOOM);
            sheet.px[static_cast<size_t>(oy + y) * sheet.w + ox + x] = p == KEY ? GREY : Rgba{p.r, p.g, p.b, 255};
        }
    }
}

}  // namespace

// Sprites in one row along the top, the full-screen pictures side by side below.
ImageRgba contactSheet(const std::vector<const Image*>& sprites, const std::vector<const Image*>& scenes)
{
    int spriteW = GAP;
    int spriteH = 0;
    for (const Image* s : sprites) {
        spriteW += s->w * ZOOM + GAP;
        spriteH = std::max(spriteH, s->h * ZOOM);
    }
    int sceneW = GAP;
    int sceneH = 0;
    for (const Image* s : scenes) {
        sceneW += s->w * ZOOM + GAP;
        sceneH = std::max(sceneH, s->h * ZOOM);
    }
    ImageRgba sheet;
    sheet.w = std::max(spriteW, sceneW);
    sheet.h = GAP + spriteH + GAP + sceneH + GAP;
    sheet.px.assign(static_cast<size_t>(sheet.w) * sheet.h, GREY);
    int x = GAP;
    for (const Image* s : sprites) {
        // Lower sprites are centred in the row: with a row height of 100, a sprite 30 high takes
        // 60 and starts 20 further down.
        blitZoomed(sheet, *s, x, GAP + (spriteH - s->h * ZOOM) / 2);
        x += s->w * ZOOM + GAP;
    }
    x = GAP;
    for (const Image* s : scenes) {
        blitZoomed(sheet, *s, x, GAP + spriteH + GAP);
        x += s->w * ZOOM + GAP;
    }
    return sheet;
}

}  // namespace gen
