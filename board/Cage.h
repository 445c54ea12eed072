// A cage over a cell's piece, which then cannot move. Always kind 1.
#pragma once

#include <string>

#include "engine/geometry.h"
#include "engine/node.h"

namespace eng {
class Sprite;
}

class Cage : public eng::Node {
public:
    // Null when the picture "box/cage_<kind><level>.png" is missing.
    static Cage* create(int kind, int level);
    bool init() override;
    // Shows the picture of the current kind and level (callers change `level` first).
    void setLevel();
    // The 78-point square around the cage, for taps.
    eng::Rect getBoxRect();
    // The tap shake.
    void click();

    static std::string pictureFor(int kind, int level);

    int level = 0;
    int kind = 0;
    eng::Sprite* sprite = nullptr;
};
