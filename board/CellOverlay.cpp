/*
 * Shows an overlay's picture as a child sprite; build sets kind and level before init, which needs
 * them for the file name.
 */
#include "board/CellOverlay.h"

#include "engine/sprite.h"

// Prefix "cage_", kind 1, level 2 give "box/cage_12.png".
std::string CellOverlay::picturePath(const char* prefix, int kind, int level) {
    return std::string("box/") + prefix + std::to_string(kind) + std::to_string(level) + ".png";
}

bool CellOverlay::init() {
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    sprite = eng::Sprite::create(picturePath(prefix_, kind, level));
    if (!sprite) return false;
    sprite->setCascadeOpacityEnabled(true);
    addChild(sprite);
    return true;
}

void CellOverlay::setLevel() {
    if (sprite) sprite->setTexture(picturePath(prefix_, kind, level));
}
