// Every sound of the game, synthesised. Lengths are the catalogue's data sizes.
#pragma once
#include "writers.h"

namespace gen {

Sound makeEnemyHitSound();     // 114
Sound makeBossHitSound();      // 116
Sound makeRageSound();         // 117
Sound makeSpareSound();        // 118
Sound makeBossArrivalSound();  // 122
Sound makeGameOverSound();     // 124

}  // namespace gen
