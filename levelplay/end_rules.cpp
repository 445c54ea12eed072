/*
 * Decides whether a level goes on, is lost, or is won, and steers the end of a won one. checkGame
 * returns false only while play continues; true means it has set the next stage going or the game
 * was already over. For a win it is passed through repeatedly, and the sign of moves tells it how
 * far the bonus has come.
 */
#include "app/SDKUtil.h"
#include "board/BaseBox.h"
#include "board/GameKernel.h"
#include "engine/actions.h"
#include "engine/log.h"
#include "levelplay/LevelPlayConstants.h"

using namespace levelplay;

bool GameKernel::checkGame() {
    if (gameOver) return true;
    bool open = false;
    const int n = targetCount < board::kMaxTargets ? targetCount : board::kMaxTargets;
    for (int i = 0; i < n && !open; ++i) open = targetLeft[i] > 0;
    if (open) {
        if (moves >= 1) return false;
        eng::log("----- you are Lose ! -------");
        canTouch = false;
        runAction(eng::Sequence::create(eng::DelayTime::create(kLoseStepSeconds), eng::CallFunc::create([this] {
            hasVideo(SDKUtil::getInstance()->hasVideo() ? 1 : 0);
        })));
        return true;
    }
    // Zero counts as a win too: the bonus then runs without comets and its final step takes moves
    // to -1. A negative count therefore means the comets are done, and what remains is to set off
    // the specials pass by pass, then show the win.
    if (moves >= 0) {
        canTouch = false;
        levelWon = true;
        levelComplete();
        return true;
    }
    if (hasSpecial()) {
        doQuembry();
        return true;
    }
    gameOver = true;
    runAction(eng::Sequence::create(eng::DelayTime::create(kWinStepSeconds), eng::CallFunc::create([this] { showWin(); })));
    return true;
}

bool GameKernel::hasSpecial() {
    for (int r = 0; r < rows && r < ROWS; ++r)
        for (int c = 0; c < cols && c < COLS; ++c)
            if (bonusSpecialAt(c, r)) return true;
    return false;
}

bool GameKernel::firstFail3Times() { return false; }
