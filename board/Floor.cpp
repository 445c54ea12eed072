#include "board/Floor.h"

#include "board/BoardConstants.h"
#include "engine/actions.h"
#include "engine/sprite.h"

std::string Floor::pictureFor(int kind, int level) {
    return "box/floor_" + std::to_string(kind) + std::to_string(level) + ".png";
}

Floor* Floor::create(int newKind, int newLevel) {
    auto* node = new Floor();
    node->kind = newKind;
    node->level = newLevel;
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool Floor::init() {
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    sprite = eng::Sprite::create(pictureFor(kind, level));
    if (!sprite) return false;
    sprite->setCascadeOpacityEnabled(true);
    addChild(sprite);
    return true;
}

void Floor::setLevel() {
    if (sprite) sprite->setTexture(pictureFor(kind, level));
}

