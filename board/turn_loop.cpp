/*
 * Chooses the next step each time the board comes to rest. Matches start another clear pass;
 * without them the phases are tried in a fixed order, and one that takes over the turn returns, to
 * be followed by a later settling or its own tail. Only when nothing is left does the board go
 * back to the player.
 */
#include <algorithm>

#include "board/BoardServices.h"
#include "board/GameKernel.h"
#include "engine/actions.h"
#include "engine/log.h"

using namespace board;

namespace {
constexpr float kBeltStepDelay = 0.2f;  // after the belt sound
}

void GameKernel::onBoardSettled() {
    eng::log("fill down to natch");
    if (matchAll(false)) {
        matchAll(true);
        markObstacle();
        setBigObjCan();
        if (bonusTime && hasSpecial()) {
            doQuembry();
        } else {
            playClearSoundGated();
            doClear(true);
        }
        // Raised after the pass has started, so the pass itself scores with the old count.
        comboCount += 1;
        return;
    }
    std::fill(std::begin(spawnCount), std::end(spawnCount), 0);
    if (hasBelt && beltStepDue) {
        doCombo();
        services::playSound("music/move_broad.mp3");
        runAction(eng::Sequence::create(eng::DelayTime::create(kBeltStepDelay),
                                        eng::CallFunc::create([this]() { moveBoard(); })));
        // The flag is true here, so this lowers it; spendMove raises it again, giving one belt
        // step per move.
        beltStepDue = !beltStepDue;
        return;
    }
    if (sprayPopcorn()) return;
    if (!sugarBgDone) {
        sugarBgDone = true;
        doSugarBg();
    }
    if (hasRanSe && !ranSeDone) {
        // Raised before the call, so a settling caused by the dye does not dye again.
        ranSeDone = true;
        doRanSe();
        return;
    }
    if (lateQuietPhases()) return;
    if (checkGame()) return;
    if (firstFail3Times()) return;
    if (!validateBox()) {
        exchangeBox();
        return;
    }
    doCombo();
    showGrade();
    showToolTip();
    handBoardBack();
    doCar();
}
