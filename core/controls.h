// The player's input and the game's two clocks.
#pragma once
#include <cstdint>

inline constexpr std::uint32_t TIMER_CONTROLS = 1;
inline constexpr std::uint32_t TIMER_CONTROLS_MS = 30;
inline constexpr std::uint32_t TIMER_SCROLL = 2;
inline constexpr std::uint32_t TIMER_SCROLL_MS = 50;

inline constexpr std::int32_t KEY_RETURN = 13;  // the platform's virtual-key codes
inline constexpr std::int32_t KEY_SPACE = 32;
inline constexpr std::int32_t KEY_LEFT = 37;
inline constexpr std::int32_t KEY_UP = 38;
inline constexpr std::int32_t KEY_RIGHT = 39;
inline constexpr std::int32_t KEY_DOWN = 40;

inline constexpr std::int32_t MOVE_STEP = 10;
inline constexpr std::int32_t PLAYER_MIN_Y = -20;  // up only while y is above this
inline constexpr std::int32_t PLAYER_MAX_Y = 538;  // down only while y is below this
inline constexpr std::int32_t PLAYER_MIN_X = -20;  // left only while x is above this
inline constexpr std::int32_t PLAYER_MAX_X = 682;  // right only while x is below this
inline constexpr std::int32_t SCROLL_STEP = 1;
inline constexpr std::int32_t SCROLL_WRAP = -800;
inline constexpr std::int32_t SHOT_START_DX = 118;
inline constexpr std::int32_t SHOT_START_DY = 20;
inline constexpr std::int32_t SHOT_BOX = 10;

// A timer notification of the game window: 1 is the controls tick, 2 the scroll tick.
void onTimer(std::uint32_t timerId);
// A key-down notification of the game window, auto-repeat included.
void onKeyDown(std::int32_t keyCode);
// Puts one shot into the lowest free slot; does nothing when all are taken.
void fireBullet();
