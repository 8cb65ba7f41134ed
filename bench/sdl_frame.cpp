#include "sdl_frame.h"

#include <SDL.h>

#include <cstdio>
#include <iterator>

#include "frame.h"
#include "host.h"
#include "images.h"
#include "world.h"

namespace bench {

namespace {

constexpr int FRAME_WIDTH = 800;
constexpr int FRAME_HEIGHT = 600;
constexpr int CELL_HEIGHT = 16;
constexpr Uint32 INK = 0xFFFFFFu;    // white
constexpr Uint32 PAPER = 0x2A2E73u;  // RGB(42, 46, 115), the HUD box

// The system font's glyphs, from the same table the Win32 subset draws with.
struct Glyph {
    std::uint8_t advance;
    std::uint16_t rows[CELL_HEIGHT];  // bit x is column x from the left
};
constexpr Glyph GLYPHS[] = {
#include "font_data.inc"
};
constexpr int FIRST_CHAR = 32;
constexpr int LAST_CHAR = 126;
static_assert(std::size(GLYPHS) == LAST_CHAR - FIRST_CHAR + 2);

SDL_Surface* glyphSurfaces[std::size(GLYPHS)] = {};
SDL_Surface* window = nullptr;
SDL_Surface* keptBack = nullptr;

int glyphIndex(unsigned char byte)
{
    return byte < FIRST_CHAR || byte > LAST_CHAR ? LAST_CHAR - FIRST_CHAR + 1 : byte - FIRST_CHAR;
}

SDL_Surface* newXrgbSurface(int width, int height)
{
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
}

// A fresh decode of the image's .bmp bytes, as SDL_LoadBMP would read the file.
SDL_Surface* loadImage(std::int32_t imageId)
{
    const EmbeddedImage* image = embeddedImage(imageId);
    if (image == nullptr) return nullptr;
    return SDL_LoadBMP_RW(SDL_RWFromConstMem(image->file.data(), static_cast<int>(image->file.size())), 1);
}

// Loads, keys, blits and frees one sprite.
void drawSprite(SDL_Surface* back, std::int32_t imageId, int x, int y)
{
    SDL_Surface* sprite = loadImage(imageId);
    if (sprite == nullptr) return;
    SDL_SetColorKey(sprite, SDL_TRUE, SDL_MapRGB(sprite->format, 255, 0, 0));
    SDL_Rect to = {x, y, sprite->w, sprite->h};
    SDL_BlitSurface(sprite, nullptr, back, &to);
    SDL_FreeSurface(sprite);
}

void drawBackground(SDL_Surface* back, int offset)
{
    SDL_Surface* sky = loadImage(IDB_BACKGROUND);
    if (sky == nullptr) return;
    // Image columns -offset..799 first, then columns 0..-offset-1 behind them.
    SDL_Rect first = {-offset, 0, FRAME_WIDTH + offset, FRAME_HEIGHT};
    SDL_Rect firstTo = {0, 0, 0, 0};
    SDL_BlitSurface(sky, &first, back, &firstTo);
    SDL_Rect second = {0, 0, -offset, FRAME_HEIGHT};
    SDL_Rect secondTo = {FRAME_WIDTH + offset, 0, 0, 0};
    SDL_BlitSurface(sky, &second, back, &secondTo);
    SDL_FreeSurface(sky);
}

// One line of HUD text centred on x with its top at y: one glyph blit per character.
void drawText(SDL_Surface* back, int x, int y, const char* text)
{
    long long width = 0;
    for (const char* c = text; *c != 0; ++c) width += GLYPHS[glyphIndex(static_cast<unsigned char>(*c))].advance;
    int penX = static_cast<int>(x - width / 2);
    for (const char* c = text; *c != 0; ++c) {
        const int glyph = glyphIndex(static_cast<unsigned char>(*c));
        SDL_Rect to = {penX, y, 0, 0};
        SDL_BlitSurface(glyphSurfaces[glyph], nullptr, back, &to);
        penX += GLYPHS[glyph].advance;
    }
}

SDL_Surface* renderGlyph(const Glyph& glyph)
{
    SDL_Surface* cell = newXrgbSurface(glyph.advance, CELL_HEIGHT);
    if (cell == nullptr) return nullptr;
    for (int row = 0; row < CELL_HEIGHT; ++row) {
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(cell->pixels) + row * cell->pitch);
        for (int column = 0; column < glyph.advance; ++column)
            out[column] = ((glyph.rows[row] >> column) & 1u) != 0 ? INK : PAPER;
    }
    return cell;
}

}  // namespace

bool sdlFrameStart(int windowWidth, int windowHeight)
{
    for (std::size_t i = 0; i < std::size(GLYPHS); ++i) {
        // A glyph of no width (none in our font) would still need a surface to blit.
        glyphSurfaces[i] = GLYPHS[i].advance > 0 ? renderGlyph(GLYPHS[i]) : newXrgbSurface(1, CELL_HEIGHT);
        if (glyphSurfaces[i] == nullptr) return false;
    }
    window = newXrgbSurface(windowWidth, windowHeight);
    keptBack = newXrgbSurface(FRAME_WIDTH, FRAME_HEIGHT);
    return window != nullptr && keptBack != nullptr;
}

void sdlFrame(bool keepBackSurface)
{
    SDL_Surface* back = keepBackSurface ? keptBack : newXrgbSurface(FRAME_WIDTH, FRAME_HEIGHT);
    if (back == nullptr) return;
    drawBackground(back, world.bgScroll);
    drawSprite(back, world.player.sprite.load(), world.player.x, world.player.y);

    // One decode of the shot image for all shots, like fetchImage.
    if (SDL_Surface* ball = loadImage(IDB_BULLET)) {
        SDL_SetColorKey(ball, SDL_TRUE, SDL_MapRGB(ball->format, 255, 0, 0));
        for (const BulletSlot& shot : world.bullets) {
            if (shot.active == 0) continue;
            SDL_Rect to = {shot.x, shot.y - SHOT_IMAGE_RAISE, ball->w, ball->h};
            SDL_BlitSurface(ball, nullptr, back, &to);
        }
        SDL_FreeSurface(ball);
    }

    char line[2 * TEXT_BUFFER_BYTES];  // room for the whole label and any number
    if (world.bossPhase.load() != 0) {
        drawSprite(back, world.boss.sprite.load(), world.boss.x, world.boss.y);
        // The boss scenes keep their hit points, so the label is always the number.
        std::snprintf(line, sizeof line, "%6d", static_cast<int>(world.boss.hp));
        drawText(back, world.boss.x + 90, world.boss.y - 20, line);
    }

    const bool enemiesFrozen = world.bossPhase.load() != 0 && world.rage.load() == 0;
    if (!enemiesFrozen && world.gameOver == 0) {
        const std::uint32_t elapsed = tickCount() - world.startTick;
        for (const EnemySlot& enemy : world.enemies) {
            if (enemy.active == 0 || elapsed <= enemy.spawnMs) continue;
            drawSprite(back, enemy.sprite.load(), enemy.x.load(), enemy.y);
        }
    }

    std::snprintf(line, sizeof line, "%s : %10d", world.scoreLabel, static_cast<int>(world.score));
    drawText(back, SCORE_LINE_X, SCORE_LINE_Y, line);

    if (world.gameOver != 0) drawSprite(back, IDB_GAME_OVER, 0, 0);

    // The frame at the window's top-left corner; what lies beyond its client area is cut off.
    SDL_BlitSurface(back, nullptr, window, nullptr);
    if (!keepBackSurface) SDL_FreeSurface(back);
}

SDL_Surface* sdlWindowSurface() { return window; }

}  // namespace bench
