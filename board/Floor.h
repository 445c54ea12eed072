// A tile under a cell, lowered by clears on its own cell.
#pragma once

#include <string>

#include "board/CellOverlay.h"

class Floor : public CellOverlay {
public:
    Floor() : CellOverlay("floor_") {}
    // Null when the picture "box/floor_<kind><level>.png" is missing.
    static Floor* create(int kind, int level);

    static std::string pictureFor(int kind, int level) { return picturePath("floor_", kind, level); }
};
