// Resource IDs of the game's images and sounds.
// Read by the C++ code and by the resource script (tools/rc understands #define lines).
#pragma once

// Images: 24-bit bitmaps.
#define IDB_BACKGROUND 104
#define IDB_PLAYER 105
#define IDB_BULLET 106
#define IDB_ENEMY 107
#define IDB_ENEMY_HIT 108
#define IDB_BOSS 111
#define IDB_BOSS_HIT 112
#define IDB_BOSS_RAGE 113
#define IDB_PLAYER_UP 120
#define IDB_PLAYER_DOWN 121
#define IDB_GAME_OVER 123

// Sounds: PCM WAVE files, resource type "WAVE".
#define IDW_ENEMY_HIT 114
#define IDW_BOSS_HIT 116
#define IDW_RAGE 117
#define IDW_SPARE 118
#define IDW_BOSS_ARRIVAL 122
#define IDW_GAME_OVER 124
