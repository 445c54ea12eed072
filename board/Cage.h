// A cage over a cell's piece, which then cannot move. Always kind 1.
#pragma once

#include <string>

#include "board/CellOverlay.h"
#include "engine/geometry.h"

class Cage : public CellOverlay {
public:
    Cage() : CellOverlay("cage_") {}
    // Null when the picture "box/cage_<kind><level>.png" is missing.
    static Cage* create(int kind, int level);
    // The 78-point square around the cage, for taps.
    eng::Rect getBoxRect();
    // The tap shake.
    void click();

    static std::string pictureFor(int kind, int level) { return picturePath("cage_", kind, level); }
};
