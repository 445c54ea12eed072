// The win-streak popup: a vertical track of the streak's three stages with a bar, an arrow and a
// medal. It shows the stage last shown and, when the streak has risen since, animates the rise
// once and stores the new stage as shown ("liansheng_now_level").
//
// Decided here: a streak of 2 or more whose rise was never shown (stage shown 0, the visit after
// the first win skipped) starts at stage 1 and shows the rise from there.
#pragma once

#include <string>

#include "app/BaseLayer.h"

namespace eng {
class SkeletonAnimation;
class Timeline;
namespace ui {
class LoadingBar;
}
}  // namespace eng

class LianShengLyaer : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/LiansLayer.csb";
    static constexpr const char* kMedalName = "streak_medal";
    static constexpr const char* kMedalSkeleton = "jiangpai";

    // The medal skeleton's animation of a streak stage (1 to 3).
    static std::string medalLook(int stage) { return "animation" + std::to_string(4 - stage); }

    static LianShengLyaer* create();
    bool init() override;
    const char* kindName() const override { return "LianShengLyaer"; }

    void initUi();
    void showone();
    void updata(float dt);
    void close();

    int getBarPercent() const { return barPercent; }
    eng::SkeletonAnimation* getMedal() const { return medal; }

private:
    eng::Node* slot(int stage) const;
    eng::Node* label(int stage) const;
    void showStage(int k);
    void showRise(int k, int s);

    eng::Node* root = nullptr;
    eng::Timeline* timeline = nullptr;
    eng::Node* bg = nullptr;
    eng::ui::LoadingBar* bar = nullptr;
    eng::Node* arrow = nullptr;
    eng::Node* frame = nullptr;
    eng::SkeletonAnimation* medal = nullptr;
    int streak = 0;
    int shownStage = 0;
    int stagePercent[3] = {0, 50, 100};
    int stageArrowOffset[3] = {0, 190, 380};
    int barPercent = 0;
    int barTarget = 0;
    float arrowBaseY = 0;
};
