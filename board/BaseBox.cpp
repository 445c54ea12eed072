/*
 * Builds one board piece as a node with a picture sprite, changes its look as its type or special
 * changes, and animates it. The two factories set type, position and level before the sprite is
 * made; later changes go through the picture helper, which keeps `imageName` in step with the
 * texture on show. Falling is driven by `path`: the caller fills it, `move()` turns it into one
 * chain of actions and returns a duration, and the chain calls `land()` on arrival. Glows borrow
 * clipping nodes from a shared pool, while sounds, skeleton data and the landing-sound flag come
 * from the board services.
 */
#include "board/BaseBox.h"

#include <vector>

#include "board/BoardConstants.h"
#include "board/BoardServices.h"
#include "board/GameKernel.h"
#include "board/StepChain.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/texture.h"

using namespace board;

namespace {

// The plain colours' pictures are spelled once: every refill makes dozens of pieces.
std::string piecePicture(int type) {
    // Indexed directly by type, so the table has an entry for 0 as well as for kColours itself.
    // Types outside that range build their name on each call.
    static const std::vector<std::string> colours = [] {
        std::vector<std::string> names;
        for (int t = 0; t <= kColours; ++t) names.push_back("box/box" + std::to_string(t) + ".png");
        return names;
    }();
    if (type >= 0 && type <= kColours) return colours[type];
    return "box/box" + std::to_string(type) + ".png";
}

// A weight below 0 or at 1000 and above counts 0.
int clippedWeight(int value) { return (value < 0 || value >= kMaxWeight) ? 0 : value; }

// The glow starts at opacity 0, so it adds nothing to the screen until a fade is run on it.
eng::Sprite* glowSprite() {
    static const std::string picture = "grade/guang_4.png";  // every cleared piece glows: spelled once
    eng::Sprite* glow = eng::Sprite::create(picture);
    if (!glow) return nullptr;
    glow->setAdditiveBlend(true);
    glow->setOpacity(0);
    return glow;
}

// The glows of cleared pieces: a clipping node whose stencil shows the piece's picture, with the
// glow in it. A piece glows only in the moment before it leaves, so the nodes of one that has
// gone serve the next: a cascade clears dozens. A director reset lets them all go.
class GlowPool {
public:
    // The pool is created once and not deleted, so the pointer held by the reset hook stays valid.
    // The hook empties the pool but keeps the object, which fills again on the next `take()`.
    static GlowPool& instance() {
        static GlowPool* pool = [] {
            auto* made = new GlowPool();
            eng::Director::instance().addResetHook([made] {
                made->clips_.clear();
                made->next_ = 0;
            });
            return made;
        }();
        return *pool;
    }

    // A clip out of the tree, its stencil showing `picture` at 0.9 of its size and its glow, named
    // "guang", unlit. Null when the stencil or the glow picture is missing.
    eng::ClippingNode* take(eng::Texture* picture) {
        if (!picture) return nullptr;
        // Pieces leave in about the order they began to glow: the search starts after the last clip taken.
        for (std::size_t i = 0; i < clips_.size(); ++i) {
            // The modulo also wraps a `next_` equal to the size. With 5 clips and `next_` at 4,
            // the order is 4, 0, 1, 2, 3.
            const std::size_t at = (next_ + i) % clips_.size();
            eng::ClippingNode* clip = clips_[at].get();
            // Free once nothing but the pool holds it: its piece has let it go.
            if (clip->referenceCount() != 1) continue;
            next_ = at + 1;
            // A reused clip may still carry the fade of its last piece. Stopping the actions and
            // setting the glow to 0 gives it the same unlit start as a new one.
            clip->stopAllActions();
            auto* stencil = static_cast<eng::Sprite*>(clip->getStencil());
            stencil->stopAllActions();
            stencil->setTexture(picture);
            // Relies on the glow being the clip's only child; another child put before it would be
            // taken for the glow.
            eng::Node* glow = clip->getChildren().front();
            glow->stopAllActions();
            glow->setOpacity(0);
            return clip;
        }
        eng::Sprite* stencil = eng::Sprite::createWithTexture(picture);
        eng::Sprite* glow = glowSprite();
        if (!stencil || !glow) return nullptr;
        stencil->setScale(0.9f);
        eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
        if (!clip) return nullptr;
        clip->setAlphaThreshold(0.5f);
        clip->addChild(glow, 1, "guang");
        // The pool's own reference keeps the clip alive after its piece drops it, and is the
        // single count the search above looks for. The pool therefore grows only when every clip
        // is in use.
        clips_.emplace_back(clip);
        next_ = clips_.size();
        return clip;
    }

private:
    std::vector<eng::RefPtr<eng::ClippingNode>> clips_;
    std::size_t next_ = 0;
};

}  // namespace

BaseBox::BaseBox() = default;
BaseBox::~BaseBox() = default;

// A failed piece is deleted directly because it has not been handed to the autorelease pool yet. A
// successful one is autoreleased: the caller must add it to a parent or retain it to keep it.
BaseBox* BaseBox::create(int type, int col, int row) {
    auto* box = new BaseBox();
    if (!box->initBox(type, col, row)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

BaseBox* BaseBox::createRandomBox(int col, int row) {
    auto* box = new BaseBox();
    if (!box->initRandom(col, row)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

// The sprite's anchor is its bottom centre, placed half a cell below the node's origin. Squashing
// and stretching it therefore keeps the piece standing on the floor of its cell. The resting scale
// is 0.98, to which the pulses return.
bool BaseBox::buildSprite(const std::string& picture) {
    sprite = eng::Sprite::create(picture);
    if (!sprite) return false;
    imageName = picture;
    sprite->setAnchorPoint({0.5f, 0.0f});
    sprite->setPosition(0, -kHalfCellPoints);
    sprite->setCascadeOpacityEnabled(true);
    sprite->setScale(0.98f);
    addChild(sprite);
    return true;
}

// The name changes only when the texture did, so a missing picture leaves both as they were.
void BaseBox::showPicture(const std::string& picture) {
    if (sprite && sprite->setTexture(picture)) imageName = picture;
}

bool BaseBox::initBox(int newType, int newCol, int newRow) {
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    type = newType;
    col = newCol;
    row = newRow;
    special = 0;
    level = 1;
    std::string picture = piecePicture(type);
    // Box types have one picture per level, with the level as the last digit of the name. A piece
    // made here is level 1, and an unknown box type falls back to "box/box1.png".
    if (type >= kBoxType) {
        picture = "box/box" + std::to_string(type) + "1.png";
        if (!eng::TextureCache::instance().find(picture)) picture = "box/box1.png";
    }
    return buildSprite(picture);
}

// Draws the type by weight, where `ProbType[i]` is the weight of type i + 1. The tenth entry packs
// two values: its quotient by kBoxLevelDigit is the box level, held between 1 and 3, and its
// remainder is the weight. An entry of 2 * kBoxLevelDigit + 30 means level 2 with weight 30.
bool BaseBox::initRandom(int newCol, int newRow) {
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    int w[kProbTypes];
    for (int i = 0; i < kProbTypes; ++i) w[i] = clippedWeight(GameKernel::ProbType[i]);
    level = w[9] / kBoxLevelDigit;
    if (w[9] < kBoxLevelDigit) level = 1;
    if (w[9] >= 3 * kBoxLevelDigit) level = 3;
    int sums[kProbTypes];
    sums[0] = w[0];
    for (int i = 1; i < 9; ++i) sums[i] = sums[i - 1] + w[i];
    sums[9] = sums[8] + w[9] % kBoxLevelDigit;
    // With no weight at all the draw below would take a remainder by zero, so a plain colour is
    // chosen instead.
    if (sums[9] <= 0) {
        eng::log("BaseBox: every spawn weight is 0; drawing colours 1-%d evenly", kFallbackColours);
        type = 1 + eng::Random::next() % kFallbackColours;
    } else {
        // Takes the first running sum above the draw. Weights 20, 0, 30 give sums 20, 20, 50:
        // draws 0 to 19 yield type 1, 20 to 49 yield type 3, and type 2 with its zero weight can't
        // come up.
        int t = eng::Random::next() % sums[9];
        type = 1;
        for (int i = 0; i < kProbTypes; ++i) {
            if (t < sums[i]) {
                type = i + 1;
                break;
            }
        }
    }
    col = newCol;
    row = newRow;
    special = 0;
    std::string picture = piecePicture(type);
    if (type >= kBoxType && level >= 1) picture = "box/box" + std::to_string(type) + std::to_string(level) + ".png";
    return buildSprite(picture);
}

// Draws among types 1 to 8 only, and stores the result in `type` as well as returning it. The
// picture is not touched. When the eight weights sum to 0 it returns 1 and leaves `type` alone.
int BaseBox::getRandomType() {
    int sums[8];
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        sum += clippedWeight(GameKernel::ProbType[i]);
        sums[i] = sum;
    }
    if (sum <= 0) return 1;
    int t = eng::Random::next() % sum;
    for (int i = 0; i < 8; ++i) {
        if (t < sums[i]) {
            type = i + 1;
            break;
        }
    }
    return type;
}

// The look is chosen in order: sugar coat, then the "boom" armature, then the stripes, then the
// plain picture. Without `updatePicture` only the number changes and the old picture stays on
// show.
void BaseBox::setType(int newType, bool updatePicture) {
    type = newType;
    if (!updatePicture) return;
    if (sugarCoat) {
        showPicture("box/sugar_" + std::to_string(type) + ".png");
    } else if (auto* boom = getChildByName<eng::Armature>("boom")) {
        showPicture(piecePicture(type));
        boom->playByIndex(type - 1, true);
    } else if (special == 1) {
        showPicture("box/box_heng" + std::to_string(type) + ".png");
    } else if (special == 2) {
        showPicture("box/box_shu" + std::to_string(type) + ".png");
    } else {
        showPicture(piecePicture(type));
    }
}

void BaseBox::setSpecial(int newSpecial) {
    if (sprite) sprite->removeAllChildren();
    special = newSpecial;
    // Zero stops here: the mark and the sprite's children are gone, but picture and visibility
    // stay as they were.
    if (special == 0) return;
    if (sugarCoat) {
        showPicture(piecePicture(type));
        sugarCoat = false;
    }
    // Removed before the new look is built, so turning a piece into a bomb twice doesn't stack two
    // armatures.
    removeChildByName("boom");
    switch (special) {
        case 1:
            showPicture("box/box_heng" + std::to_string(type) + ".png");
            // The sprite may have been hidden by an earlier special of 3 or 4.
            if (sprite) sprite->setVisible(true);
            break;
        case 2:
            showPicture("box/box_shu" + std::to_string(type) + ".png");
            if (sprite) sprite->setVisible(true);
            break;
        case 3:
            if (sprite) sprite->setVisible(false);
            // The armature's animations count from 0 and the colours from 1, so type 3 plays index
            // 2.
            if (type >= 1 && type <= 8) {
                if (auto* boom = eng::Armature::create("pigzhadan")) {
                    addChild(boom, kZArmature, "boom");
                    boom->playByIndex(type - 1, true);
                    boom->runAction(
                        StepChain::create()->scaleTo(0.3, 1.5f, 1.5f)->scaleTo(0.2, 0.85f, 1.2f)->scaleTo(0.2, 0.98f, 0.98f));
                }
            }
            break;
        case 4:
            if (sprite) sprite->setVisible(false);
            setLocalZOrder(kZBubble);
            services::playSound("music/game_rainbow_create1.mp3");
            if (auto* data = services::skeletonData("color")) {
                if (auto* ball = eng::SkeletonAnimation::createWithData(data)) {
                    ball->setAnchorPoint({0.5f, 0.0f});
                    ball->setPosition(0, -7);
                    addChild(ball, 0, "qiu");
                    // The first animation plays once; the second is queued behind it and loops.
                    ball->setAnimation(0, "animation", false);
                    ball->addAnimation(0, "animation3", true);
                }
            }
            // The piece gives up its colour here, so code that reads `type` no longer sees the old
            // one.
            type = kColourBombType;
            break;
        default:
            break;
    }
    if (sprite) {
        sprite->runAction(
            StepChain::create()->scaleTo(0.2, 1.3f, 1.3f)->scaleTo(0.2, 0.9f, 1.1f)->scaleTo(0.2, 0.98f, 0.98f));
    }
}

// Only redraws: the `level` field must already hold the new value. Plain pieces are left alone.
void BaseBox::setLevel() {
    if (type >= kBoxType) showPicture("box/box" + std::to_string(type) + std::to_string(level) + ".png");
}

// Pulses whichever node is actually seen: the armature, the ball, or else the sprite. One cycle
// lasts 1.4 s and repeats until the action is stopped or the node goes.
void BaseBox::willBomb() {
    primed = true;
    eng::Node* target = getChildByName("boom");
    if (!target) target = getChildByName("qiu");
    if (!target) target = sprite;
    if (!target) return;
    target->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.2, 1.2f), eng::ScaleTo::create(0.2, 1.05f),
                              eng::ScaleTo::create(0.3, 1.2f), eng::ScaleTo::create(0.2, 1.05f),
                              eng::DelayTime::create(0.5))));
}

// Turns `path` into actions by kind of step: (0, 0) waits, (0, -1) falls a cell, (±1, -1) slides
// diagonally, and others are teleports. Consecutive falls merge into one run, each step's time
// being the last one's times kFallSpeedUp. Three falls become one move of three cells lasting s +
// s*f + s*f*f, with s for kStepSeconds and f for kFallSpeedUp. Returns the summed step times plus
// kMoveTail, or 0 for an empty path.
float BaseBox::move() {
    if (path.empty()) return 0.0f;
    moving = true;
    float stepTime = kStepSeconds;
    float wait = 0.0f;
    eng::Vec2 run;
    float runTime = 0.0f;
    bool runOpen = false;
    float total = 0.0f;
    std::vector<eng::FiniteTimeAction*> steps;
    // Must run before any step of another kind is added, or the cells fallen so far would be
    // played out of order.
    auto closeRun = [&]() {
        if (!runOpen) return;
        steps.push_back(eng::Spawn::create(eng::FadeIn::create(kFallFadeSeconds), eng::ScaleTo::create(kFallFadeSeconds, 1.0f),
                                           eng::MoveBy::create(runTime, run)));
        run = eng::Vec2();
        runTime = 0.0f;
        runOpen = false;
    };
    for (const eng::Vec2& step : path) {
        const float before = stepTime;
        if (step.x == 0 && step.y == 0) {
            // Waits are gathered into one delay ahead of the whole fall, wherever they stand in
            // the path.
            wait += stepTime;
        } else if (step.x == 0 && step.y == -1) {
            run.y -= kCellPoints;
            runTime += stepTime;
            runOpen = true;
            stepTime *= kFallSpeedUp;
        } else {
            if (steps.empty()) steps.reserve(3 * path.size() + 1);  // a teleport step is three actions
            closeRun();
            if ((step.x == -1 || step.x == 1) && step.y == -1) {
                steps.push_back(eng::MoveBy::create(kStepSeconds, eng::Vec2(step.x * kCellPoints, -kCellPoints)));
            } else {
                // A teleport slides down one cell while fading out, jumps unseen, then slides down
                // another while fading in. The jump adds 2 to `step.y` to make up for both slides:
                // for (0, -3) it is -1 cell, and -1 - 1 - 1 = -3.
                steps.push_back(eng::Spawn::create(eng::FadeOut::create(0.06),
                                                   eng::MoveBy::create(0.06, eng::Vec2(0, -kCellPoints))));
                steps.push_back(eng::MoveBy::create(0, eng::Vec2(step.x * kCellPoints, (step.y + 2) * kCellPoints)));
                steps.push_back(eng::Spawn::create(eng::FadeIn::create(0.06),
                                                   eng::MoveBy::create(0.06, eng::Vec2(0, -kCellPoints))));
            }
            // A slide or teleport breaks the acceleration; the next fall starts again at the base
            // step time.
            stepTime = kStepSeconds;
        }
        total += before;
    }
    // The actions hold their own distances by now. Clearing the path keeps a second call from
    // playing the same fall again.
    path.clear();

    StepChain* fall = StepChain::create();
    // A piece with no wait starts at once: a delay of nothing would only cost its making.
    if (wait > 0.0f) fall->wait(wait);
    if (steps.empty() && runOpen) {
        // The usual straight fall is one step of the chain, no tree of actions.
        fall->fallRun(runTime, run, kFallFadeSeconds, kFallEaseRate);
    } else {
        // A path ending in straight falls still has its last run open; without this those cells
        // would be lost.
        closeRun();
        // A fall of one step is eased as it is: a sequence of one step would only pass its time on.
        if (!steps.empty())
            fall->then(eng::EaseOut::create(steps.size() == 1 ? steps.front() : eng::Sequence::create(steps), kFallEaseRate));
    }
    // Landing comes before the bounce, so `moving` is already false while the piece still bobs.
    // The bounce adds up to zero (-8 + 12 - 4) and leaves the piece exactly where the fall ended.
    fall->call([](eng::Node* piece, void*) { static_cast<BaseBox*>(piece)->land(); }, nullptr);
    fall->moveBy(0.1, eng::Vec2(0, -8));
    fall->moveBy(0.15, eng::Vec2(0, 12));
    fall->moveBy(0.15, eng::Vec2(0, -4));
    runAction(fall);
    return total + kMoveTail;
}

// Pieces landing close together share one sound: the first sets the busy flag, and the others
// return early until it is cleared.
void BaseBox::land() {
    moving = false;
    if (services::landingSoundBusy()) return;
    services::setLandingSoundBusy(true);
    services::playSound("music/item_fall.mp3");
    if (eng::Scene* scene = eng::Director::instance().getRunningScene()) {
        // The timer runs on the scene because the piece may be removed before the gap is over,
        // which would leave the flag set and later landings silent.
        scene->runAction(StepChain::create()->wait(kLandingSoundGap)->call(
            [](eng::Node*, void*) { services::setLandingSoundBusy(false); }, nullptr));
    } else {
        services::setLandingSoundBusy(false);
    }
}

// A flash of 0.4 s: up to opacity 150, a short hold and back to 0. A piece that already has its
// clip flashes the same glow again.
void BaseBox::light() {
    auto fade = []() { return StepChain::create()->fadeTo(0.1, 150)->wait(0.2)->fadeTo(0.1, 0); };
    if (glowClip) {
        if (eng::Node* glow = glowClip->getChildByName("guang")) glow->runAction(fade());
        return;
    }
    if (imageName.empty()) return;
    // The stencil shows the piece's own picture, which its sprite usually holds.
    eng::Texture* picture = sprite ? sprite->getTexture() : nullptr;
    if (!picture) {
        eng::Sprite* named = eng::Sprite::create(imageName);
        if (!named) return;
        picture = named->getTexture();
    }
    glowClip = GlowPool::instance().take(picture);
    if (!glowClip) return;
    // Being a child adds a second reference, which marks the clip as taken in the pool for as long
    // as the piece holds it.
    addChild(glowClip);
    glowClip->getChildren().front()->runAction(fade());
}

// A slower, fainter glow of 1.2 s, peaking at 130. It builds its own clip on each call instead of
// using the pool or `glowClip`, and the last step of the fade removes that clip.
void BaseBox::guangxiao() {
    eng::Sprite* stencil = imageName.empty() ? nullptr : eng::Sprite::create(imageName);
    eng::Sprite* glow = glowSprite();
    if (!stencil || !glow) return;
    stencil->setScale(0.9f);
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    if (!clip) return;
    clip->setAlphaThreshold(0.5f);
    addChild(clip);
    clip->addChild(glow, 1);
    glow->runAction(eng::Sequence::create(eng::FadeTo::create(0.3, 130), eng::DelayTime::create(0.6),
                                          eng::FadeTo::create(0.3, 0),
                                          eng::CallFunc::create([clip]() { clip->removeFromParent(); })));
}

void BaseBox::jump() {
    if (!sprite) return;
    sprite->runAction(
        StepChain::create()->scaleTo(0.15, 1.2f, 0.8f)->scaleTo(0.15, 0.9f, 1.1f)->scaleTo(0.1, 0.98f, 0.98f));
}

// Limited to types 0 to 8; others are ignored. The flag is what makes `setType()` keep choosing
// sugar pictures, until `setSpecial()` is given a nonzero special and drops the coat.
void BaseBox::setSugar() {
    if (type < 0 || type > 8) return;
    sugarCoat = true;
    showPicture("box/sugar_" + std::to_string(type) + ".png");
    jump();
}

// Scales the whole node, so an armature or ball grows along with the sprite. It ends at 1.0, the
// node's resting scale, not the sprite's 0.98.
void BaseBox::click() {
    runAction(StepChain::create()->scaleTo(0.1, 1.1f, 1.1f)->scaleTo(0.1, 1.0f, 1.0f));
}

// A full cell centred on the node's position, in its parent's coordinates. The sprite's size and
// scale play no part.
eng::Rect BaseBox::getBoxRect() {
    return eng::Rect(getPositionX() - kHalfCellPoints, getPositionY() - kHalfCellPoints, kCellPoints, kCellPoints);
}
