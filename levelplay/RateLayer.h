// The rating prompt, added to the running scene at z-order 100 in place of the win popup at the
// end of some won levels. Each of its three buttons plays the closing frames and, at their end,
// shows the win popup with the stored stars and score on the level scene, which records the win
// then; "Button_1" also opens the store's rating page and keeps the prompt away for good,
// "Button_2" switches all three buttons off first, "Button_3" only closes.
#pragma once

#include "app/BaseLayer.h"

namespace eng {
class Timeline;
namespace ui {
class Button;
}
}  // namespace eng

class RateLayer : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/rate_layer.csb";

    static RateLayer* create();
    bool init() override;
    const char* kindName() const override { return "RateLayer"; }

    // Only stores the values for the win popup.
    void setScore(int stars, int score);
    int getStars() const { return stars; }
    int getScore() const { return score; }

private:
    void close();

    eng::Timeline* timeline = nullptr;
    eng::ui::Button* buttons[3] = {};
    bool closing = false;
    int stars = 0;
    int score = 0;
};
