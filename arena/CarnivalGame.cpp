#include "arena/CarnivalGame.h"

#include <string>

#include "board/BoardServices.h"

CarnivalGame* CarnivalGame::create() { return eng::make<CarnivalGame>(); }

bool CarnivalGame::init() { return GameKernel::init(); }

void CarnivalGame::initData() {
    level = board::services::arenaLevel();
    loadLevelFile("jiannianhua/map/map" + std::to_string(level) + ".tmx");
}

// The arena's display and win screen come with the arena screen itself.
void CarnivalGame::initUi() {}
void CarnivalGame::showWin() {}
