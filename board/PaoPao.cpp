#include "board/PaoPao.h"

#include "board/BoardConstants.h"
#include "engine/actions.h"
#include "engine/sprite.h"

std::string PaoPao::pictureFor(int kind, int level) {
    return "box/paopao_" + std::to_string(kind) + std::to_string(level) + ".png";
}

PaoPao* PaoPao::create(int newKind, int newLevel) {
    auto* node = new PaoPao();
    node->kind = newKind;
    node->level = newLevel;
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool PaoPao::init() {
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    sprite = eng::Sprite::create(pictureFor(kind, level));
    if (!sprite) return false;
    sprite->setCascadeOpacityEnabled(true);
    addChild(sprite);
    return true;
}

void PaoPao::setLevel() {
    if (sprite) sprite->setTexture(pictureFor(kind, level));
}

