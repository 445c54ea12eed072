/*
 * Loads a list of pictures as textures and swaps them on a sprite as the action's progress runs
 * from 0 to 1. init sets the duration from the frame count; startWithTarget clears the progress
 * and remembers the sprite's picture, which update (at the end) or stop (when cut short) can put
 * back. The last index set and the finished flag tell them what is already done.
 */
#include "engine/animate.h"

#include <cmath>

#include "engine/log.h"
#include "engine/sprite.h"

namespace eng {

Animate* Animate::create(const std::vector<std::string>& framePaths, double delayPerFrame,
                         bool restoreOriginalFrame) {
    return make<Animate>(framePaths, delayPerFrame, restoreOriginalFrame);
}

bool Animate::init(const std::vector<std::string>& framePaths, double delayPerFrame, bool restoreOriginalFrame) {
    // The negated comparison also refuses a NaN delay.
    if (framePaths.empty() || !(delayPerFrame > 0)) {
        log("Animate: %zu frames at %g s each refused", framePaths.size(), delayPerFrame);
        return false;
    }
    for (const std::string& path : framePaths) {
        Texture* texture = TextureCache::instance().find(path);
        if (!texture) {
            log("Animate: picture not found: %s", path.c_str());
            return false;
        }
        frames_.emplace_back(texture);
    }
    delay_ = delayPerFrame;
    restore_ = restoreOriginalFrame;
    return initWithDuration(delay_ * static_cast<double>(frames_.size()));
}

Sprite* Animate::sprite() const { return dynamic_cast<Sprite*>(target_); }

// The first frame exists because init refuses an empty list.
Texture* Animate::restoreTexture() const { return original_ ? original_.get() : frames_.front().get(); }

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    current_ = -1;
    finished_ = false;
    Sprite* s = sprite();
    if (!s && target) log("Animate: the target is not a sprite; nothing is animated");
    original_ = s ? s->getTexture() : nullptr;
}

void Animate::update(double t) {
    Sprite* s = sprite();
    if (!s || finished_) return;
    if (t >= 1.0) {
        // A repeat starts the animation again without stopping it, so the end restores here.
        finished_ = true;
        current_ = static_cast<int>(frames_.size()) - 1;
        s->setTexture(restore_ ? restoreTexture() : frames_.back().get());
        return;
    }
    // With 4 frames, t = 0.5 gives position 2 and so frame 2; the epsilon keeps a product that
    // rounds just below a whole number from showing the previous frame.
    double position = t * static_cast<double>(frames_.size()) + kTimeEpsilon;
    int index = std::min(static_cast<int>(std::floor(position)), static_cast<int>(frames_.size()) - 1);
    if (index < 0) index = 0;
    if (index == current_) return;
    current_ = index;
    s->setTexture(frames_[static_cast<std::size_t>(index)].get());
}

void Animate::stop() {
    Sprite* s = sprite();
    // Before the first update there is nothing to undo, and after the end update has already set
    // the final picture.
    if (s && restore_ && !finished_ && current_ >= 0) s->setTexture(restoreTexture());
    original_ = nullptr;
    IntervalAction::stop();
}

}  // namespace eng
