// The title screen, shown on every start after the first and when the player backs out of the
// home scene: background, logo, the mascot, a pulsing start button into the home scene, a social
// button that logs in or out, and a settings button. It observes the social manager: a login with
// a user id other than the stored one opens the cloud-save link popup 0.5 s later.
//
// Decided here (the login answer is text from the host, so it is taken with care):
// - the text is copied at once; a null text counts as nothing;
// - a login counts only when the text starts with "success" and an id follows; "success" alone,
//   a failure text that merely contains "success", or any other text changes nothing.
// - The back key acts only while the start button takes touches, so after the start button was
//   pressed neither the key nor a second press does anything.
#pragma once

#include <string>

#include "app/Observer.h"
#include "engine/node.h"
#include "engine/widget.h"

namespace eng::ui {
class Button;
}

class StartScene : public eng::Layer, public Observer {
public:
    static constexpr const char* kLoginSuccessPrefix = "success";
    static constexpr int kSettingsTag = 10008;  // PopupTag settings
    static constexpr int kPopupZOrder = 500;
    static constexpr float kLinkPopupDelaySeconds = 0.5f;
    static constexpr const char* kStartButtonName = "start";
    static constexpr const char* kSocialButtonName = "facebook";
    static constexpr const char* kSettingsButtonName = "settings";
    static constexpr const char* kMascotName = "mascot";
    static constexpr const char* kGlowName = "guang111";
    static constexpr const char* kBadgeName = "x200";

    static StartScene* mystartScene;

    static eng::Scene* createScene();

    bool init() override;
    ~StartScene() override;
    const char* kindName() const override { return "StartScene"; }

    void initUi();
    void initSetting();
    void onKeyReleased(int keyCode);
    void OnNotify(int event, const char* text) override;
    void showSuccessLayer();

    eng::ui::Button* getStartButton() const { return startButton; }
    eng::ui::Button* getSocialButton() const { return socialButton; }

    static void resetSharedState();

private:
    void onStartTouched(eng::Widget* sender, eng::TouchEventType type);
    void onSocialTouched(eng::Widget* sender, eng::TouchEventType type);
    void onSettingsTouched(eng::Widget* sender, eng::TouchEventType type);
    void removeSocialDecorations();
    void onLoggedIn(const std::string& userId);
    void onLoggedOut();

    eng::ui::Button* startButton = nullptr;
    eng::ui::Button* socialButton = nullptr;
    bool nativeAdShown = false;  // which of show and hide the back key asks for next
};
