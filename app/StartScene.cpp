/*
 * Builds the title screen and turns touches, the back key and login news into changes on it.
 * createScene wraps the layer in a scene; init clears the other screens' shared pointers, signs up
 * with the social manager and then lays out the buttons. Login and logout meet in OnNotify: the
 * manager's answer arrives there, and a logout tapped here calls it directly, so both restyle the
 * social button from one place. Either main button may be null when its creation fails, so the
 * login handlers and the back key check first.
 */
#include "app/StartScene.h"

#include <optional>

#include "app/AudioUtils.h"
#include "app/GameScene.h"
#include "app/JumpScene.h"
#include "app/MyUtils.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/keyboard_listener.h"
#include "engine/log.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "hub/LevelScene.h"
#include "hub/SetLayer.h"
#include "social/FBLoginLink.h"
#include "social/FacebookMgr.h"

StartScene* StartScene::mystartScene = nullptr;

namespace {

constexpr float kDesignWidth = 720.0f;
constexpr const char* kBackground = "home.png";
constexpr const char* kLogo = "logo.png";
constexpr const char* kStartPicture = "anniu.png";
constexpr const char* kSocialPicture = "facebook/facebookbtn.png";
constexpr const char* kLogoutPicture = "facebook/logout.png";
constexpr const char* kGlowPicture = "facebook/guang111.png";
constexpr const char* kBadgePicture = "facebook/x200.png";
constexpr const char* kSettingsPicture = "level/mainsetting.png";
constexpr const char* kMascotKey = "anipig";
constexpr float kStartButtonY = 200.0f;
constexpr float kSocialButtonY = 350.0f;
constexpr eng::Vec2 kSettingsPosition{80, 75};
constexpr int kStartZOrder = 2;
constexpr int kSocialZOrder = 1;
constexpr int kSettingsZOrder = 99;
constexpr eng::Vec2 kMascotOffset{-100, -150};  // from the screen centre
constexpr float kMascotScale = 1.5f;
constexpr float kMascotMixSeconds = 0.1f;
constexpr float kMascotShowSeconds = 0.2f;
constexpr float kGlowTurnSeconds = 4.0f;

eng::Size visibleSize() { return eng::Director::instance().getVisibleSize(); }

eng::FiniteTimeAction* scaleTo(double seconds, float sx, float sy) { return eng::ScaleTo::create(seconds, sx, sy); }

// The start button's endless pulse.
eng::Action* startPulse() {
    return eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.6, 0.92f), eng::ScaleTo::create(0.6, 0.88f)));
}

// The social button's wobble while it advertises the login.
eng::Action* socialWobble() {
    // Width and height move in opposite directions, and the swing dies down from 5% to 2% to none.
    // Five legs of 0.3 s plus the 1 s rest make a 2.5 s cycle.
    return eng::RepeatForever::create(eng::Sequence::create(scaleTo(0.3, 1.05f, 0.95f), scaleTo(0.3, 0.95f, 1.05f),
                                                            scaleTo(0.3, 1.02f, 0.98f), scaleTo(0.3, 0.98f, 1.02f),
                                                            scaleTo(0.3, 1.0f, 1.0f), eng::DelayTime::create(1.0)));
}

// After a logout: the social button asks for a new login.
eng::Action* loggedOutPulse() {
    return eng::RepeatForever::create(eng::Sequence::create(eng::ScaleTo::create(0.2, 1.1f), eng::ScaleTo::create(0.2, 1.0f),
                                                            eng::ScaleTo::create(0.2, 1.1f), eng::ScaleTo::create(0.2, 1.0f)));
}

// After a login: the logout button nods now and then.
eng::Action* loggedInNod() {
    // The 1.5 s wait comes first, so the new picture rests before it moves; two nods follow, and
    // the cycle lasts 2.6 s.
    return eng::RepeatForever::create(eng::Sequence::create(eng::DelayTime::create(1.5), eng::ScaleTo::create(0.2, 1.05f),
                                                            eng::ScaleTo::create(0.3, 1.0f), eng::ScaleTo::create(0.3, 1.05f),
                                                            eng::ScaleTo::create(0.3, 1.0f)));
}

// The user id of a successful login answer, or nothing.
std::optional<std::string> loginUserId(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string prefix = StartScene::kLoginSuccessPrefix;
    // The compare starts at 0, so the prefix must open the text; a text shorter than the prefix
    // just fails to match. The size check refuses a missing id: "success42" gives "42", while
    // "success" and "login success" give nothing.
    if (text->compare(0, prefix.size(), prefix) != 0 || text->size() == prefix.size()) return std::nullopt;
    return text->substr(prefix.size());
}

// Runs while the program's static objects are set up, so the hook is added once per process and
// not once per title screen.
[[maybe_unused]] const bool g_resetRegistered = [] {
    eng::Director::instance().addResetHook(&StartScene::resetSharedState);
    return true;
}();

}  // namespace

void StartScene::resetSharedState() { mystartScene = nullptr; }

eng::Scene* StartScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (StartScene* layer = eng::make<StartScene>()) scene->addChild(layer);
    return scene;
}

bool StartScene::init() {
    if (!eng::Layer::init()) return false;
    // A home-scene pointer that is still set means the player came from there, so the entry
    // transition runs. It has to be tested before the next line clears it.
    if (LevelScene::myLevelScene) JumpScene::enterUi(this);
    LevelScene::myLevelScene = nullptr;
    GameScene::myGameScene = nullptr;
    mystartScene = this;
    nativeAdShown = false;
    AudioUtils::StartHomeMusic();
    // Paired with DelObserver in the destructor; without that the manager would be left with a
    // pointer to a deleted layer.
    FacebookMgr::GetInstance()->AddObserver(this);
    initUi();
    initSetting();

    eng::KeyboardListener* keys = eng::KeyboardListener::create();
    keys->onKeyReleased = [this](int keyCode) { onKeyReleased(keyCode); };
    eng::Director::instance().getEventDispatcher().addListener(keys, this);
    return true;
}

StartScene::~StartScene() {
    FacebookMgr::GetInstance()->DelObserver(this);
    // A newer title screen may already have put itself here; the older one must not wipe that
    // pointer when it is destroyed later.
    if (mystartScene == this) mystartScene = nullptr;
}

void StartScene::initUi() {
    eng::Size visible = visibleSize();
    float w = visible.width, h = visible.height;
    eng::Sprite* background = eng::Sprite::create(kBackground);
    if (background) {
        background->setPosition(w / 2, h / 2);
        addChild(background);
    }
    eng::Sprite* logo = eng::Sprite::create(kLogo);
    if (logo) {
        eng::Size size = logo->getContentSize();
        logo->setPosition(size.width / 2, h - size.height / 2);
        addChild(logo);
    }
    // One picture is scaled per case: at a width of 960 the background grows by 1.33, at 540 the
    // logo shrinks to 0.75. At exactly 720 the logo's factor is 1.
    if (w > kDesignWidth) {
        if (background) background->setScale(w / kDesignWidth);
    } else if (logo) {
        logo->setScale(w / kDesignWidth);
    }

    if (eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData(kMascotKey)) {
        eng::SkeletonAnimation* mascot = eng::SkeletonAnimation::createWithData(data);
        mascot->setName(kMascotName);
        mascot->setPosition(w / 2 + kMascotOffset.x, h / 2 + kMascotOffset.y);
        mascot->setScale(kMascotScale);
        // Hidden for the first 0.2 s, until the Show action below. "star_ready" plays once, then
        // the queued "star" loops, with a 0.1 s blend between them.
        mascot->setVisible(false);
        mascot->setMix("star_ready", "star", kMascotMixSeconds);
        mascot->setAnimation(0, "star_ready", false);
        mascot->addAnimation(0, "star", true);
        addChild(mascot);
        mascot->runAction(eng::Sequence::create(eng::DelayTime::create(kMascotShowSeconds), eng::Show::create()));
    }

    startButton = eng::ui::Button::create(kStartPicture, kStartPicture);
    if (startButton) {
        startButton->setName(kStartButtonName);
        startButton->setPosition(w / 2, kStartButtonY);
        addChild(startButton, kStartZOrder);
        startButton->runAction(startPulse());
        startButton->addTouchEventListener(
            [this](eng::Widget* sender, eng::TouchEventType type) { onStartTouched(sender, type); });
    }

    socialButton = eng::ui::Button::create(kSocialPicture, kSocialPicture);
    if (!socialButton) return;
    socialButton->setName(kSocialButtonName);
    socialButton->setPosition(w / 2, kSocialButtonY);
    addChild(socialButton, kSocialZOrder);
    socialButton->addTouchEventListener(
        [this](eng::Widget* sender, eng::TouchEventType type) { onSocialTouched(sender, type); });
    eng::Size size = socialButton->getContentSize();
    if (eng::Sprite* glow = eng::Sprite::create(kGlowPicture)) {
        // Glow and badge are children of the button, placed from its own size rather than the
        // screen's, so they move and scale along with it.
        glow->setPosition(size.width, size.height / 2);
        socialButton->addChild(glow, 0, kGlowName);
        glow->runAction(eng::RepeatForever::create(eng::RotateBy::create(kGlowTurnSeconds, 360.0f)));
    }
    if (eng::Sprite* badge = eng::Sprite::create(kBadgePicture)) {
        badge->setPosition(size.width, size.height / 2);
        socialButton->addChild(badge, 0, kBadgeName);
    }
    socialButton->runAction(socialWobble());

    // The button was built in its logged-out look and is corrected here. Logged in: no
    // decorations, no wobble, logout picture. Logged out with the first-login reward used up: the
    // decorations go but the wobble stays.
    if (FacebookMgr::GetInstance()->IsLogin()) {
        removeSocialDecorations();
        socialButton->stopAllActions();
        socialButton->loadTextures(kLogoutPicture, kLogoutPicture);
    } else if (!settings::get(settings::kFacebookFirstLogin)) {
        // The glow and badge advertise the first-login reward, which is gone.
        removeSocialDecorations();
    }
}

void StartScene::initSetting() {
    eng::ui::Button* settingsButton = eng::ui::Button::create(kSettingsPicture, kSettingsPicture);
    if (!settingsButton) return;
    settingsButton->setName(kSettingsButtonName);
    settingsButton->setPosition(kSettingsPosition);
    addChild(settingsButton, kSettingsZOrder);
    settingsButton->addTouchEventListener(
        [this](eng::Widget* sender, eng::TouchEventType type) { onSettingsTouched(sender, type); });
}

void StartScene::removeSocialDecorations() {
    if (!socialButton) return;
    socialButton->removeChildByName(kGlowName);
    socialButton->removeChildByName(kBadgeName);
}

void StartScene::onStartTouched(eng::Widget* sender, eng::TouchEventType type) {
    MyUtils::TouchCallBack2(sender, type);
    if (type != eng::TouchEventType::Ended) return;
    startButton->setTouchEnabled(false);
    // The home scene is created inside the callback, so nothing of it is built until the
    // transition runs that action.
    JumpScene::leaveUi(eng::CallFunc::create(
        [] { eng::Director::instance().replaceScene(LevelScene::createScene()); }));
}

void StartScene::onSocialTouched(eng::Widget* sender, eng::TouchEventType type) {
    MyUtils::TouchCallBack2(sender, type);
    if (type != eng::TouchEventType::Ended) return;
    FacebookMgr* social = FacebookMgr::GetInstance();
    if (!social->IsLogin()) {
        social->Login();
        return;
    }
    social->Logout();
    // The screen tells itself about the logout, so its look changes at once. The logout branch
    // uses the text for the log line only.
    OnNotify(kSocialLogoutCode, "");
}

void StartScene::onSettingsTouched(eng::Widget* sender, eng::TouchEventType type) {
    MyUtils::TouchCallBack(sender, type);
    if (type != eng::TouchEventType::Ended) return;
    // The tag is how the back key finds and closes this popup.
    if (SetLayer* popup = SetLayer::create()) addChild(popup, kPopupZOrder, kSettingsTag);
}

void StartScene::onKeyReleased(int keyCode) {
    if (keyCode != eng::kKeyBack) return;
    if (!startButton || !startButton->isTouchEnabled()) return;
    // An open settings popup takes the key first; the advert is toggled by a later press.
    if (getChildByTag(kSettingsTag)) {
        removeChildByTag(kSettingsTag);
        return;
    }
    if (!nativeAdShown) SDKUtil::getInstance()->addNativeEvent(kTitleNativeAd);
    else SDKUtil::getInstance()->hideNative(kTitleNativeAd);
    // Records what was asked for, not what the host did: the first press asks to show, the second
    // to hide, the third to show again.
    nativeAdShown = !nativeAdShown;
}

void StartScene::OnNotify(int event, const char* text) {
    // The text is valid only during this call, and the host may send none.
    std::optional<std::string> copy = text ? std::optional<std::string>(text) : std::nullopt;
    eng::log("nEvent: %d , nParam: %s", event, copy ? copy->c_str() : "NULL");
    if (event == kSocialLogoutCode) {
        onLoggedOut();
        return;
    }
    if (event != kSocialLoginCode) return;
    if (std::optional<std::string> userId = loginUserId(copy)) onLoggedIn(*userId);
}

void StartScene::onLoggedOut() {
    eng::Size visible = visibleSize();
    if (startButton) {
        startButton->setPosition(visible.width / 2, kStartButtonY);
        startButton->stopAllActions();
    }
    if (!socialButton) return;
    // The glow and badge removed by a login are not put back.
    socialButton->loadTextures(kSocialPicture, kSocialPicture);
    socialButton->setPosition(visible.width / 2, kSocialButtonY);
    socialButton->runAction(loggedOutPulse());
}

void StartScene::onLoggedIn(const std::string& userId) {
    eng::log("success");
    if (socialButton) {
        removeSocialDecorations();
        // Ends the wobble or pulse before the nod starts; otherwise two endless scale actions
        // would fight over the button.
        socialButton->stopAllActions();
        socialButton->loadTextures(kLogoutPicture, kLogoutPicture);
        socialButton->runAction(loggedInNod());
    }
    // Read before the next line overwrites it. With "41" stored, "success42" saves "42" and opens
    // the popup; a further login as "42" finds the same id and opens none. The id is saved before
    // the popup appears, so it stays stored whatever the player does there.
    std::string previous = settings::get(settings::kUserId);
    settings::set(settings::kUserId, userId);
    if (userId != previous) showSuccessLayer();
    else eng::log("no tong bu!");
}

void StartScene::showSuccessLayer() {
    eng::log("----showSuccessLayer");
    // The wait is an action on this layer, not a blocking pause, and the popup is added at z-order
    // 500, above the settings button at 99.
    runAction(eng::Sequence::create(eng::DelayTime::create(kLinkPopupDelaySeconds), eng::CallFunc::create([this] {
                                        if (FBLoginLink* popup = FBLoginLink::create()) addChild(popup, kPopupZOrder);
                                    })));
}
