/*
 * Keeps the obstacle's stage in `level` and mirrors it in a skeleton animation. `create` stores
 * the fields before `init`, because `init` picks the first animation from `level`. `collect` then
 * moves on one stage per call.
 */
#include "board/BigObstacle.h"

#include <string>

#include "board/BoardConstants.h"
#include "board/BoardServices.h"
#include "engine/skeleton.h"

using namespace board;

namespace {
constexpr float kStageTimeScale = 1.6f;
std::string stageName(int stage) { return "pizza_" + std::to_string(stage); }
}  // namespace

BigObstacle* BigObstacle::create(int newSubType, int stageCode, int newKind) {
    auto* big = new BigObstacle();
    big->subType = newSubType;
    big->level = stageCode - 1;
    big->kind = newKind;
    big->pouring = false;
    if (!big->init()) {
        delete big;
        return nullptr;
    }
    big->autorelease();
    return big;
}

bool BigObstacle::init() {
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    canCollect = true;
    // Without skeleton data the node still initialises, just with no picture.
    if (eng::SkeletonData* data = services::skeletonData("pizza")) {
        stageSkeleton = eng::SkeletonAnimation::createWithData(data);
        if (stageSkeleton) {
            addChild(stageSkeleton);
            stageSkeleton->setTimeScale(kStageTimeScale);
            stageSkeleton->setAnimation(0, stageName(level), false);
        }
    }
    return true;
}

eng::Rect BigObstacle::getBoxRect() {
    // The node's position is the block's centre, so one cell reaches out on each side.
    return eng::Rect(getPositionX() - kCellPoints, getPositionY() - kCellPoints, 2 * kCellPoints, 2 * kCellPoints);
}

void BigObstacle::collect() {
    canCollect = false;
    const int old = level;
    level += 1;
    // The stage has already advanced here, so it counts even without a skeleton.
    if (!stageSkeleton) return;
    stageSkeleton->setAnimation(0, "pizza_" + std::to_string(old) + "to" + std::to_string(level), false);
    // Queued behind the transition: from level 0, "pizza_0to1" plays, then "pizza_1".
    stageSkeleton->addAnimation(0, stageName(level), false);
}
