/*
 * Gives four GameKernel methods empty bodies, so calling them changes nothing.
 */
#include "board/GameKernel.h"

void GameKernel::doClear(bool) {}
void GameKernel::showTip(float) {}
void GameKernel::updatedog(float) {}
void GameKernel::doRanSe() {}
