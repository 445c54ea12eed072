// The level-complete popup, added over the board at z-order 100. setData shows the stars and the
// score and records the win: the win streak (above level 50 or in champion mode), the highest
// open level and the star total (the champion stage in champion mode), the daily completed-level
// counter; then the player data is saved and uploaded.
#pragma once

#include "app/BaseLayer.h"

namespace eng {
class Label;
}

class WinLayer : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/win_layer.csb";
    static constexpr int kStreakFromLevel = 50;  // regular levels above this grow the streak

    static WinLayer* create();
    bool init() override;
    const char* kindName() const override { return "WinLayer"; }

    void setData(int stars, int score);

private:
    eng::Node* root = nullptr;
};
