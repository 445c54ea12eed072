#include "board/GameKernel.h"

// The in-level tools join these later; no tool can be selected yet, so none is applied.
void GameKernel::initTool() {}
void GameKernel::showToolTip() {}
void GameKernel::useTool(int, int) {}
void GameKernel::toolOver() {}
