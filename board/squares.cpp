// Square specials: the comet a 2 by 2 match sends to another piece comes with its own behaviour.
#include "board/GameKernel.h"

void GameKernel::buildSquare(int, int, int) {}
