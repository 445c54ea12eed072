/*
 * None of these methods changes the board: the void ones return at once and the bool ones answer
 * false, whatever the arguments.
 */
#include "board/GameKernel.h"

void GameKernel::setMove(int) {}
bool GameKernel::setTarget(int, int, int, eng::Node*) { return false; }
bool GameKernel::checkGame() { return false; }
bool GameKernel::hasSpecial() { return false; }
bool GameKernel::firstFail3Times() { return false; }
void GameKernel::doQuembry() {}
void GameKernel::showGrade() {}
void GameKernel::showToolTip() {}
void GameKernel::useTool(int, int) {}
void GameKernel::toolOver() {}
