// The 2 by 2 obstacle (kind 5): it advances through stages, shown by the skeleton "pizza", and
// is collected. Its four cells share the one node.
#pragma once

#include "board/Obstacle.h"

class BigObstacle : public Obstacle {
public:
    // level = stageCode - 1.
    static BigObstacle* create(int subType, int stageCode, int kind);
    bool init() override;
    // The 156-point square of the whole block.
    eng::Rect getBoxRect() override;
    void collect();

    bool canCollect = false;
    eng::SkeletonAnimation* stageSkeleton = nullptr;
};
