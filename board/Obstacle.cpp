/*
 * Builds and animates the node that stands on a board cell in place of a piece. The factory stores
 * subType, level and kind before init() runs, since init() picks pictures and skeletons from them;
 * later calls move level on and then swap a picture or queue animations to match. Each kind fills
 * only some of the sprite and skeleton pointers, so the reactions test them for null before use.
 * Popcorn, sugar bottles and bottles share one charge cycle: a step method raises level,
 * readying() marks the charged state, and the following step starts over at 1.
 */
#include "board/Obstacle.h"

#include <string>

#include "board/BoardConstants.h"
#include "board/BoardServices.h"
#include "engine/actions.h"
#include "engine/clipping_node.h"
#include "engine/easing.h"
#include "engine/particle.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"

using namespace board;

namespace {

constexpr float kInnerPieceScale = 0.75f;   // the piece shown inside a coloured bottle
// The inner piece grows from this size in init(), and doBottle() shrinks it back here so that the
// next growth again has somewhere to start.
constexpr float kInnerHiddenScale = 0.01f;
constexpr float kElasticPeriod = 0.3f;
constexpr int kBerrySubType = 1;
constexpr int kGlintSubType = 2;
constexpr int kGlowSubType = 3;
constexpr int kMilkSubType = 2;
constexpr int kJamBottle = 9;
constexpr int kCharged = 4;                  // charge step of a charged popcorn or bottle

std::string num(int n) { return std::to_string(n); }

// Returns null for a name without data. Callers keep that null in the member, which is how later
// reactions know there is nothing to animate.
eng::SkeletonAnimation* cachedSkeleton(const std::string& name) {
    eng::SkeletonData* data = services::skeletonData(name);
    return data ? eng::SkeletonAnimation::createWithData(data) : nullptr;
}

// Makes a new action for every call. The elastic ease swings past 0.75 before it settles there.
eng::FiniteTimeAction* innerGrow() {
    return eng::EaseElasticOut::create(eng::ScaleTo::create(0.5, kInnerPieceScale), kElasticPeriod);
}

}  // namespace

Obstacle* Obstacle::create(int subType, int level) { return create(subType, level, kLayered); }

// Returns null when init() fails, for example on a missing picture; otherwise the node is handed
// out autoreleased. The level is not range-checked: it goes straight into file and animation
// names.
Obstacle* Obstacle::create(int newSubType, int newLevel, int newKind) {
    auto* obstacle = new Obstacle();
    obstacle->subType = newSubType;
    obstacle->level = newLevel;
    obstacle->kind = newKind;
    obstacle->pouring = false;
    if (!obstacle->init()) {
        delete obstacle;
        return nullptr;
    }
    obstacle->autorelease();
    return obstacle;
}

// The anchor is the middle of the lower edge, so y is where the picture stands and a later squash
// keeps its foot in place instead of scaling about the centre. When the picture is missing nothing
// is added and the caller gets null.
eng::Sprite* Obstacle::standing(const std::string& picture, float y) {
    eng::Sprite* s = eng::Sprite::create(picture);
    if (!s) return nullptr;
    s->setAnchorPoint({0.5f, 0.0f});
    s->setPosition(0, y);
    addChild(s);
    return s;
}

// Kinds drawn from a single picture fail when it is missing, while those built on a skeleton
// succeed without it and merely show less.
bool Obstacle::init() {
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    carHit = false;
    switch (kind) {
        case kLayered:
            if (subType == kCloudSubType) {
                if ((skeleton = cachedSkeleton("yunzhongzi"))) {
                    addChild(skeleton);
                    skeleton->setAnimation(0, level != 0 ? "yun" : "zhongzi", true);
                }
                return true;
            }
            if (subType == kBerrySubType) {
                // The berry lives in berrySprite and leaves sprite null, so code that works on
                // sprite passes it by; setLevel() has a separate branch for it.
                berrySprite = standing("box/obstacle_1" + num(level) + ".png", -42);
                return berrySprite != nullptr;
            }
            // The two numbers are joined without a separator: subType 3 at level 2 loads
            // "box/obstacle_32.png".
            sprite = eng::Sprite::create("box/obstacle_" + num(subType) + num(level) + ".png");
            if (!sprite) return false;
            addChild(sprite);
            if (subType == kGlintSubType) {
                // The glint is a child of the block's sprite and so follows its moves and scaling.
                // It starts invisible and repeats every 8.3 seconds: 7.0 waiting, 0.5 fading in,
                // 0.3 held, 0.5 fading out. A missing glint picture does not fail the block.
                if (auto* glint = eng::Sprite::create("box/obstacle_21.png")) {
                    glint->setAdditiveBlend(true);
                    glint->setOpacity(0);
                    sprite->addChild(glint, 1);
                    glint->runAction(eng::RepeatForever::create(
                        eng::Sequence::create(eng::DelayTime::create(7.0), eng::FadeTo::create(0.5, 160),
                                              eng::DelayTime::create(0.3), eng::FadeOut::create(0.5))));
                }
            }
            return true;
        case kCarrot:
            if (subType == kCarrotSubType) {
                if ((skeleton = cachedSkeleton("kala"))) {
                    const auto& animations = skeleton->getData()->getAnimations();
                    // Sets a 0.2 second blend for each ordered pair of different animations, so
                    // any change made by collectLuobo() is smooth. Three animations would give six
                    // pairs.
                    for (const auto& from : animations)
                        for (const auto& to : animations)
                            if (from.name != to.name) skeleton->setMix(from.name, to.name, 0.2f);
                    addChild(skeleton);
                    skeleton->setAnimation(0, "kala_" + num(level), true);
                }
                return true;
            }
            // Every subType of this kind other than the carrot's ends up here.
            sprite = standing("box/milk.png", -39);
            return sprite != nullptr;
        case kPopcorn:
            sprite = standing("box/popcorn_" + num(level) + ".png", -40);
            return sprite != nullptr;
        case kBottle:
            if (subType == kJamBottle) {
                // This is "box/bottle_91.png"; doBottle() and readying() later replace the last
                // digit with the step.
                sprite = standing("box/bottle_" + num(kJamBottle) + "1.png", -34);
                return sprite != nullptr;
            }
            if (auto* pedestal = eng::Sprite::create("grade/dizuo_1.png")) {
                pedestal->setPosition(0, -34);
                addChild(pedestal);
            }
            // The piece starts almost invisible and grows at once. Pedestal, piece and ball are
            // each left out if their asset is missing, so a glass bottle still comes up without
            // them.
            if ((innerSprite = eng::Sprite::create("box/box" + num(subType) + ".png"))) {
                innerSprite->setScale(kInnerHiddenScale);
                addChild(innerSprite);
                innerSprite->runAction(innerGrow());
            }
            if ((ballSkeleton = cachedSkeleton("boliqiu"))) {
                ballSkeleton->setAnchorPoint({0.5f, 0.0f});
                addChild(ballSkeleton);
                ballSkeleton->setAnimation(0, "boliqiu_1", true);
            }
            return true;
        case kGiftBox:
            sprite = eng::Sprite::create("box/obstacle_3" + num(level) + ".png");
            if (!sprite) return false;
            addChild(sprite);
            return true;
        // Nothing is built here, so sprite stays null and the picture reactions skip this kind.
        case kBig:
            return true;
        case kSugarBottle:
            sprite = standing("box/sugar_bottle_" + num(level) + ".png", -45);
            return sprite != nullptr;
        case kCar:
            if ((carSkeleton = cachedSkeleton("banbanji"))) {
                carSkeleton->setPosition(0, -25);
                // Used when doCar() queues "kong" behind "bang3": the car blends back to empty
                // instead of jumping.
                carSkeleton->setMix("bang3", "kong", 0.2f);
                addChild(carSkeleton);
                carSkeleton->setAnimation(0, level == 0 ? "kong" : "bang" + num(level), false);
            }
            return true;
        case kGrassBox:
            sprite = standing("box/grass_box_" + num(level) + ".png", -38);
            return sprite != nullptr;
        // An unknown kind still gives a valid node, with nothing to show.
        default:
            return true;
    }
}

// One cell in size whatever the picture measures, and in the parent's coordinates because it is
// built from the node's own position.
eng::Rect Obstacle::getBoxRect() {
    return eng::Rect(getPositionX() - kHalfCellPoints, getPositionY() - kHalfCellPoints, kCellPoints, kCellPoints);
}

// A 0.2 second pulse of the whole node. It ends at scale 1.0, so a different scale set on the node
// beforehand is not restored.
void Obstacle::click() {
    runAction(eng::Sequence::create(eng::ScaleTo::create(0.1, 1.1f), eng::ScaleTo::create(0.1, 1.0f)));
}

// Redraws for the current level, which the caller has to set first.
void Obstacle::setLevel() {
    if (subType == kBerrySubType) {
        // A berry at level 0 keeps its last picture and gets neither shake nor burst.
        if (!berrySprite || level < 1) return;
        berrySprite->setTexture("box/obstacle_1" + num(level) + ".png");
        // The last turn goes to 0, so the picture ends upright after 0.48 seconds.
        berrySprite->runAction(eng::Sequence::create(eng::RotateTo::create(0.12, -6), eng::RotateTo::create(0.12, 3),
                                                     eng::RotateTo::create(0.12, -3), eng::RotateTo::create(0.12, 0)));
        if (auto* burst = eng::ParticleSystem::create("lizi/lanmeilizi.plist")) {
            burst->setPosition(berrySprite->getPosition());
            // Each burst removes itself when it has played out, so repeated hits do not pile up
            // particle nodes.
            burst->setAutoRemoveOnFinish(true);
            addChild(burst, kZArmature);
        }
        return;
    }
    if (sprite) sprite->setTexture("box/obstacle_" + num(subType) + num(level) + ".png");
    if (subType == kGlowSubType) guangxiao2();
}

// Flashes a white picture through the shape of the gift box: the stencil lets it show only where
// its own alpha passes 0.5. If either picture is missing there is no flash, and nothing else
// changes.
void Obstacle::guangxiao2() {
    eng::Sprite* stencil = eng::Sprite::create("box/gift_box1.png");
    eng::Sprite* white = eng::Sprite::create("grade/bai.png");
    if (!stencil || !white) return;
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    if (!clip) return;
    clip->setAlphaThreshold(0.5f);
    addChild(clip);
    white->setScale(1.1f);
    white->setAdditiveBlend(true);
    white->setOpacity(50);
    clip->addChild(white, 1);
    // Opacity goes from 50 to 110, holds, then fades out, 0.5 seconds in all. The closing call
    // removes the clip and with it the white sprite, so no node is left behind.
    white->runAction(eng::Sequence::create(eng::FadeTo::create(0.2, 110), eng::DelayTime::create(0.1),
                                           eng::FadeOut::create(0.2),
                                           eng::CallFunc::create([clip]() { clip->removeFromParent(); })));
}

void Obstacle::extends(int direction) {
    if (subType == kCloudSubType && kind == kLayered) {
        if (skeleton) {
            // The faster time scale stays on the skeleton afterwards and also applies to
            // animations played later.
            skeleton->setTimeScale(1.5f);
            skeleton->setAnimation(0, "yun_shengzhang", false);
        }
        return;
    }
    if (!sprite) return;
    // Each direction pins the edge the block grows from: the anchor moves to that edge and the
    // position shifts by half the size to make up for it. For a picture 80 wide growing right, x
    // is -40 with the anchor at its left, so at full scale it covers -40 to 40, just as when
    // centred.
    const eng::Size size = sprite->getContentSize();
    float sx = 1.0f, sy = 1.0f;
    switch (direction) {
        case 1:
            sprite->setScaleX(0);
            sprite->setPositionX(-size.width / 2);
            sprite->setAnchorPoint({0.0f, 0.5f});
            sx = 1.2f;
            break;
        case 2:
            sprite->setScaleX(0);
            sprite->setPositionX(size.width / 2);
            sprite->setAnchorPoint({1.0f, 0.5f});
            sx = 1.2f;
            break;
        case 3:
            sprite->setScaleY(0);
            sprite->setPositionY(-size.height / 2);
            sprite->setAnchorPoint({0.5f, 0.0f});
            sy = 1.2f;
            break;
        case 4:
            sprite->setScaleY(0);
            sprite->setPositionY(size.height / 2);
            sprite->setAnchorPoint({0.5f, 1.0f});
            sy = 1.2f;
            break;
        default:
            break;
    }
    // Grows to 1.2 along the chosen axis, then settles at 1.0. The ease wraps both parts, so the
    // 0.5 seconds start slowly as a whole.
    sprite->runAction(eng::EaseIn::create(
        eng::Sequence::create(eng::ScaleTo::create(0.4, sx, sy), eng::ScaleTo::create(0.1, 1.0f)), 1.5f));
}

// The carrot swaps between levels 1 and 2, playing a change animation and queueing the resting one
// behind it. Milk has no levels and only hops.
void Obstacle::collectLuobo() {
    if (subType == kCarrotSubType && skeleton) {
        if (level == 1) {
            skeleton->setAnimation(0, "kala_2_ani", false);
            skeleton->addAnimation(0, "kala_2", false);
            level = 2;
        } else {
            skeleton->setAnimation(0, "kala_3_ani", false);
            skeleton->addAnimation(0, "kala_1", false);
            level = 1;
        }
        return;
    }
    if (subType == kMilkSubType && sprite) {
        // The moves of -15, +25 and -10 add up to zero and the last scale is 1.0, so the milk ends
        // where it began.
        sprite->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::ScaleTo::create(0.1, 1.25f, 0.75f), eng::MoveBy::create(0.1, eng::Vec2(0, -15))),
            eng::Spawn::create(eng::ScaleTo::create(0.1, 0.75f, 1.25f), eng::MoveBy::create(0.1, eng::Vec2(0, 25))),
            eng::Spawn::create(eng::ScaleTo::create(0.1, 1.0f), eng::MoveBy::create(0.1, eng::Vec2(0, -10)))));
    }
}

// Two distorted poses of 0.2 seconds each, then back to 1.0, so it suits nodes whose resting scale
// is 1. It does not stop a squash already running; callers that need that do it first.
void Obstacle::squash(eng::Node* node, float sx1, float sy1, float sx2, float sy2, double lastSeconds) {
    if (!node) return;
    node->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2, sx1, sy1), eng::ScaleTo::create(0.2, sx2, sy2),
                                          eng::ScaleTo::create(lastSeconds, 1.0f)));
}

// The level runs 1, 2, 3 and back to 1. A charged 4 also goes to 1, so a piece starts over after
// firing.
void Obstacle::chargeStep(const std::string& pictureStem) {
    level = level < 3 ? level + 1 : 1;
    if (sprite) {
        sprite->setTexture(pictureStem + num(level) + ".png");
        // Earlier actions must end before the new squash, or two of them would set the scale in
        // the same frames.
        sprite->stopAllActions();
        squash(sprite, 1.14f, 0.8f, 0.9f, 1.15f, 0.2);
    }
    removeChildByName("popcorn_lizi");
}

void Obstacle::doPopcorn() { chargeStep("box/popcorn_"); }
void Obstacle::doSugarBottle() { chargeStep("box/sugar_bottle_"); }

void Obstacle::readying() {
    // A piece already at 4 is left alone, so a repeated call neither raises the level again nor
    // adds a second sparkle.
    if (level > 3) return;
    level += 1;
    if (auto* sparkle = eng::ParticleSystem::create("lizi/change.plist")) {
        sparkle->setScale(0.6f);
        // chargeStep() and doBottle() remove the sparkle by this name, so the three must agree on
        // it.
        addChild(sparkle, kZArmature, "popcorn_lizi");
    }
    if (kind == kSugarBottle) {
        if (sprite) sprite->setTexture("box/sugar_bottle_" + num(kCharged) + ".png");
        squash(sprite, 1.05f, 0.95f, 0.98f, 1.02f, 0.2);
    } else if (kind == kBottle && subType == kJamBottle) {
        if (sprite) sprite->setTexture("box/bottle_" + num(kJamBottle) + num(kCharged) + ".png");
        squash(sprite, 1.05f, 0.95f, 0.98f, 1.02f, 0.2);
    } else if (kind == kBottle && ballSkeleton) {
        ballSkeleton->setAnimation(0, "boliqiu_4", true);
        squash(ballSkeleton, 1.05f, 0.95f, 0.98f, 1.02f, 0.1);
    }
}

// Reads level when it runs, not when doBottle() scheduled it. The step's animation plays once and
// a looping one follows it.
void Obstacle::playBottleStep() {
    if (!ballSkeleton) return;
    ballSkeleton->setMix("boliqiu_" + num(level), "boliqiu_" + num(level) + "xunhuan", 0.3f);
    ballSkeleton->setAnimation(0, "boliqiu_" + num(level), false);
    squash(ballSkeleton, 1.14f, 0.8f, 0.9f, 1.15f, 0.1);
    if (level == 1) ballSkeleton->addAnimation(0, "boliqiu_1xunhuan", true);
    if (level == 3) ballSkeleton->addAnimation(0, "boliqiu_3xunhuan", true);
    if (level == 2) ballSkeleton->addAnimation(0, "boliqiu_2xunhuan2", true);
    // After a shot the piece is hidden and tiny, so this brings it back. On other steps it
    // normally already has its full size, and the growth changes nothing visible.
    if (innerSprite) {
        innerSprite->setVisible(true);
        innerSprite->runAction(innerGrow());
    }
}

// Steps 1, 2, 3 and back to 1. At 3 or a charged 4 the bottle counts as fired, which must be noted
// before level is overwritten. The jam bottle only swaps pictures; the glass one works through its
// skeleton.
void Obstacle::doBottle() {
    const bool fired = level >= 3;
    level = fired ? 1 : level + 1;
    if (subType == kJamBottle) {
        if (sprite) {
            sprite->setTexture("box/bottle_" + num(kJamBottle) + num(level) + ".png");
            sprite->stopAllActions();
            squash(sprite, 1.14f, 0.8f, 0.9f, 1.15f, 0.2);
        }
    } else {
        if (fired && innerSprite) {
            innerSprite->setVisible(false);
            // Takes 0.2 seconds, well inside the 0.5 second delay below, so the shrinking is over
            // before the piece grows again.
            innerSprite->runAction(eng::ScaleTo::create(0.2, kInnerHiddenScale));
        }
        // A bottle that has just fired starts its next step after the shot has cleared.
        runAction(eng::Sequence::create(eng::DelayTime::create(fired ? 0.5 : 0.0),
                                        eng::CallFunc::create([this]() { playBottleStep(); })));
    }
    removeChildByName("popcorn_lizi");
}

// Counts down, one level for each hit, and expects level 1 or more. From 3 the box shows
// "box/obstacle_32.png"; from 1 it shows its "box/gift_box" picture for the subType.
void Obstacle::doGiftBox() {
    const int old = level;
    level -= 1;
    if (sprite) {
        sprite->setTexture(old == 1 ? "box/gift_box" + num(subType) + ".png" : "box/obstacle_3" + num(level) + ".png");
    }
    guangxiao2();
}

// The level goes 0, 1, 2 and back to 0, playing "bang1", "bang2" and then "bang3" with the empty
// pose behind it. If resetCar() came just before, this call only clears carHit, and the car stays
// empty until the next one.
void Obstacle::doCar() {
    if (!carHit) {
        const int old = level;
        if (old < 2) {
            level = old + 1;
            if (carSkeleton) carSkeleton->setAnimation(0, "bang" + num(level), false);
        } else {
            level = 0;
            if (carSkeleton) {
                carSkeleton->setAnimation(0, "bang3", false);
                carSkeleton->addAnimation(0, "kong", false);
            }
        }
    }
    carHit = false;
}

// Empties the car at any level and makes the next doCar() skip its step.
void Obstacle::resetCar() {
    level = 0;
    if (carSkeleton) {
        carSkeleton->setAnimation(0, "kong", false);
        squash(carSkeleton, 1.1f, 0.85f, 0.9f, 1.1f, 0.2);
    }
    carHit = true;
}

// The level becomes 1 at once, but the picture follows half a second later: the sprite stays
// hidden while the opening animation plays in its place.
void Obstacle::doGrassBox() {
    level = 1;
    if (sprite) sprite->setVisible(false);
    eng::SkeletonAnimation* opening = cachedSkeleton("fengmiguanzi");
    if (opening) {
        addChild(opening);
        opening->setAnimation(0, "animation", false);
    }
    // Shows the sprite again even if the opening skeleton was missing, then takes the finished
    // opening off the node.
    runAction(eng::Sequence::create(eng::DelayTime::create(0.5), eng::CallFunc::create([this, opening]() {
                                        if (sprite) {
                                            sprite->setTexture("box/grass_box_1.png");
                                            sprite->setVisible(true);
                                        }
                                        if (opening) opening->removeFromParent();
                                    })));
}
