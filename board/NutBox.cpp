/*
 * Builds a board piece that is either an egg or a jelly, chosen by kind, and plays the egg's
 * reaction to a new level. create runs initNut, which sets the starting state and hangs the
 * picture under the box. setLevel only reads the level, so the caller must change it first.
 */
#include "board/NutBox.h"

#include "board/BoardConstants.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/random.h"
#include "engine/sprite.h"

using namespace board;

NutBox* NutBox::create(int kind, int col, int row) {
    auto* box = new NutBox();
    // A failed init deletes the box and gives null, so callers have to test the result.
    if (!box->initNut(kind, col, row)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool NutBox::initNut(int newKind, int newCol, int newRow) {
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    type = kBoxType;
    special = 0;
    level = 3;
    kind = newKind;
    col = newCol;
    row = newRow;
    if (kind == kEgg) {
        sprite = eng::Sprite::create("box/dan1.png");
        if (!sprite) return false;
        imageName = "box/dan1.png";
        sprite->setPosition(0, -41);
    } else if (kind == kJelly) {
        sprite = eng::Sprite::create();
        imageName = "box/jelly_1.png";
        sprite->setPosition(0, 0);
        // Without the armature the jelly keeps its empty sprite and the init still succeeds.
        if (auto* jelly = eng::Armature::create("jelly")) {
            jelly->setPosition(-3, -12);
            sprite->addChild(jelly, kZArmature);
            // Jellies start out of step so they do not wobble together.
            const double delay = kJellyStaggerSeconds * eng::Random::below(kJellyStaggerSteps);
            jelly->runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                                   eng::CallFunc::create([jelly]() { jelly->playByIndex(0, true); })));
        }
    } else {
        // Another kind is a valid box without a sprite, which is why setLevel tests for one.
        return true;
    }
    sprite->setAnchorPoint({0.5f, 0.0f});
    sprite->setCascadeOpacityEnabled(true);
    addChild(sprite);
    return true;
}

void NutBox::setLevel() {
    if (type < kBoxType || level < 0 || kind != kEgg || !sprite) return;
    // Level 3 shows dan1 and level 0 shows dan4.
    showPicture("box/dan" + std::to_string(4 - level) + ".png");
    sprite->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::RotateTo::create(0.12, -4), eng::ScaleTo::create(0.12, 1.06f)),
        eng::RotateTo::create(0.12, 5), eng::RotateTo::create(0.12, -4), eng::RotateTo::create(0.12, 5),
        eng::RotateTo::create(0.12, -4),
        eng::Spawn::create(eng::RotateTo::create(0.12, 0), eng::ScaleTo::create(0.1, 1.0f))));
    // The shake above ends by itself; the endless spark, fade and pulse start only at level 0.
    if (level != 0) return;
    if (auto* spark = eng::Sprite::create("box/box_zha.png")) {
        spark->setPosition(33, 39);
        sprite->addChild(spark, 100);
        spark->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::FadeTo::create(0.5, 100), eng::FadeTo::create(0.5, 230))));
    }
    sprite->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::FadeTo::create(0.5, 220), eng::FadeTo::create(0.5, 255))));
    sprite->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.5, 1.05f), eng::ScaleTo::create(0.5, 1.0f))));
}
