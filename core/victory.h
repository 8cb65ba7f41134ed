// The boss label and the two stages that unscramble the victory text.
#pragma once
#include <cstdint>

inline constexpr std::int32_t BOSS_LABEL_DX = 90;
inline constexpr std::int32_t BOSS_LABEL_DY = -20;
inline constexpr const char* BOSS_LABEL_FORMAT = "%6d";
inline constexpr const char* VICTORY_FORMAT = "%s";

// Frame step 6: the first stage, once the score is exactly 20.
void xorStage();
// The second stage, the first time the label is drawn with the hit points at 0.
void addStage();
// The label above the boss: its hit points, or the victory text once they are 0.
void drawBossLabel();
