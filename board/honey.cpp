// Honey spreading along matched runs and squares. Matching calls these wherever a match touches a
// honey cell; the spreading itself comes with the honey cover's own behaviour, and until then a
// match over honey leaves the covers as they are.
#include "board/GameKernel.h"

void GameKernel::grassX(int, int) {}
void GameKernel::grassY(int, int) {}
void GameKernel::grassS(int, int) {}
void GameKernel::matchSquareGrass(int, int, bool) {}
void GameKernel::doGrass() {}
