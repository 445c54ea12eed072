// A bubble over a cell's piece, which then cannot be picked, swapped or matched.
#pragma once

#include <string>

#include "board/CellOverlay.h"

class PaoPao : public CellOverlay {
public:
    PaoPao() : CellOverlay("paopao_") {}
    // Null when the picture "box/paopao_<kind><level>.png" is missing.
    static PaoPao* create(int kind, int level);

    static std::string pictureFor(int kind, int level) { return picturePath("paopao_", kind, level); }
};
