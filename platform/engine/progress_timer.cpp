/*
 * Wraps a sprite in a node that takes the sprite's size and keeps a clamped percentage for
 * describe() to print; only creation insists on a sprite, setSprite() also takes null.
 */
#include "engine/progress_timer.h"

#include <algorithm>
#include <cstdio>

#include "engine/log.h"

namespace eng {

namespace {
constexpr float kFullPercent = 100.0f;
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return make<ProgressTimer>(sprite); }

bool ProgressTimer::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool ProgressTimer::init(Sprite* sprite) {
    if (!sprite) {
        log("ProgressTimer: no sprite given");
        return false;
    }
    if (!init()) return false;
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    // The size is read once, here; without a sprite it falls back to a default Size.
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percent) { percent_ = std::clamp(percent, 0.0f, kFullPercent); }

void ProgressTimer::describe(std::string& out) const {
    char buf[64];
    // The longest result, " radial percent=100.0", is 21 characters, well inside the buffer.
    std::snprintf(buf, sizeof buf, " %s percent=%.1f", type_ == Type::BAR ? "bar" : "radial",
                  static_cast<double>(percent_));
    out += buf;
    if (sprite_ && !sprite_->getPicturePath().empty()) out += " picture=\"" + sprite_->getPicturePath() + "\"";
}

}  // namespace eng
