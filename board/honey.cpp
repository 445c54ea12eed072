// Honey spreading along matched runs and squares. Matching calls these wherever a match touches a
// honey cell; the spreading itself comes with the honey cover's own behaviour, and until then a
// match over honey leaves the covers as they are.
#include "board/BaseBox.h"
#include "board/GameKernel.h"

void GameKernel::grassX(int, int) {}
void GameKernel::grassY(int, int) {}
void GameKernel::grassS(int, int) {}
void GameKernel::matchSquareGrass(int, int, bool) {}
void GameKernel::doGrass() {}

// The honey rule on one cell, flag only: the clear pass's honey step draws the cover.
void GameKernel::setGrassBg(int col, int row) {
    if (col < 0 || row < 0 || col >= cols || row >= rows) return;
    if (paoPaos[col][row] || obstacles[col][row] || cages[col][row]) return;
    if (const BaseBox* piece = boxes[col][row]; piece && piece->type > board::kMaxMatchType) return;
    grassBg[col][row] = true;
}
