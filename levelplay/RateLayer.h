// The rating prompt, added to the running scene at z-order 100 at the end of some won levels.
// Any button plays the closing frames and, at their end, shows the win popup with the stored
// stars and score on the level scene; the rating button also opens the store's rating page.
#pragma once

#include "app/BaseLayer.h"

namespace eng {
class Timeline;
}

class RateLayer : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/rate_layer.csb";
    static constexpr int kCloseFrom = 55;
    static constexpr int kCloseTo = 75;
    static constexpr int kWinZOrder = 100;

    static RateLayer* create();
    bool init() override;
    const char* kindName() const override { return "RateLayer"; }

    // Only stores the values for the win popup.
    void setScore(int stars, int score);
    int getStars() const { return stars; }
    int getScore() const { return score; }

private:
    void close(bool rate);

    eng::Timeline* timeline = nullptr;
    bool closing = false;
    int stars = 0;
    int score = 0;
};
