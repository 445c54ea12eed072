// A cell object standing on a board cell instead of a piece. One class serves every kind:
//   0 layered block ("obstacle_"), 1 carrot or milk, 2 popcorn, 3 glass-ball bottle, 4 gift box,
//   5 big obstacle (BigObstacle), 6 sugar bottle, 7 car, 8 honey jar.
// An obstacle changes only its own state, pictures and animations; what a hit means is the
// board's. A skeleton the cache does not know is left out, and reactions that would animate it
// do nothing.
#pragma once

#include "engine/geometry.h"
#include "engine/node.h"

namespace eng {
class SkeletonAnimation;
class Sprite;
}  // namespace eng

class Obstacle : public eng::Node {
public:
    enum Kind { kLayered = 0, kCarrot = 1, kPopcorn = 2, kBottle = 3, kGiftBox = 4, kBig = 5, kSugarBottle = 6,
                kCar = 7, kGrassBox = 8 };

    static Obstacle* create(int subType, int level);
    static Obstacle* create(int subType, int level, int kind);

    bool init() override;
    virtual eng::Rect getBoxRect();
    virtual void click();

    void setLevel();
    void guangxiao2();
    // 1 right, 2 left, 3 up, 4 down; anything else only pulses.
    void extends(int direction);
    void collectLuobo();
    void doPopcorn();
    void doSugarBottle();
    void readying();
    void doBottle();
    void doGiftBox();
    void doCar();
    void resetCar();
    void doGrassBox();

    int level = 0;
    int subType = 0;
    int kind = 0;
    bool pouring = false;
    eng::Sprite* sprite = nullptr;
    eng::Sprite* innerSprite = nullptr;
    eng::SkeletonAnimation* skeleton = nullptr;
    eng::SkeletonAnimation* ballSkeleton = nullptr;
    eng::SkeletonAnimation* carSkeleton = nullptr;
    bool carHit = false;
    eng::Sprite* berrySprite = nullptr;

protected:
    // A picture standing on the cell's lower edge, at y inside the node.
    eng::Sprite* standing(const std::string& picture, float y);
    void chargeStep(const std::string& pictureStem);
    void squash(eng::Node* node, float sx1, float sy1, float sx2, float sy2, double lastSeconds);
    void playBottleStep();
};
