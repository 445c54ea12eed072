// The daily reward popup of the hub (tag 10003, z-order 500 on the home layer): one reward per
// claim along a run of seven days, a claim every eight hours (the first one at once), doubled by
// a rewarded video. Boosters are granted and saved here; coins go to the hub's reward queue. The
// run advances by one per claim and starts again after day seven; missed days do not reset it.
//
// A claim is paid once: the stored run and the gap clock reach their file before the grant is
// saved, both before anything is shown, and a second tap, a second or late video answer, or one arriving after a plain claim
// changes nothing. The gap is measured on the wall clock, so a clock set back keeps counting down.
#pragma once

#include "app/BaseLayer.h"

namespace eng {
class Object;
class Timeline;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace eng

class DailyLayer : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/daily_layer.csb";
    static constexpr const char* kNotYetText = "Time is not yet available......";

    static DailyLayer* create();
    bool init() override;
    ~DailyLayer() override;
    const char* kindName() const override { return "DailyLayer"; }

    void initData();
    void initUi();
    void initReward();
    void getReward();
    void updateTime(float dt);
    void videoResult(eng::Object* sender);
    void close();

    int getLadderIndex() const { return ladderIndex; }
    bool isReady() const { return ready; }
    bool isClaimed() const { return claimed; }
    eng::ui::Text* getCountdown() const { return countdown; }

private:
    void tapFree();
    void message(const eng::ui::Button* button, const char* text);
    void grant();

    int maxLevel = 1;
    int ladderIndex = 0;
    bool ready = false;
    int multiplier = 1;
    int elapsed = 0;
    bool claimed = false;
    bool closing = false;
    eng::Node* root = nullptr;
    eng::Node* panel = nullptr;
    eng::ui::Text* countdown = nullptr;
    eng::ui::Button* closeButton = nullptr;
    eng::ui::Button* getButton = nullptr;
    eng::ui::Button* freeButton = nullptr;
    eng::Timeline* timeline = nullptr;
    eng::Node* tipHolder = nullptr;
};
