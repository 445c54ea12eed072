#include "arena/CarnivalGame.h"

CarnivalGame* CarnivalGame::create() { return eng::make<CarnivalGame>(); }
