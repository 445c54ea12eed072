// TEMPORARY stand-in for the arena board layer until the board lands with its own: a GameKernel
// whose initialisation only forwards to the kernel's.
#pragma once

#include "board/GameKernel.h"

class CarnivalGame : public GameKernel {
public:
    static CarnivalGame* create();
    bool init() override { return GameKernel::init(); }
    const char* kindName() const override { return "CarnivalGame"; }
};
