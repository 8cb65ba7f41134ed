/*
 * Draws the background, sprites and HUD text through GDI, between a beginFrame that fills the one
 * shared canvas and an endFrame that empties it; the drawing calls need that pair around them.
 * Each image is loaded from the resources, selected into the single image DC, copied to the back
 * DC, then deselected and deleted, so no image is kept between draws. Later calls paint over
 * earlier ones, so their order decides what lies in front.
 */
#include "compositor.h"

#include "host.h"
#include "shell.h"
#include "world.h"

namespace {

FrameCanvas canvas;

HBITMAP loadImage(std::int32_t imageId)
{
    // The ID is the low 16 bits of the sprite field.
    return LoadBitmapA(appInstance, MAKEINTRESOURCEA(static_cast<WORD>(imageId)));
}

// Sets the HUD style anew at every text: centred on x, top at y, white on the sky's blue.
void setHudStyle()
{
    SetTextAlign(canvas.backDc, TA_CENTER | TA_TOP);
    SetTextColor(canvas.backDc, HUD_TEXT_COLOR);
    SetBkColor(canvas.backDc, HUD_BK_COLOR);
}

// `length`: what wsprintfA reported writing into the text buffer.
void drawFormattedText(std::int32_t x, std::int32_t y, int length)
{
    TextOutA(canvas.backDc, x, y, world.textBuf, length);
}

}  // namespace

void beginFrame()
{
    canvas.windowDc = BeginPaint(gameWindow, &canvas.paint);
    canvas.backDc = CreateCompatibleDC(canvas.windowDc);
    canvas.imageDc = CreateCompatibleDC(canvas.windowDc);
    // Compatible with the window, not with a memory DC, so it has the screen's colours.
    canvas.backBitmap = CreateCompatibleBitmap(canvas.windowDc, FRAME_WIDTH, FRAME_HEIGHT);
    // The DC's original bitmap is kept because endFrame must select it back before the back buffer
    // can be deleted.
    canvas.oldBackBitmap = static_cast<HBITMAP>(SelectObject(canvas.backDc, canvas.backBitmap));
}

// Expects an offset from -800 to 0. At -300 the first copy puts columns 300..799 at x 0, and the
// second puts columns 0..299 at x 500, which closes the gap.
void drawBackground(std::int32_t offset)
{
    const HBITMAP sky = loadImage(IDB_BACKGROUND);
    const HGDIOBJ kept = SelectObject(canvas.imageDc, sky);
    // Image columns -offset..799 first, then columns 0..-offset-1 behind them.
    BitBlt(canvas.backDc, 0, 0, FRAME_WIDTH + offset, FRAME_HEIGHT, canvas.imageDc, -offset, 0, SRCCOPY);
    BitBlt(canvas.backDc, FRAME_WIDTH + offset, 0, -offset, FRAME_HEIGHT, canvas.imageDc, 0, 0, SRCCOPY);
    SelectObject(canvas.imageDc, kept);
    DeleteObject(sky);
}

SpriteSize drawSprite(std::int32_t imageId, std::int32_t x, std::int32_t y)
{
    const SpriteImage image = fetchImage(imageId);
    drawKeyed(image, x, y);
    releaseImage(image);
    return {image.width, image.height};
}

// Leaves the bitmap selected in the shared image DC, where drawKeyed reads it; call releaseImage
// before fetching another image or drawing the background.
SpriteImage fetchImage(std::int32_t imageId)
{
    SpriteImage image{};
    const HBITMAP bitmap = loadImage(imageId);
    image.bitmap = bitmap;
    image.oldBitmap = SelectObject(canvas.imageDc, bitmap);
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    image.width = info.bmWidth;
    image.height = info.bmHeight;
    return image;
}

void drawKeyed(const SpriteImage& image, std::int32_t x, std::int32_t y)
{
    // Source and target sizes are equal, so nothing is scaled; pixels of KEY_COLOR are left out.
    TransparentBlt(canvas.backDc, x, y, image.width, image.height, canvas.imageDc, 0, 0, image.width, image.height,
                   KEY_COLOR);
}

void releaseImage(const SpriteImage& image)
{
    SelectObject(canvas.imageDc, image.oldBitmap);
    DeleteObject(image.bitmap);
}

void drawHudText(std::int32_t x, std::int32_t y, const char* format, const char* text, std::int32_t number)
{
    setHudStyle();
    // The format must take the string first and then the number, as wsprintfA cannot check its
    // arguments.
    drawFormattedText(x, y, wsprintfA(world.textBuf, format, text, number));
}

void drawHudText(std::int32_t x, std::int32_t y, const char* format, std::int32_t number)
{
    setHudStyle();
    drawFormattedText(x, y, wsprintfA(world.textBuf, format, number));
}

void drawHudText(std::int32_t x, std::int32_t y, const char* format, const char* text)
{
    setHudStyle();
    drawFormattedText(x, y, wsprintfA(world.textBuf, format, text));
}

void endFrame()
{
    BitBlt(canvas.windowDc, 0, 0, FRAME_WIDTH, FRAME_HEIGHT, canvas.backDc, 0, 0, SRCCOPY);
    // The back buffer is deselected before it is deleted, since GDI does not delete a bitmap still
    // selected into a DC.
    SelectObject(canvas.backDc, canvas.oldBackBitmap);
    DeleteObject(canvas.backBitmap);
    DeleteDC(canvas.backDc);
    DeleteDC(canvas.imageDc);
    EndPaint(gameWindow, &canvas.paint);
    canvas = FrameCanvas{};
}
