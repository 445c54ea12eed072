/*
 * Shows a waiting popup while the cloud copy is fetched, then merges the copy and may pay a
 * first-login bonus. init registers as an observer, builds the layout with a hidden close button,
 * sends the request and starts a timeout. The answer arrives in OnNotify, which ends the waiting
 * animation, shows the button, merges, and for the first-login event goes on to reward. The button
 * appears after an answer or after the timeout, whichever comes first, and the popup stays until
 * it is tapped.
 */
#include "social/FBLoginLink.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "app/DataManager.h"
#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/touch_listener.h"
#include "engine/ui_button.h"
#include "engine/ui_layout.h"
#include "levelplay/LevelPopups.h"
#include "social/CloudSave.h"
#include "social/FacebookMgr.h"

namespace {

constexpr int kSkeletonTrack = 0;
constexpr int kRewardDimZOrder = 20;
constexpr uint8_t kRewardDimOpacity = 100;
constexpr float kRewardDimHoldSeconds = 2.1f;
constexpr float kRewardDimFadeSeconds = 0.2f;
constexpr int kRewardShowZOrder = 21;
constexpr float kRewardShowHoldSeconds = 2.0f;
constexpr const char* kCoinPicture = "level/jinbi.png";
constexpr const char* kCoinLabelFont = "fonts/GROBOLD.ttf";
constexpr float kCoinLabelSize = 32.0f;
constexpr eng::Color4B kCoinLabelOutline{165, 42, 42, 255};
constexpr int kCoinLabelOutlineWidth = 3;
constexpr int kCoinLabelZOrder = 25;
constexpr const char* kCoinLabelName = "x200";

eng::Vec2 windowCentre() {
    eng::Size visible = eng::Director::instance().getVisibleSize();
    return {visible.width / 2, visible.height / 2};
}

// A full-window layer that claims every touch while it lives.
void swallowTouches(eng::Node* owner) {
    eng::TouchListener* swallow = eng::TouchListener::create();
    swallow->onBegan = [](const eng::Touch&) { return true; };
    swallow->setSwallowTouches(true);
    eng::Director::instance().getEventDispatcher().addListener(swallow, owner);
}

}  // namespace

FBLoginLink* FBLoginLink::create() { return eng::make<FBLoginLink>(); }

bool FBLoginLink::init() {
    if (!eng::ColorLayer::init(eng::Color4B{0, 0, 0, kBackdropAlpha})) return false;
    // Registered before the request is sent further down, so that an early answer still finds its
    // observer.
    FacebookMgr::GetInstance()->AddObserver(this);
    initUi();
    SDKUtil::getInstance()->firebaseGetDate();
    swallowTouches(this);
    runAction(eng::Sequence::create(eng::DelayTime::create(kAnswerTimeoutSeconds), eng::CallFunc::create([this] {
                                        // A visible button means the answer has already come, so
                                        // the timeout then does nothing. It does not unregister
                                        // the observer: a copy that arrives later, while the popup
                                        // is still open, is merged as usual.
                                        if (closeButton && !closeButton->isVisible()) {
                                            eng::log("FBLoginLink: no cloud copy after %.0f s, the popup may be closed",
                                                     static_cast<double>(kAnswerTimeoutSeconds));
                                            showCloseButton();
                                        }
                                    })));
    return true;
}

void FBLoginLink::initUi() {
    eng::ui::LoadedLayout layout = eng::ui::LayoutLoader::load(kLayout);
    if (!layout) return;
    const eng::Vec2 centre = windowCentre();
    layout.root->setAnchorPoint({0.5f, 0.5f});
    layout.root->setPosition(centre.x, centre.y + kLayoutRaise);
    addChild(layout.root, kLayoutZOrder);
    MyUtils::popLayer(layout.root);

    // The animation is optional: without skeleton data the pointer stays null, and OnNotify checks
    // it before switching animations.
    if (eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData(kSkeletonKey)) {
        skeleton = eng::SkeletonAnimation::createWithData(data);
        skeleton->setName(kSkeletonName);
        skeleton->setPosition(0, kSkeletonY);
        layout.root->addChild(skeleton, kSkeletonZOrder);
        skeleton->setAnimation(kSkeletonTrack, kWaitingAnimation, true);
    }

    closeButton = levelpopup::findButton(layout.root, kCloseButtonName);
    if (!closeButton) {
        eng::log("FBLoginLink: %s has no %s", kLayout, kCloseButtonName);
        return;
    }
    // Hidden until showCloseButton, so the player cannot leave in the middle of the wait.
    closeButton->setVisible(false);
    levelpopup::onTap(
        closeButton, [](eng::Widget* sender, eng::TouchEventType type) { MyUtils::TouchCallBack2(sender, type); },
        [this] { removeFromParent(); });
}

// Pairs with AddObserver in init; without it the manager would keep a pointer to a deleted popup.
FBLoginLink::~FBLoginLink() { FacebookMgr::GetInstance()->DelObserver(this); }

void FBLoginLink::showCloseButton() {
    if (closeButton) closeButton->setVisible(true);
}

void FBLoginLink::OnNotify(int event, const char* text) {
    // The text is valid only during this call; the merge and the log read this copy.
    const std::optional<std::string> copy = text ? std::optional<std::string>(text) : std::nullopt;
    // Points into copy, so it must not be kept beyond this call. A null text stays null instead of
    // becoming an empty string, which lets the merge report it as missing.
    const char* kept = copy ? copy->c_str() : nullptr;
    eng::log("FBLoginLink: nEvent: %d , nParam: %s", event, kept ? kept : "NULL");
    // Other events are logged and then ignored; only these two codes carry a cloud copy.
    if (event != kSocialCloudSaveCode && event != kSocialCloudSaveFirstLoginCode) return;
    if (skeleton) skeleton->setAnimation(kSkeletonTrack, kDoneAnimation, false);
    if (event == kSocialCloudSaveCode) eng::log("tongbuzhong....");
    showCloseButton();
    // The merge has to come before the bonus, because it keeps the larger coin balance. If 150
    // coins were first raised to 350, a cloud balance of 500 would replace them and the bonus
    // would be lost; merged first, the player ends at 700.
    synchronizeData(kept);
    if (event == kSocialCloudSaveFirstLoginCode) reward();
}

void FBLoginLink::synchronizeData(const char* text) { cloudsave::merge(text); }

void FBLoginLink::reward() {
    // The setting is the real guard, not the event code: it is cleared right away, so a repeated
    // first-login event pays nothing.
    if (!settings::get(settings::kFacebookFirstLogin)) return;
    eng::log("%s", kRewardLog);
    settings::set(settings::kFacebookFirstLogin, false);

    eng::ui::Layout* dim = levelpopup::dimLayout(kRewardDimOpacity);
    addChild(dim, kRewardDimZOrder);
    // The dimming is gone after 2.1 + 0.2 = 2.3 s and removes itself, so no member has to track
    // it.
    dim->runAction(eng::Sequence::create(eng::DelayTime::create(kRewardDimHoldSeconds),
                                         eng::FadeOut::create(kRewardDimFadeSeconds), eng::RemoveSelf::create()));

    const eng::Vec2 centre = windowCentre();
    levelpopup::prizeShow(this, centre, kRewardShowZOrder, kRewardShowHoldSeconds);
    // Only the display depends on this picture. If it cannot be loaded the coin is skipped, and
    // the payment below still happens.
    if (eng::Sprite* coin = eng::Sprite::create(kCoinPicture)) {
        coin->setPosition(centre);
        eng::Label* amount = eng::Label::createWithTTF("x" + std::to_string(kFirstLoginCoins), kCoinLabelFont,
                                                       kCoinLabelSize);
        amount->setName(kCoinLabelName);
        amount->enableOutline(kCoinLabelOutline, kCoinLabelOutlineWidth);
        // The position is in the coin's own coordinates, at half its width, so the amount moves
        // and scales with the coin.
        amount->setPosition(coin->getContentSize().width / 2, 0);
        coin->addChild(amount, kCoinLabelZOrder);
        addChild(coin, kRewardShowZOrder);
        // The coin pops up to 1.45, settles at 1.25, and starts fading after 0.2 + 0.1 + 2.3 = 2.6
        // s; it is removed at 3.8 s.
        coin->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2, 1.45f), eng::ScaleTo::create(0.1, 1.25f),
                                              eng::DelayTime::create(2.3), eng::FadeOut::create(0.2),
                                              eng::DelayTime::create(1.0), eng::RemoveSelf::create()));
    }

    PropSystem* props = PropSystem::getInstance();
    // The balance is read here, after the merge, so the bonus is added to the merged amount.
    // SaveData then stores it without waiting for the animations above.
    props->coin = MyUtils::saturatingAdd(DataManager::getInstance()->getMoney(), kFirstLoginCoins);
    props->SaveData();
}
