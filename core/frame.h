// One frame of the game: advance the World by one step and draw it.
#pragma once
#include <cstdint>

inline constexpr std::int32_t PLAYFIELD_WIDTH = 800;
inline constexpr std::int32_t PLAYFIELD_HEIGHT = 600;

inline constexpr std::int32_t SHOT_SPEED = 20;
inline constexpr std::int32_t SHOT_RETIRE_X = 800;    // retired once its x is beyond this
inline constexpr std::int32_t SHOT_IMAGE_RAISE = 10;  // the ball is drawn above the box
inline constexpr std::int32_t ENEMY_SPEED = 5;
inline constexpr std::int32_t ENEMY_RAGE_SPEED = 30;
inline constexpr std::int32_t ENEMY_WRAP_X = -40;  // wraps once its x is below this
inline constexpr std::int32_t ENEMY_REENTRY_X = 800;
inline constexpr std::int32_t POINTS_PER_HIT = 10;
inline constexpr std::int32_t SCORE_LINE_X = 400;
inline constexpr std::int32_t SCORE_LINE_Y = 10;
inline constexpr const char* SCORE_LINE_FORMAT = "%s : %10d";
inline constexpr std::int32_t XOR_STAGE_SCORE = 20;
inline constexpr std::int32_t BOSS_START_SCORE = 1000;

// A mover or a box: top-left corner and size.
struct Box {
    std::int32_t x;
    std::int32_t y;
    std::int32_t w;
    std::int32_t h;
};

// True when the mover's front point, the middle of its right edge, lies in the box (bounds included).
bool hitTest(const Box& mover, const Box& box);

// Ends the game: the game-over sound always plays, every later sound stays muted.
void triggerGameOver();

// Runs the thirteen steps of one frame; called once per repaint of the game window.
void frameStep();
