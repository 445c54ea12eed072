// Reshuffle and combo praise. Until the reshuffle is built a board without moves is handed back
// as it is, so input still returns; the praise only resets the cascade count.
#include "board/GameKernel.h"

void GameKernel::exchangeBox() { canTouch = true; }
void GameKernel::doCombo() { comboCount = 0; }
