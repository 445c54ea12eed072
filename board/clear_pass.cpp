#include "board/BaseBox.h"
#include "board/BoardServices.h"
#include "board/Cage.h"
#include "board/Floor.h"
#include "board/GameKernel.h"
#include "board/StepChain.h"
#include "engine/actions.h"
#include "engine/clipping_node.h"
#include "engine/easing.h"
#include "engine/log.h"

using namespace board;

namespace {

constexpr float kClearGrowSeconds = 0.1f;
constexpr float kClearGrowScale = 1.1f;
constexpr float kSquareShrinkSeconds = 0.2f;
constexpr float kNewFloorGrowSeconds = 0.3f;
constexpr float kNudgeEaseRate = 2.0f;
constexpr int kFloorKindOne = 1;
constexpr int kSugarKindPlain = 0;
constexpr int kSugarKindSugar = 1;
constexpr int kSugarKindPopcorn = 2;

bool plainSugar(const BaseBox* piece) {
    return piece && piece->type == kSugarType && piece->kind == kSugarKindPlain;
}

}  // namespace

void GameKernel::doClear(bool settle) {
    if (gameOver) return;
    const float effectWait = doSpecial(settle ? 1.0f : 0.0f);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) clearPaoPao(c, r);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) clearObstacle(c, r);
    doGrass();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) clearFloor(c, r);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) clearCage(c, r);
    doOrange();
    float refillWait = kRefillWait;
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            BaseBox* piece = boxes[c][r];
            if (matchStatus[c][r] == kStatusClear && piece && piece->type == kSugarType && piece->kind == kSugarKindSugar) {
                doSugar(c, r);
            }
        }
    }
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            BaseBox* piece = boxes[c][r];
            if (!piece) {
                matchStatus[c][r] = kStatusIdle;
                continue;
            }
            const int status = matchStatus[c][r];
            if (status < kStatusClear) continue;
            const bool spent = piece->getTag() == kSpentBombTag;
            const int type = piece->type;
            if (!spent) {
                score += kPointsPerPiece * (comboCount + 1);
                setTarget(c, r, type, nullptr);
                boxAction(type, c, r);
                if (type == kSugarType && piece->kind == kSugarKindPopcorn) setTarget(c, r, kTargetPopcornBox, nullptr);
                if (piece->sugarCoat) setTarget(c, r, type + kTargetSugarCoat, nullptr);
            }
            if (piece->special > 0) {
                // A special stays: it fired in this pass, or it waits, primed, for its second blast
                // or (a colour bomb that found no colour) for a colour; a waiting one is not fired
                // again by the passes of the same chain.
                if (status == kStatusClear && piece->primed &&
                    (piece->special == kSpecialBomb || piece->special == kSpecialColourBomb))
                    matchStatus[c][r] = kStatusEmpty;
                continue;
            }
            auto nudgeNeighbours = [&]() {
                dongyidong(c, r + 1, 1);
                dongyidong(c, r - 1, 2);
                dongyidong(c - 1, r, 3);
                dongyidong(c + 1, r, 4);
            };
            if (status == kStatusClear) {
                nudgeNeighbours();
                if (spent) {
                    piece->runAction(
                        eng::Sequence::create(eng::DelayTime::create(kSpentBombRemoveSeconds), eng::RemoveSelf::create()));
                } else {
                    piece->light();
                    piece->runAction(StepChain::create()
                                         ->scaleTo(kClearGrowSeconds, kClearGrowScale, kClearGrowScale)
                                         ->scaleTo(kClearGrowSeconds, 0.0f, 0.0f)
                                         ->removeSelf());
                }
                boxes[c][r] = nullptr;
            } else if (status == kStatusFive) {
                refillWait += kColourBombWait;
                makeCombine(c, r, status);
            } else if (status == kStatusSquare) {
                nudgeNeighbours();
                piece->runAction(eng::Sequence::create(
                    eng::Spawn::create(eng::FadeTo::create(kSquareShrinkSeconds, 0),
                                       eng::ScaleTo::create(kSquareShrinkSeconds, 0.0f)),
                    eng::RemoveSelf::create()));
                buildSquare(c, r, type);
                boxes[c][r] = nullptr;
                refillWait += kSquareWait;
            } else {
                makeCombine(c, r, status);
            }
            matchStatus[c][r] = kStatusIdle;
        }
    }
    if (effectWait > 0) {
        eng::log("run_time : %f", effectWait);
        runAction(eng::Sequence::create(eng::DelayTime::create(effectWait),
                                        eng::CallFunc::create([this, settle]() { doClear(settle); })));
        return;
    }
    if (!settle) return;
    eng::log("delay_time : %f", refillWait);
    runAction(eng::Sequence::create(eng::DelayTime::create(refillWait), eng::CallFunc::create([this]() {
                                        for (int c = 0; c < cols; ++c)
                                            for (int r = 0; r < rows; ++r) matchStatus[c][r] = kStatusIdle;
                                        if (!colorBombing) fillBox();
                                    })));
}

void GameKernel::clearFloor(int col, int row) {
    if (matchStatus[col][row] <= 2 || cages[col][row]) return;
    BaseBox* piece = boxes[col][row];
    Floor* floor = floors[col][row];
    auto removeFloor = [&]() {
        setTarget(col, row, kTargetFloor + floor->kind, nullptr);
        floor->runAction(eng::Sequence::create(eng::FadeOut::create(kFloorFadeSeconds), eng::RemoveSelf::create()));
        floors[col][row] = nullptr;
    };
    if (piece) {
        if (floor) {
            if (plainSugar(piece) && floor->kind == kFloorKindOne) {
                setTarget(col, row, kTargetFloor + kFloorKindOne, nullptr);
            } else {
                floorAction(floor->kind, col, row);
                floor->level -= 1;
                if (floor->level <= 0) {
                    removeFloor();
                } else {
                    floor->setLevel();
                }
            }
        }
        // A cleared plain sugar piece leaves a floor behind, kept in the table so the next hit
        // on this cell finds it.
        if (plainSugar(piece) && !floors[col][row]) {
            if (Floor* laid = Floor::create(kFloorKindOne, 1)) {
                laid->setPosition(getPoint(col, row));
                laid->setScale(0.0f);
                clipNode->addChild(laid, kZFloor);
                laid->runAction(eng::ScaleTo::create(kNewFloorGrowSeconds, 1.0f));
                floors[col][row] = laid;
            }
        }
        return;
    }
    if (!floor) return;
    floorAction(floor->kind, col, row);
    floor->level -= 1;
    if (floor->level >= 1) {
        floor->setLevel();
    } else {
        removeFloor();
    }
}

void GameKernel::clearCage(int col, int row) {
    Cage* cage = cages[col][row];
    if (!cage || matchStatus[col][row] <= 2) return;
    score += kPointsPerCageHit;
    cageAction(cage->kind, col, row);
    cage->level -= 1;
    if (cage->level <= 0) {
        cage->runAction(eng::Sequence::create(eng::ScaleTo::create(kCageShrinkSeconds, 0.0f), eng::RemoveSelf::create()));
        cages[col][row] = nullptr;
    } else {
        cage->setLevel();
    }
    if (matchStatus[col][row] == kStatusClear) matchStatus[col][row] = kStatusIdle;
}

void GameKernel::markObstacle(int col, int row) {
    BaseBox* self = boxes[col][row];
    if (self && self->primed) return;
    const int neighbours[4][2] = {{col + 1, row}, {col - 1, row}, {col, row + 1}, {col, row - 1}};
    for (const auto& n : neighbours) {
        const int c = n[0];
        const int r = n[1];
        if (c < 0 || r < 0 || c >= cols || r >= rows || matchStatus[c][r] != kStatusIdle) continue;
        if (obstacles[c][r] || paoPaos[c][r]) {
            obstacleHit[c][r] = kStatusClear;
        } else if (BaseBox* piece = boxes[c][r]; piece && piece->type >= kBoxType && !piece->moving) {
            obstacleHit[c][r] = kStatusClear;
        }
    }
}

void GameKernel::dongyidong(int col, int row, int direction) {
    if (col < 0 || row < 0 || col > kNudgeMaxIndex || row > kNudgeMaxIndex) return;
    BaseBox* piece = boxes[col][row];
    if (!piece || paoPaos[col][row] || obstacles[col][row] || cages[col][row]) return;
    eng::Vec2 away;
    switch (direction) {
        case 1: away = {0, kNudgePoints}; break;
        case 2: away = {0, -kNudgePoints}; break;
        case 3: away = {-kNudgePoints, 0}; break;
        case 4: away = {kNudgePoints, 0}; break;
        default: return;
    }
    piece->runAction(StepChain::create()
                         ->moveBy(kNudgeLegSeconds, away)
                         ->moveBy(kNudgeLegSeconds, away * -1.0f)
                         ->easedInOut(kNudgeEaseRate));
}

void GameKernel::makeCombine(int col, int row, int status) {
    BaseBox* piece = boxes[col][row];
    if (!piece) return;
    switch (status) {
        case kStatusRowFour: piece->setSpecial(2); break;
        case kStatusColumnFour: piece->setSpecial(1); break;
        case kStatusCross: piece->setSpecial(3); break;
        case kStatusFive:
            piece->setLocalZOrder(kZPicked);
            piece->setSpecial(4);
            break;
        default: break;
    }
    services::playSound("music/build.mp3");
}
