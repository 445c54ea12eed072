// A layer filled with one colour: the colour and opacity are the node's own (so fades act on
// it), the size is the window's unless given, and like every layer its position places its
// bottom-left corner.
#pragma once

#include "engine/geometry.h"
#include "engine/node.h"

namespace eng {

class ColorLayer : public Layer {
public:
    // Transparent black over the whole window.
    static ColorLayer* create();
    static ColorLayer* create(const Color4B& color);
    static ColorLayer* create(const Color4B& color, float width, float height);

    bool init() override;
    bool init(const Color4B& color);
    bool init(const Color4B& color, float width, float height);

    // The colour with the opacity as alpha.
    Color4B getColor4B() const;

    const char* kindName() const override { return "ColorLayer"; }
    void describe(std::string& out) const override;
};

}  // namespace eng
