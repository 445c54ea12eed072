/*
 * Maps board cells to points, builds the clipped and scaled node that holds the board, routes
 * touches, and swaps pieces in the cell table. initClip has to run before setClip, which uses its
 * nodes and settles boardScale; getActualPoint depends on that scale, while getPoint ignores it.
 * One listener passes touches to the board's pick handlers, and a second one, tied to girl, claims
 * touches according to dogSleeping, canTouch and bonusTime.
 */
#include "board/BaseBox.h"
#include "board/BoardServices.h"
#include "board/GameKernel.h"
#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/tmx_map.h"
#include "engine/touch_listener.h"

using namespace board;

namespace {
constexpr float kClipAlphaThreshold = 0.5f;
constexpr float kWakeMixSeconds = 0.1f;
}  // namespace

// The extra kCellPoints skips a one-cell border: the centre of column 0 lies one and a half cells
// from the left edge of the centred map.
eng::Vec2 GameKernel::getPoint(int col, int row) {
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    const eng::Size map = tmxMap ? tmxMap->getContentSize() : eng::Size();
    return {col * kCellPoints + kHalfCellPoints + kCellPoints - map.width / 2 + visible.width / 2,
            row * kCellPoints + kHalfCellPoints + kCellPoints - map.height / 2 + visible.height / 2 - kBoardBelowCentre};
}

// Pulls p towards the screen centre: at scale 0.8 a point 100 away ends 80 away, and at scale 1 it
// stays put.
eng::Vec2 GameKernel::getActualPoint(const eng::Vec2& p) {
    const eng::Vec2 centre(visibleSize.width / 2, visibleSize.height / 2);
    return p + (centre - p) * (1.0f - boardScale);
}

void GameKernel::initClip() {
    boardNode = eng::Node::create();
    addChild(boardNode, 0);
    clipNode = eng::ClippingNode::create();
    clipNode->setAlphaThreshold(kClipAlphaThreshold);
    clipNode->setInverted(false);
    boardNode->addChild(clipNode, kZClipNode);
}

void GameKernel::setClip() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    eng::Layer* stencil = eng::Layer::create();
    if (auto* cover = eng::Sprite::create("grade/bai.png")) {
        cover->setPosition(w / 2, h / 2);
        cover->setScale(w / kCellPoints * 2, h / kCellPoints * 2);
        stencil->addChild(cover);
    }
    clipNode->setStencil(stencil);
    if (w < kNarrowScreen) boardScale = w / kDesignWidth;
    if (boardScale < 1.0f) {
        boardNode->setScale(boardScale);
        // Keeps the horizontal middle fixed. If kDesignWidth were 1000 and w 800, the scale is 0.8
        // and x is 0.8 * 200 / 2 = 80, so 400 maps to 400 * 0.8 + 80 = 400.
        boardNode->setPosition(boardScale * (kDesignWidth - w) / 2, (1.0f - boardScale) * kDesignHeight / 2);
    }
    boardPos = boardNode->getPosition();
}

void GameKernel::initListen() {
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(false);
    listener->onBegan = [this](const eng::Touch& t) { return onTouchesBegan(t); };
    listener->onMoved = [this](const eng::Touch& t) { onTouchesMoved(t); };
    listener->onEnded = [this](const eng::Touch& t) { onTouchesEnded(t); };
    // A cancelled touch ends the pick like a lifted finger, so no stale pick can swap later.
    listener->onCancelled = [this](const eng::Touch& t) { onTouchesEnded(t); };
    eng::Director::instance().getEventDispatcher().addListener(listener, this);
}

void GameKernel::addTouchListen() {
    // The character only exists once the display is built; without it there is nothing to claim.
    if (!girl) return;
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onBegan = [this](const eng::Touch&) { return !dogSleeping && canTouch && !bonusTime; };
    listener->onEnded = [](const eng::Touch&) {};
    eng::Director::instance().getEventDispatcher().addListener(listener, girl);
}

void GameKernel::rubbitsleep() {
    services::playSound("music/dog_sniff.mp3");
    if (girl) {
        girl->setMix("sleep", "wake", kWakeMixSeconds);
        girl->addAnimation(0, "wake", false);
        girl->setMix("wake", "idle", kWakeMixSeconds);
        girl->addAnimation(0, "idle", true);
    }
    // Cleared even without girl; the listener from addTouchListen refuses touches while this is
    // set.
    dogSleeping = false;
}

void GameKernel::changeBoxWithBox(BaseBox* a, BaseBox* b) {
    if (!a || !b) return;
    // Coordinates are swapped first, so the table writes below use the new cells: with a at (2, 3)
    // and b at (3, 3), a lands in boxes[3][3]. Neither node moves on screen here.
    std::swap(a->col, b->col);
    std::swap(a->row, b->row);
    boxes[a->col][a->row] = a;
    boxes[b->col][b->row] = b;
}
