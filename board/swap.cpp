/*
 * Carries a swap from the two chosen pieces to its judgement. swapCenter starts both moves and
 * exchanges the pieces on the board at once; when the second piece arrives, resolveSwap tries a
 * super match, then an ordinary one, and otherwise swaps them back. Only a swap that matches goes
 * through spendMove, which re-arms the once-per-move phases that onBoardSettled runs later. The
 * clear sound gate is shared with the dye and the settled board, and the idle animation starts
 * from a timer set here and at the end of a touch.
 */
#include "board/BaseBox.h"
#include "board/BoardServices.h"
#include "board/GameKernel.h"
#include "engine/actions.h"
#include "engine/easing.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"

using namespace board;

namespace {

constexpr float kIdleMixSeconds = 0.1f;

// The swap's move with its grow-and-shrink pulse.
eng::FiniteTimeAction* swapMove(const eng::Vec2& to) {
    // The travel and the pulse run side by side. The pulse grows and shrinks in turn, so it takes
    // twice kSwapPulseSeconds.
    return eng::Spawn::create(eng::MoveTo::create(kSwapSeconds, to),
                              eng::Sequence::create(eng::ScaleTo::create(kSwapPulseSeconds, kSwapPulseScale),
                                                    eng::ScaleTo::create(kSwapPulseSeconds, 1.0f)));
}

}  // namespace

void GameKernel::swapCenter(BaseBox* first, BaseBox* second) {
    if (!first || !second) return;
    unschedule(kHintTimerKey);
    services::playSound("music/swap.mp3");
    if (isGrade) {
        // In the tutorial both cells need a mark of at least 2 for the current step; marks 2 and 1
        // refuse the swap. The step's range is tested first because it indexes gradeMarks.
        const bool allowed = tutorialStep >= 0 && tutorialStep < kGradeSteps &&
                             gradeMarks[first->col][first->row][tutorialStep] >= 2 &&
                             gradeMarks[second->col][second->row][tutorialStep] >= 2;
        if (!allowed) {
            // onTouchesMoved has lowered both flags before calling, so a refused swap raises them
            // again and the same drag can go on.
            canTouch = true;
            isPicked = true;
            return;
        }
    }
    // Both points are read before changeBoxWithBox below, which gives the pieces each other's
    // cells.
    const eng::Vec2 firstPoint = getPoint(first->col, first->row);
    const eng::Vec2 secondPoint = getPoint(second->col, second->row);
    first->stopAllActions();
    second->stopAllActions();
    first->runAction(eng::EaseOut::create(swapMove(secondPoint), kSwapEaseRate));
    // The first piece is held until the judgement: the action lives on the second one.
    eng::RefPtr<BaseBox> keepFirst(first);
    second->runAction(eng::Sequence::create(eng::EaseOut::create(swapMove(firstPoint), kSwapEaseRate),
                                            eng::CallFunc::create([this, keepFirst, second]() {
                                                resolveSwap(keepFirst.get(), second);
                                            })));
    // The exchange happens while the pieces are still travelling, so resolveSwap finds their new
    // cells in col and row.
    changeBoxWithBox(first, second);
    if (first->type >= 1 && first->type <= kColours) {
        if (auto* shadow = eng::Sprite::create("box/yingzi" + std::to_string(first->type) + ".png")) {
            // The shadow lies halfway between the cells: for x 100 and 160 it sits at 130.
            shadow->setPosition((firstPoint + secondPoint) * 0.5f);
            shadow->setOpacity(0);
            shadow->setScale(1.0f);
            boardNode->addChild(shadow, kZShadow);
            shadow->runAction(eng::Sequence::create(eng::FadeIn::create(kSwapSeconds), eng::DelayTime::create(kSwapSeconds),
                                                    eng::FadeOut::create(kSwapSeconds), eng::RemoveSelf::create()));
        }
    }
}

void GameKernel::resolveSwap(BaseBox* first, BaseBox* second) {
    if (!first || !second) return;
    // The first swap judged with the tutorial clip on the board ends the tutorial state and takes
    // down the clip and the hand.
    if (isGrade && boardNode->getChildByName("grade_clip")) {
        boardNode->setLocalZOrder(0);
        isGrade = false;
        boardNode->removeChildByName("grade_clip");
        if (boardNode->getChildByName("grade_hand")) boardNode->removeChildByName("grade_hand");
    }
    if (matchSuper(first, second)) {
        spendMove();
        if (superDelay > 0) {
            // The clear waits for the super effect to play. Both fields are reset before doClear,
            // so the pass does not start with the old delay.
            runAction(eng::Sequence::create(eng::DelayTime::create(superDelay), eng::CallFunc::create([this]() {
                                                colorBombing = false;
                                                superDelay = 0;
                                                doClear(true);
                                            })));
        }
        return;
    }
    if (!matchItem(first->col, first->row, false) && !matchItem(second->col, second->row, false)) {
        // The pieces have already traded cells, so each one's way back is the other's present
        // cell. The points must be taken before the exchange below reverses that.
        const eng::Vec2 firstBack = getPoint(second->col, second->row);
        const eng::Vec2 secondBack = getPoint(first->col, first->row);
        first->runAction(eng::Sequence::create(eng::EaseIn::create(swapMove(firstBack), kSwapEaseRate),
                                               eng::CallFunc::create([this, first]() {
                                                   // Touch returns only when the first piece is home;
                                                   // until then a new drag could catch the pair in
                                                   // motion.
                                                   canTouch = true;
                                                   first->setLocalZOrder(kZPiece);
                                               })));
        second->runAction(eng::EaseIn::create(swapMove(secondBack), kSwapEaseRate));
        changeBoxWithBox(first, second);
        // swapCenter stopped the hint timer, and a failed swap starts no turn that would bring it
        // back, so both waiting timers restart here.
        schedule([this](float dt) { showTip(dt); }, kHintTimerKey, kHintSeconds);
        scheduleOnce([this](float dt) { updatedog(dt); }, kIdleSeconds, kIdleTimerKey);
        return;
    }
    spendMove();
    first->runAction(eng::EaseIn::create(eng::ScaleTo::create(kSwapPulseSeconds, 1.0f), kSwapEaseRate));
    // The test above stops at the first side that matches. Both sides are now run with true, so a
    // swap that matches at both ends clears both.
    matchItem(first->col, first->row, true);
    matchItem(second->col, second->row, true);
    markObstacle();
    playClearSoundGated();
    doClear(true);
}

// Charges one move and re-arms what may happen once per move: the belt step, the dye, the sugar
// coat and growth. onBoardSettled may run several times within a move, and these flags keep such
// phases from repeating.
void GameKernel::spendMove() {
    moves -= 1;
    setMove(moves);
    beltStepDue = true;
    ranSeDone = false;
    sugarBgDone = false;
    ppBgDone = false;
    if (canGrow) growDue = true;
}

// Calls that come within kClearSoundGateSeconds of a played sound are dropped, so overlapping
// passes give one sound. The count in comboCount picks the sound at the moment of the call.
void GameKernel::playClearSoundGated() {
    if (clearSoundGate) return;
    services::playClearSound(comboCount);
    clearSoundGate = true;
    runAction(eng::Sequence::create(eng::DelayTime::create(kClearSoundGateSeconds),
                                    eng::CallFunc::create([this]() { clearSoundGate = false; })));
}

// Does nothing while the board is busy, in bonus time, with few moves left or when already asleep.
// The wink plays once and the sleep queued behind it loops; onTouchesBegan calls rubbitsleep at
// the next touch.
void GameKernel::updatedog(float) {
    if (!canTouch || !girl || bonusTime || moves < kIdleMinMoves || dogSleeping) return;
    services::playSound("music/dog_sniff.mp3");
    dogSleeping = true;
    girl->setMix("idle", "wink", kIdleMixSeconds);
    girl->addAnimation(0, "wink", false);
    girl->setMix("wink", "sleep", kIdleMixSeconds);
    girl->addAnimation(0, "sleep", true);
}
