// A bubble over a cell's piece, which then cannot be picked, swapped or matched.
#pragma once

#include <string>

#include "engine/geometry.h"
#include "engine/node.h"

namespace eng {
class Sprite;
}

class PaoPao : public eng::Node {
public:
    // Null when the picture "box/paopao_<kind><level>.png" is missing.
    static PaoPao* create(int kind, int level);
    bool init() override;
    // Shows the picture of the current kind and level (callers change `level` first).
    void setLevel();

    static std::string pictureFor(int kind, int level);

    int level = 0;
    int kind = 0;
    eng::Sprite* sprite = nullptr;
};
