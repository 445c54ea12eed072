// The looks and sounds of each layer of a cell when it is hit or cleared; built with their own
// behaviour, the clear pass already calls them in their places.
#include "board/GameKernel.h"

void GameKernel::boxAction(int, int, int) {}
void GameKernel::floorAction(int, int, int) {}
void GameKernel::cageAction(int, int, int) {}

// The obstacle and bubble hit effects arrive with the other layers' looks.
void GameKernel::obstacleAction(int, int, int) {}
void GameKernel::paopaoAction(int, int, int) {}
