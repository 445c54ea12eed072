// Hints and the no-move test. Until the search is built every board counts as having a move.
#include "board/GameKernel.h"

bool GameKernel::validateBox() { return true; }
void GameKernel::showTip(float) {}
