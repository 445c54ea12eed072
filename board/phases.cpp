// The once-per-move board phases: belts, sugar background and dye, bubble floors, big obstacles,
// eggs, growth, popcorn and the car. They come with their own behaviours; until then each does
// the least that lets a turn end: the belt step still refills, the dye still hands the board back.
#include "board/GameKernel.h"
#include "engine/actions.h"

using namespace board;

namespace {
constexpr float kBeltRefillDelay = 0.5f;  // seconds from the belt step to its refill
}

void GameKernel::setBigObjCan() {}

void GameKernel::moveBoard() {
    runAction(eng::Sequence::create(eng::DelayTime::create(kBeltRefillDelay), eng::CallFunc::create([this]() { fillBox(); })));
}

bool GameKernel::sprayPopcorn() { return false; }
void GameKernel::doSugarBg() {}

void GameKernel::doRanSe() {
    if (checkGame()) return;
    doCombo();
    schedule([this](float dt) { showTip(dt); }, kHintTimerKey, kHintSeconds);
    scheduleOnce([this](float dt) { updatedog(dt); }, kIdleSeconds, kIdleTimerKey);
    canTouch = true;
}

void GameKernel::doPPBg() {}
bool GameKernel::doBigObj() { return false; }
bool GameKernel::doNut() { return false; }
void GameKernel::extendObstacle() {}
void GameKernel::doCar() {}
