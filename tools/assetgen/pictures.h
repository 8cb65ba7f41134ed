// Every picture of the game, drawn from code.
#pragma once
#include "image.h"

namespace gen {

enum class Pose { Level, Climb, Dive };
enum class Mood { Calm, Hit, Rage };

Image makeBackground();        // 104
Image makePlayer(Pose pose);   // 105, 120, 121
Image makeBullet();            // 106
Image makeEnemy();             // 107
Image makeEnemyHit();          // 108
Image makeBoss(Mood mood);     // 111, 112, 113
Image makeGameOver();          // 123
ImageRgba makeIcon(int size);  // the boss's calm face on transparency, drawn for that size

// The sizes of the icon, those of the desktop's icon theme.
inline constexpr int ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};

}  // namespace gen
