/*
 * Holds a picture and a percentage and works out from them which part of the content rectangle is
 * filled. The size follows each picture loaded until setContentSize is called, after which new
 * pictures leave it alone.
 */
#include "engine/ui_loading_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/log.h"
#include "engine/ui_layout_panel.h"

namespace eng::ui {

namespace {
// Lives as long as the program, so getPicturePath can return a reference even without a picture.
const std::string kNone;
}

LoadingBar* LoadingBar::create() { return make<LoadingBar>(); }
LoadingBar* LoadingBar::create(const std::string& path, float percent) { return make<LoadingBar>(path, percent); }

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    applyWidgetDefaults(this);
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool LoadingBar::init(const std::string& path, float percent) {
    if (!init() || !loadTexture(path)) return false;
    setPercent(percent);
    return true;
}

bool LoadingBar::loadTexture(const std::string& path) {
    Texture* texture = TextureCache::instance().find(path);
    if (!texture) {
        log("LoadingBar: picture not found: %s", path.c_str());
        return false;
    }
    texture_ = texture;
    // Goes straight to Node, because this class's own setContentSize would mark the size as
    // explicit and later pictures could no longer change it.
    if (!explicitSize_) Node::setContentSize(texture->getContentSize());
    return true;
}

const std::string& LoadingBar::getPicturePath() const { return texture_ ? texture_->getPath() : kNone; }

void LoadingBar::setPercent(float percent) {
    // NaN is tested first because clamp's comparisons would let it through.
    percent_ = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, kBarMaxPercent);
}

Rect LoadingBar::getFilledRect() const {
    const Size& s = getContentSize();
    float f = percent_ / kBarMaxPercent;
    // At 25 % of a width of 200, Left fills 0 to 50 and Right fills 150 to 200.
    switch (direction_) {
        case BarDirection::Left: return {0, 0, s.width * f, s.height};
        case BarDirection::Right: return {s.width * (1 - f), 0, s.width * f, s.height};
        case BarDirection::Up: return {0, 0, s.width, s.height * f};
        case BarDirection::Down: return {0, s.height * (1 - f), s.width, s.height * f};
    }
    return {};
}

void LoadingBar::setContentSize(const Size& size) {
    explicitSize_ = true;
    Node::setContentSize(size);
}

void LoadingBar::describe(std::string& out) const {
    Widget::describe(out);
    if (texture_) out += " picture=\"" + texture_->getPath() + "\"";
    char buf[32];
    std::snprintf(buf, sizeof buf, " percent=%g", static_cast<double>(percent_));
    out += buf;
}

}  // namespace eng::ui
