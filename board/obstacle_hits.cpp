// Obstacle hits and removal: the neighbour marks of the clearing cells, what a hit does to each
// obstacle kind and to box pieces (layers, charges, targets, sounds, removal), the collection of a
// whole gift group and the removal of the links between linked blocks.
#include <functional>

#include "board/BaseBox.h"
#include "board/BigObstacle.h"
#include "board/BoardServices.h"
#include "board/GameKernel.h"
#include "board/NutBox.h"
#include "board/Obstacle.h"
#include "board/effect_nodes.h"
#include "engine/actions.h"
#include "engine/log.h"
#include "engine/particle.h"

using namespace board;

namespace {

constexpr int kBerrySubType = 1;
constexpr int kGlowSubType = 3;
constexpr int kSpoonCopyWithChild = 1;   // `spoonFlyState` values the target flight leaves
constexpr int kSpoonCopyWithout = 2;
constexpr int kClosedJar = 2;
constexpr float kBoxBurstDrop = 5.0f;    // the three-layer box burst sits this far below the centre
constexpr float kJarShrinkSeconds = 0.1f;
constexpr const char* kSpoonCopy = "sp_fly_boy";

// The charge sparkle of a popcorn or bottle hit below its last step.
void addChargeSparkle(GameKernel& k, int col, int row) {
    eng::ParticleSystem* sparkle = eng::ParticleSystem::create("lizi/change.plist");
    if (!sparkle || !k.boardNode) return;
    sparkle->setPosition(k.getPoint(col, row));
    sparkle->setScale(kChargeSparkleScale);
    k.boardNode->addChild(sparkle, kZEffect);
    sparkle->runAction(eng::Sequence::create(eng::DelayTime::create(kChargeSparkleSeconds), eng::RemoveSelf::create()));
}

// A pulse, then `credit`, then a shrink to nothing and the removal.
void pulseCreditAndGo(eng::Node* node, float wait, std::function<void()> credit) {
    node->runAction(eng::Sequence::create(
        eng::DelayTime::create(wait), eng::ScaleTo::create(kPulseSeconds, kPulseScale), eng::CallFunc::create(std::move(credit)),
        eng::ScaleTo::create(kRemoveShrinkSeconds, 0.0f), eng::RemoveSelf::create()));
}

// A block credited at once leaves as the spoon's flight left the board: at once behind the spoon's
// copy, or after a short wait and a shrink. The state returns to 0 at once, so no other removal
// takes the spoon's path meanwhile.
void removeCreditedBlock(GameKernel& k, Obstacle* block) {
    if (k.spoonFlyState == kSpoonCopyWithChild || k.spoonFlyState == kSpoonCopyWithout) {
        if (k.spoonFlyState == kSpoonCopyWithChild && k.boardNode) k.boardNode->removeChildByName(kSpoonCopy);
        k.spoonFlyState = 0;
        block->setVisible(true);
        block->setScale(0.0f);
        block->runAction(eng::Sequence::create(eng::DelayTime::create(kRemoveWaitSeconds), eng::RemoveSelf::create()));
        return;
    }
    block->runAction(eng::Sequence::create(eng::DelayTime::create(kRemoveWaitSeconds),
                                           eng::ScaleTo::create(kRemoveShrinkSeconds, 0.0f), eng::RemoveSelf::create()));
}

void hitLayeredBlock(GameKernel& k, Obstacle* block, int col, int row) {
    const bool grower = block->subType >= kGrowingSubType && block->level >= 1;
    if (grower) {
        if (k.canGrow) k.growDue = false;
        k.removeObstacleUi(col, row);
    }
    k.obstacleAction(block->subType, col, row);
    if (block->level >= 2) {
        block->level -= 1;
        block->setLevel();
        return;
    }
    if (block->level != 1) return;  // a seed takes any number of hits
    k.obstacles[col][row] = nullptr;
    const int target = kTargetObstacle + block->subType;
    if (block->subType == kGlowSubType) {
        block->level = 0;
        block->setLevel();
        pulseCreditAndGo(block, kGlowBlockWaitSeconds, [&k, col, row, target]() { k.setTarget(col, row, target); });
        return;
    }
    if (block->subType == kBerrySubType) {
        block->level = 0;
        block->setLevel();
    }
    k.setTarget(col, row, target);
    removeCreditedBlock(k, block);
}

void hitCarrotOrMilk(GameKernel& k, Obstacle* source, int col, int row) {
    source->collectLuobo();
    if (source->subType == kCarrotSubType) {
        if (source->level == 1) k.setTarget(col, row, kTargetCarrot);
        return;
    }
    effects::after(&k, kMilkCreditDelay, [&k, col, row]() {
        k.setTarget(col, row, kTargetMilk);
        services::playSound("music/game_ob_hat_popup.mp3");
    });
}

// Popcorn, bottles and sugar bottles: a charge step, or the charged state after the third.
void hitCharger(GameKernel& k, Obstacle* charger, int col, int row) {
    if (charger->kind == Obstacle::kPopcorn) {
        effects::gatedSound(&k, k.fruitSoundGate, "music/fruit2.mp3", kFruitSoundGateSeconds);
    } else {
        services::playSound("music/Boost2.mp3");
    }
    if (charger->level >= 3) {
        charger->readying();
        return;
    }
    addChargeSparkle(k, col, row);
    switch (charger->kind) {
        case Obstacle::kPopcorn: charger->doPopcorn(); break;
        case Obstacle::kBottle: charger->doBottle(); break;
        default: charger->doSugarBottle(); break;
    }
}

// False when the jar keeps its marks for the next pass.
bool hitHoneyJar(GameKernel& k, Obstacle* jar, int col, int row) {
    if (jar->level == kClosedJar) {
        services::playSound("music/fly_boy.mp3");
        jar->doGrassBox();
        return true;
    }
    // An open jar hit after this pass's firing step pours in the next pass, which sees the mark.
    if (!jar->pouring) return false;
    k.obstacles[col][row] = nullptr;
    jar->runAction(eng::Sequence::create(eng::ScaleTo::create(kPulseSeconds, kPulseScale),
                                         eng::ScaleTo::create(kJarShrinkSeconds, 0.0f), eng::RemoveSelf::create()));
    return true;
}

// False when the hit leaves the cell's marks as they are.
bool hitObstacle(GameKernel& k, Obstacle* o, int col, int row) {
    switch (o->kind) {
        case Obstacle::kLayered: hitLayeredBlock(k, o, col, row); break;
        case Obstacle::kCarrot: hitCarrotOrMilk(k, o, col, row); break;
        case Obstacle::kPopcorn:
        case Obstacle::kBottle:
        case Obstacle::kSugarBottle: hitCharger(k, o, col, row); break;
        case Obstacle::kGiftBox:
            if (o->level < 1) break;
            services::playSound("music/soil.mp3");
            o->doGiftBox();
            k.checkGiftBox(o->subType);
            break;
        case Obstacle::kBig:
            eng::log("big obstacle");
            // One stage per pass, however many of its four cells are hit.
            if (auto* big = dynamic_cast<BigObstacle*>(o); big && big->canCollect) big->collect();
            break;
        case Obstacle::kCar:
            eng::log("car obstacle : %d , %d", col, row);
            o->resetCar();
            break;
        case Obstacle::kGrassBox: return hitHoneyJar(k, o, col, row);
        default: break;
    }
    return true;
}

void hitBoxPiece(GameKernel& k, BaseBox* piece, int col, int row) {
    const eng::Vec2 at = k.getPoint(col, row);
    if (piece->kind == NutBox::kJelly) {
        effects::pooledBurst(k.boardNode, kZEffect, at, "lizi/jelly111.png", kJellyBurstSeconds);
    } else if (piece->kind == NutBox::kEgg) {
        services::playSound("music/dan1.mp3");
    } else {
        services::playSound("music/daocao1.mp3");
        if (piece->level == 3) effects::particle(k.boardNode, "lizi/aoliaobinggan.plist", kZEffect, at - eng::Vec2(0, kBoxBurstDrop));
        if (piece->level == 2) effects::particle(k.boardNode, "lizi/binggan_naiyou_1.plist", kZEffect, at);
        if (piece->level == 1) effects::particle(k.boardNode, "lizi/aoliaobinggan.plist", kZEffect, at);
    }
    const int old = piece->level;
    piece->level -= 1;
    if (old > 1 || piece->kind == NutBox::kEgg) {
        piece->setLevel();  // a hatched egg stays on the board until it fires
        return;
    }
    const int target = piece->kind == NutBox::kJelly ? kTargetJelly : kTargetBoxPiece;
    k.boxes[col][row] = nullptr;
    piece->runAction(eng::Sequence::create(eng::DelayTime::create(kBoxCreditDelay),
                                           eng::CallFunc::create([&k, col, row, target]() { k.setTarget(col, row, target); }),
                                           eng::ScaleTo::create(kRemoveShrinkSeconds, 0.0f), eng::RemoveSelf::create()));
}

}  // namespace

void GameKernel::markObstacle() {
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            if (matchStatus[c][r] >= kStatusClear && !cages[c][r]) markObstacle(c, r);
}

void GameKernel::clearObstacle(int col, int row) {
    if (obstacleHit[col][row] != kHit) return;
    score += kPointsPerObstacleHit;
    if (Obstacle* o = obstacles[col][row]) {
        if (!hitObstacle(*this, o, col, row)) return;
    } else if (BaseBox* piece = boxes[col][row]; piece && piece->type >= kBoxType) {
        hitBoxPiece(*this, piece, col, row);
    } else {
        return;
    }
    obstacleHit[col][row] = kNotHit;
    matchStatus[col][row] = kStatusIdle;
}

bool GameKernel::checkGiftBox(int group) {
    auto inGroup = [this, group](int c, int r) {
        const Obstacle* o = obstacles[c][r];
        return o && o->kind == Obstacle::kGiftBox && o->subType == group;
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (inGroup(c, r) && obstacles[c][r]->level >= 1) return false;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (!inGroup(c, r)) continue;
            Obstacle* box = obstacles[c][r];
            obstacles[c][r] = nullptr;
            const int target = kTargetGiftGroup + group;
            pulseCreditAndGo(box, kCollectWaitSeconds, [this, c, r, target]() { setTarget(c, r, target); });
        }
    }
    return true;
}

void GameKernel::removeObstacleUi(int col, int row) {
    auto removeLink = [this](int c, int r, int slot) {
        if (c < 0 || r < 0 || c >= cols || r >= rows) return;
        eng::Node* link = obstacleUiNodes[c][r][slot];
        if (!link) return;
        obstacleUiNodes[c][r][slot] = nullptr;
        link->runAction(eng::Sequence::create(eng::DelayTime::create(kCollectWaitSeconds),
                                              eng::ScaleTo::create(kPulseSeconds, kPulseScale), eng::RemoveSelf::create()));
    };
    for (int slot = 0; slot < 3; ++slot) removeLink(col, row, slot);
    removeLink(col, row - 1, 0);
    removeLink(col - 1, row, 1);
    removeLink(col - 1, row, 2);
    removeLink(col, row - 1, 2);
    removeLink(col - 1, row - 1, 2);
}
