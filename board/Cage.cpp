#include "board/Cage.h"

#include "board/BoardConstants.h"
#include "engine/actions.h"
#include "engine/sprite.h"

std::string Cage::pictureFor(int kind, int level) {
    return "box/cage_" + std::to_string(kind) + std::to_string(level) + ".png";
}

Cage* Cage::create(int, int newLevel) {
    auto* node = new Cage();
    node->kind = 1;  // one cage family; the code's tens digit is ignored
    node->level = newLevel;
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool Cage::init() {
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    sprite = eng::Sprite::create(pictureFor(kind, level));
    if (!sprite) return false;
    sprite->setCascadeOpacityEnabled(true);
    addChild(sprite);
    return true;
}

void Cage::setLevel() {
    if (sprite) sprite->setTexture(pictureFor(kind, level));
}

eng::Rect Cage::getBoxRect() {
    return eng::Rect(getPositionX() - board::kHalfCellPoints, getPositionY() - board::kHalfCellPoints, board::kCellPoints,
                     board::kCellPoints);
}

void Cage::click() {
    runAction(eng::Sequence::create(eng::RotateTo::create(0.1, 10), eng::RotateTo::create(0.1, -12),
                                    eng::RotateTo::create(0.1, 0)));
}

