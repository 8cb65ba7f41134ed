// The whole mutable state of one game, and its creation handler.
#pragma once
#include <cstdint>

#include "relaxed.h"
#include "resource.h"
#include "victory_text.h"

inline constexpr int ENEMY_SLOTS = 50;
inline constexpr int BULLET_SLOTS = 20;
inline constexpr int TEXT_BUFFER_BYTES = 1024;

inline constexpr std::int32_t BOSS_START_HP = 999999;
inline constexpr std::int32_t DIR_NONE = -1;

struct PlayerState {
    std::int32_t x = 0;
    std::int32_t y = 0;
    RelaxedI32 sprite{IDB_PLAYER};
};

struct EnemySlot {
    std::uint32_t spawnMs = 0;
    std::int32_t active = 0;
    RelaxedI32 sprite{0};
    RelaxedI32 x{0};
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
};

struct BulletSlot {
    std::int32_t active = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
};

struct BossState {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
    RelaxedI32 sprite{IDB_BOSS};
    std::int32_t hp = BOSS_START_HP;
    RelaxedI32 dir{DIR_NONE};
    std::int32_t entering = 1;
    std::int32_t frameCount = 0;
};

struct World {
    PlayerState player;
    EnemySlot enemies[ENEMY_SLOTS];
    BulletSlot bullets[BULLET_SLOTS];
    BossState boss;
    std::int32_t score = 0;
    std::int32_t gameOver = 0;
    RelaxedI32 bossPhase{0};
    RelaxedI32 rage{0};
    RelaxedI32 introMute{0};
    std::uint32_t startTick = 0;
    std::int32_t bgScroll = 0;
    char scoreLabel[TEXT_BUFFER_BYTES] = "Your Point ";
    char textBuf[TEXT_BUFFER_BYTES] = {};
    VictoryText victoryText = VICTORY_TEXT_START;
};

// The one game of this process. It holds its start values from the start; nothing resets it.
extern constinit World world;

// The game window's creation handler: clears and seeds the tables, starts the clocks.
// `window` is the game window, handed on to the timer service.
void onCreate(void* window);
