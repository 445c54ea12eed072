// Obstacle hits and removal. The neighbour marks are made here already so the clear pass sees
// them; the obstacles' reactions to a hit come with their own behaviour.
#include "board/GameKernel.h"

using namespace board;

void GameKernel::markObstacle() {
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            if (matchStatus[c][r] >= kStatusClear) markObstacle(c, r);
}

void GameKernel::clearObstacle(int col, int row) { obstacleHit[col][row] = 1; }
