// Type-9 pieces that never match by colour: the sugar box (kind 1, sways) and the popcorn box
// (kind 2, sits on the cell's floor).
#pragma once

#include "board/BaseBox.h"

class SugarBox : public BaseBox {
public:
    static constexpr int kSugarBox = 1;
    static constexpr int kPopcornBox = 2;
    static SugarBox* create(int kind, int col, int row);

    bool initSugar(int kind, int col, int row);
};
