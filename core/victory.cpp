/*
 * Draws the boss's hit points or, at 0, the victory text, which two stages unscramble in place,
 * the XOR before the addition.
 */
#include "victory.h"

#include <cstring>

#include "host.h"
#include "world.h"

namespace {

// A byte that becomes zero ends the text there; the bytes behind it are never touched.
template <typename Change>
void transformText(Change change)
{
    std::uint8_t* text = world.victoryText.text;
    for (std::size_t i = 0; i < std::strlen(reinterpret_cast<const char*>(text)); ++i) {
        text[i] = change(text[i]);
    }
}

}  // namespace

void xorStage()
{
    // A stored 0xE0 becomes 0x45 here, and adding 0x11 later makes it 0x56, the letter V.
    transformText([](std::uint8_t byte) { return static_cast<std::uint8_t>(byte ^ VICTORY_KEY); });
    world.victoryText.xorPending = 0;
}

void addStage()
{
    transformText([](std::uint8_t byte) { return static_cast<std::uint8_t>(byte + VICTORY_ADDEND); });
    world.victoryText.addPending = 0;
}

void drawBossLabel()
{
    const std::int32_t x = world.boss.x + BOSS_LABEL_DX;
    const std::int32_t y = world.boss.y + BOSS_LABEL_DY;
    if (world.boss.hp != 0) {
        drawHudText(x, y, BOSS_LABEL_FORMAT, world.boss.hp);
        return;
    }
    // The flag lets the addition run once; repeated each frame, it would shift the text further.
    if (world.victoryText.addPending != 0) addStage();
    drawHudText(x, y, VICTORY_FORMAT, reinterpret_cast<const char*>(world.victoryText.text));
}
