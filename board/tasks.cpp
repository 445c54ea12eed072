// Task pieces; their checks after a clear come with their own behaviour.
#include "board/GameKernel.h"

void GameKernel::doOrange() {}
