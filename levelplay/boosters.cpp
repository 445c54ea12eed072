#include "board/GameKernel.h"

// The pre-level boosters, free boosts and streak specials join these later.
void GameKernel::initFreeBoots() {}
void GameKernel::initBringTools() {}
void GameKernel::liansheng() {}
