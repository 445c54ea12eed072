// Type-10 box pieces that never match by colour: the egg (kind 1, hatches after its hits) and
// the jelly (kind 2).
#pragma once

#include "board/BaseBox.h"

class NutBox : public BaseBox {
public:
    static constexpr int kEgg = 1;
    static constexpr int kJelly = 2;
    // Null when the egg's picture is missing.
    static NutBox* create(int kind, int col, int row);
    // Shows an egg's picture for its `level` (set by the caller first); jellies are unchanged.
    void setLevel() override;

    bool initNut(int kind, int col, int row);
};
