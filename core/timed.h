// Timed actions: routines that sleep on threads of their own and then write the World.
#pragma once
#include <cstdint>

#include "host.h"

inline constexpr std::uint32_t RESPAWN_DELAY_MS = 100;
inline constexpr std::uint32_t BOSS_FLASH_MS = 300;
inline constexpr std::uint32_t BOSS_ARRIVE_MS = 200;
inline constexpr std::uint32_t INTRO_MUTE_MS = 4000;
inline constexpr std::uint32_t POSE_RESET_MS = 200;
inline constexpr std::uint32_t RAGE_PAUSE_MS = 5000;
inline constexpr std::uint32_t RAGE_WINDOW_MS = 2000;
inline constexpr std::uint32_t WANDER_DELAY_MS = 5000;
inline constexpr std::uint32_t WANDER_PERIOD_MS = 2000;

// Starts `action` with `parameter` on a detached thread of its own and returns at once.
void startTimedAction(ThreadAction action, std::int32_t parameter);

// The game's linear congruential generator: 0 to 0x7FFF, 41 first.
std::int32_t nextRandom();
// Puts the generator back to its start state (tests only; the game never reseeds).
void resetRandom();

// The seven actions.
void respawnEnemy(std::int32_t slot);
void endBossFlash(std::int32_t unused);
void bossArrive(std::int32_t unused);
void endIntroMute(std::int32_t unused);
void resetPlayerPose(std::int32_t unused);
void rageCycle(std::int32_t unused);
void bossWander(std::int32_t unused);
