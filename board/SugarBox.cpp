#include "board/SugarBox.h"

#include "board/BoardConstants.h"
#include "engine/actions.h"
#include "engine/sprite.h"

using namespace board;

namespace {
constexpr float kSugarRestAngle = -3.63f;  // degrees; the box leans a little at rest
}

SugarBox* SugarBox::create(int kind, int col, int row) {
    auto* box = new SugarBox();
    if (!box->initSugar(kind, col, row)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool SugarBox::initSugar(int newKind, int newCol, int newRow) {
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    type = kSugarType;
    special = 0;
    level = 1;
    kind = newKind;
    col = newCol;
    row = newRow;
    if (kind == kSugarBox) {
        sprite = eng::Sprite::create("box/sugar_box.png");
        if (!sprite) return false;
        imageName = "box/sugar_box.png";
        sprite->setRotation(kSugarRestAngle);
        auto sway = [](double seconds, float angle, float sx, float sy) {
            return eng::Spawn::create(eng::RotateTo::create(seconds, angle), eng::ScaleTo::create(seconds, sx, sy));
        };
        sprite->runAction(eng::RepeatForever::create(eng::Sequence::create(
            sway(2.0 / 3.0, 3.89f, 0.89f, 0.85f), sway(0.5, kSugarRestAngle, 1.0f, 1.0f),
            sway(0.5, 4.12f, 0.87f, 0.84f), sway(2.0 / 3.0, kSugarRestAngle, 1.0f, 1.0f))));
    } else if (kind == kPopcornBox) {
        sprite = eng::Sprite::create("box/popcorn.png");
        if (!sprite) return false;
        imageName = "box/popcorn.png";
        sprite->setAnchorPoint({0.5f, 0.0f});
        sprite->setPosition(0, -39);
    } else {
        return true;
    }
    sprite->setCascadeOpacityEnabled(true);
    addChild(sprite);
    return true;
}
