/*
 * Creates the level layer, setting every match mark to 1 before initData, then initUi.
 */
#include "board/GameKernel.h"

GameKernel* GameKernel::create() { return eng::make<GameKernel>(); }

bool GameKernel::init() {
    if (!eng::Layer::init()) return false;
    for (auto& column : matchStatus)
        for (int& cell : column) cell = 1;
    initData();
    initUi();
    return true;
}
