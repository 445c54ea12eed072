// The cloud-save link popup, opened by the title after a login with a new user id: a black layer
// that swallows every touch, registered with the social manager, which asks the host for the
// cloud copy of the save and waits for it with an animation. The copy arrives as a social answer
// (10086, or 10087 when the first-login reward is due) and is merged into the player data
// (social/CloudSave.h); only then is the close button shown.
//
// Decided here:
// - without an answer the close button is shown after kAnswerTimeoutSeconds, so the title is
//   never left under a popup that cannot be closed; a late answer still merges;
// - the first-login reward is paid once per installation ("FacebookFirstLogin"), whatever the
//   merge did, and its coins are added without overflowing.
#pragma once

#include <cstdint>

#include "app/Observer.h"
#include "engine/color_layer.h"

namespace eng {
class SkeletonAnimation;
namespace ui {
class Button;
}
}  // namespace eng

class FBLoginLink : public eng::ColorLayer, public Observer {
public:
    static constexpr const char* kLayout = "csb/facebook_link.csb";
    static constexpr const char* kSkeletonKey = "facebooklink";
    static constexpr const char* kWaitingAnimation = "1_jiantou";
    static constexpr const char* kDoneAnimation = "2_gou";
    static constexpr const char* kCloseButtonName = "Button_1";
    static constexpr const char* kSkeletonName = "facebooklink";
    static constexpr uint8_t kBackdropAlpha = 160;
    static constexpr int kLayoutZOrder = 20;
    static constexpr float kLayoutRaise = 50.0f;  // points above the window centre
    static constexpr int kSkeletonZOrder = 3;
    static constexpr float kSkeletonY = 100.0f;
    static constexpr float kAnswerTimeoutSeconds = 15.0f;
    static constexpr int kFirstLoginCoins = 200;
    static constexpr const char* kRewardLog = "get 200 coin!";

    static FBLoginLink* create();
    bool init() override;
    ~FBLoginLink() override;
    const char* kindName() const override { return "FBLoginLink"; }

    void initUi();
    void OnNotify(int event, const char* text) override;
    void synchronizeData(const char* text);
    void reward();

    eng::SkeletonAnimation* getSkeleton() const { return skeleton; }
    eng::ui::Button* getCloseButton() const { return closeButton; }

private:
    void showCloseButton();

    eng::SkeletonAnimation* skeleton = nullptr;
    eng::ui::Button* closeButton = nullptr;
};
