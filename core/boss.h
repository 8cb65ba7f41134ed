// The boss phase: the boss's start, its moves and its hits.
#pragma once
#include <cstdint>

inline constexpr std::int32_t BOSS_START_X = 800;
inline constexpr std::int32_t BOSS_START_Y = 200;
inline constexpr std::int32_t BOSS_START_SCORE_AFTER = 1010;
inline constexpr std::int32_t BOSS_WAIT_FRAMES = 100;  // frameCount counts to 101 before moving
inline constexpr std::int32_t BOSS_STEP = 3;
inline constexpr std::int32_t BOSS_ENTRY_X = 550;
inline constexpr std::int32_t BOSS_MIN_Y = 30;
inline constexpr std::int32_t BOSS_MAX_Y = 400;
inline constexpr std::int32_t BOSS_MIN_X = 100;
inline constexpr std::int32_t BOSS_MAX_X = 600;

inline constexpr std::int32_t DIR_UP = 0;
inline constexpr std::int32_t DIR_DOWN = 1;
inline constexpr std::int32_t DIR_LEFT = 2;
inline constexpr std::int32_t DIR_RIGHT = 3;

// Frame step 11 at a score of exactly 1000.
void startBossPhase();
// The last part of frame step 7: the wait, the entrance, the wander.
void moveBoss();
// Frame step 9: a shot's front point lies in the boss box while the game is not over.
void hitBoss();
