#include "copy_floor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "frame.h"
#include "host.h"
#include "images.h"
#include "world.h"

namespace bench {

namespace {

constexpr int FRAME_WIDTH = 800;
constexpr int FRAME_HEIGHT = 600;
constexpr std::size_t BACK_ROW_BYTES = FRAME_WIDTH * 4;

std::uint8_t* back = nullptr;
std::uint8_t* window = nullptr;
int windowWidth = 0;
int windowHeight = 0;

std::uint8_t* backRow(int y) { return back + static_cast<std::size_t>(y) * BACK_ROW_BYTES; }

// Row y of the picture, top row 0, in the bottom-up stored rows.
const std::uint8_t* imageRow(const EmbeddedImage& image, int y)
{
    return image.bottomRow + static_cast<std::size_t>(image.height - 1 - y) * image.stride;
}

// The sky: each stored row read once, in the two pieces of the wrap, and each back-buffer row
// written in full (its last quarter from the same row, already in the first-level cache).
void floorBackground(std::int32_t offset)
{
    const EmbeddedImage* sky = embeddedImage(IDB_BACKGROUND);
    if (sky == nullptr) return;
    const std::size_t firstBytes = static_cast<std::size_t>(FRAME_WIDTH + offset) * 3;
    const std::size_t secondBytes = static_cast<std::size_t>(-offset) * 3;
    const std::size_t rowBytes = static_cast<std::size_t>(FRAME_WIDTH) * 3;
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        const std::uint8_t* source = imageRow(*sky, y);
        std::uint8_t* dest = backRow(y);
        std::memcpy(dest, source + secondBytes, firstBytes);
        std::memcpy(dest + firstBytes, source, secondBytes);
        std::memcpy(dest + rowBytes, source, BACK_ROW_BYTES - rowBytes);
    }
}

// A sprite: the stored bytes of its visible rows and columns, copied to where it is drawn.
void floorSprite(std::int32_t imageId, int x, int y)
{
    const EmbeddedImage* image = embeddedImage(imageId);
    if (image == nullptr) return;
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + image->width, FRAME_WIDTH);
    const int bottom = std::min(y + image->height, FRAME_HEIGHT);
    if (left >= right || top >= bottom) return;
    const std::size_t bytes = static_cast<std::size_t>(right - left) * 3;
    for (int row = top; row < bottom; ++row)
        std::memcpy(backRow(row) + static_cast<std::size_t>(left) * 4, imageRow(*image, row - y) + (left - x) * 3,
                    bytes);
}

}  // namespace

bool copyFloorStart(int width, int height)
{
    windowWidth = width;
    windowHeight = height;
    back = static_cast<std::uint8_t*>(std::aligned_alloc(64, BACK_ROW_BYTES * FRAME_HEIGHT));
    window = static_cast<std::uint8_t*>(std::aligned_alloc(64, static_cast<std::size_t>(width) * height * 4));
    if (back == nullptr || window == nullptr) return false;
    std::memset(back, 0, BACK_ROW_BYTES * FRAME_HEIGHT);
    std::memset(window, 0, static_cast<std::size_t>(width) * height * 4);
    return true;
}

void copyFloorFrame()
{
    floorBackground(world.bgScroll);
    floorSprite(world.player.sprite.load(), world.player.x, world.player.y);
    for (const BulletSlot& shot : world.bullets) {
        if (shot.active != 0) floorSprite(IDB_BULLET, shot.x, shot.y - SHOT_IMAGE_RAISE);
    }
    if (world.bossPhase.load() != 0) floorSprite(world.boss.sprite.load(), world.boss.x, world.boss.y);
    const bool enemiesFrozen = world.bossPhase.load() != 0 && world.rage.load() == 0;
    if (!enemiesFrozen && world.gameOver == 0) {
        const std::uint32_t elapsed = tickCount() - world.startTick;
        for (const EnemySlot& enemy : world.enemies) {
            if (enemy.active != 0 && elapsed > enemy.spawnMs) floorSprite(enemy.sprite.load(), enemy.x.load(), enemy.y);
        }
    }
    // The HUD texts read no image: their glyphs are in the code.
    if (world.gameOver != 0) floorSprite(IDB_GAME_OVER, 0, 0);
    const int rows = std::min(windowHeight, FRAME_HEIGHT);
    const std::size_t bytes = static_cast<std::size_t>(std::min(windowWidth, FRAME_WIDTH)) * 4;
    for (int y = 0; y < rows; ++y)
        std::memcpy(window + static_cast<std::size_t>(y) * windowWidth * 4, backRow(y), bytes);
}

}  // namespace bench
