// TEMPORARY stand-in for the board layer, so that the level scene can build one before the board
// itself lands: the class, its virtual operations and a few of its fields at their defaults, and
// an init that loads nothing. The board's own GameKernel replaces this file.
#pragma once

#include "engine/geometry.h"
#include "engine/node.h"

class GameKernel : public eng::Layer {
public:
    static constexpr int kMaxCols = 9;
    static constexpr int kMaxRows = 11;

    static GameKernel* create();

    bool init() override;
    virtual void initData() {}
    virtual void initUi() {}
    virtual void showWin() {}
    const char* kindName() const override { return "GameKernel"; }

    int matchStatus[kMaxCols][kMaxRows];
    int holeMap[kMaxCols][kMaxRows] = {};
    eng::Vec2 touchStart;
    bool canTouch = false;
    bool isPicked = false;
    int rows = 0;
    int cols = 0;
};
