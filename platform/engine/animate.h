// The frame animation: a sprite shows a list of pictures, one after another, each for the same
// delay. Built on IntervalAction, so it composes with sequences, repeats and easings.
//
// Frame i shows from i * delay until (i + 1) * delay. When the animation ends (or is stopped
// early) and restoreOriginalFrame is set, the sprite gets back the picture it had when the
// animation started (an empty sprite gets the first frame); for the usual sprite created from
// the first frame that is the first frame.
#pragma once

#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/texture.h"

namespace eng {

class Sprite;

class Animate : public IntervalAction {
public:
    // Null, with a log line naming the first missing picture, when a frame does not exist, the
    // list is empty or the delay is not positive.
    static Animate* create(const std::vector<std::string>& framePaths, double delayPerFrame,
                           bool restoreOriginalFrame = true);
    bool init(const std::vector<std::string>& framePaths, double delayPerFrame, bool restoreOriginalFrame);

    void startWithTarget(Node* target) override;
    void update(double t) override;
    void stop() override;

    std::size_t getFrameCount() const { return frames_.size(); }
    double getDelayPerFrame() const { return delay_; }
    // The frame shown last, -1 before the first update.
    int getCurrentFrameIndex() const { return current_; }

    Animate() = default;

private:
    Sprite* sprite() const;
    Texture* restoreTexture() const;

    std::vector<RefPtr<Texture>> frames_;
    double delay_ = 0.0;
    bool restore_ = true;
    RefPtr<Texture> original_;
    int current_ = -1;
    bool finished_ = false;
};

}  // namespace eng
