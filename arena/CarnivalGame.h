// The arena's board layer: the kernel with the arena's level files, display and win screen, and
// no fields of its own.
#pragma once

#include "board/GameKernel.h"

class CarnivalGame : public GameKernel {
public:
    static CarnivalGame* create();
    const char* kindName() const override { return "CarnivalGame"; }
    // Only forwards to the kernel.
    bool init() override;
    // The kernel's level reading, from "jiannianhua/map/map%d.tmx" of the arena level.
    void initData() override;
    void initUi() override;
    void showWin() override;
};
