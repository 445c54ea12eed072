/*
 * Builds a layer whose colour lives in the node's own colour and opacity. Each shorter init fills
 * in one default and passes on to the next, ending in the one that takes colour and size.
 */
#include "engine/color_layer.h"

#include "engine/director.h"
#include "engine/log.h"

namespace eng {

namespace {
constexpr Color4B kTransparentBlack{0, 0, 0, 0};
}

ColorLayer* ColorLayer::create() { return make<ColorLayer>(); }
ColorLayer* ColorLayer::create(const Color4B& color) { return make<ColorLayer>(color); }
ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    return make<ColorLayer>(color, width, height);
}

bool ColorLayer::init() { return init(kTransparentBlack); }

bool ColorLayer::init(const Color4B& color) {
    // The window size is read once here; a later change of frame or design size does not resize
    // the layer.
    Size win = Director::instance().getWinSize();
    return init(color, win.width, win.height);
}

bool ColorLayer::init(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    if (width < 0 || height < 0) {
        log("ColorLayer: negative size %.0fx%.0f taken as 0", width, height);
        // Each side is corrected alone: -5 by 20 becomes 0 by 20, and init still succeeds.
        width = width < 0 ? 0 : width;
        height = height < 0 ? 0 : height;
    }
    setContentSize({width, height});
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

Color4B ColorLayer::getColor4B() const {
    const Color3B& c = getColor();
    // Alpha is the current opacity, so it can differ from the colour given at creation.
    return {c.r, c.g, c.b, getOpacity()};
}

void ColorLayer::describe(std::string& out) const {
    const Color3B& c = getColor();
    out += " color=(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

}  // namespace eng
