/*
 * Runs the gift popup from the tap on the video button to the icons' flight over the hub. init
 * builds the layout and registers an observer for the video's success; the button only asks for
 * the video, and the observer's call to getReward does the paying. getReward works in a fixed
 * order: grant changes the player's data, flyGift puts the icons on the hub, and close hides the
 * panel and removes the popup. The flags granted and closing are set once and never reset, which
 * keeps the payment and the exit from running twice.
 */
#include "rewards/OffLineLayer.h"

#include <string>

#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/MyUtils.h"
#include "app/SDKUtil.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/particle.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "hub/LevelScene.h"
#include "hub/MainLayer.h"
#include "levelplay/LevelPopups.h"
#include "rewards/RewardPopup.h"

namespace {

struct GiftIcon {
    const char* picture;
    int count;
};
// The counts come from the constants that grant pays, so changing a gift amount changes its icon
// too; the middle icon's 1 is written here by hand.
constexpr GiftIcon kGift[] = {{"pet/luobo.png", OffLineLayer::kGiftCarrots},
                              {"level/aixin.png", 1},
                              {"shop/jinbi2.png", OffLineLayer::kGiftCoins}};
// Also the last index flyGift reads from kGift, so it has to stay one less than the number of
// entries.
constexpr int kLastIcon = 2;  // its landing bounces the play button
constexpr int kIconZOrder = 500;
constexpr float kIconRise = 100.0f;  // above the window centre
constexpr const char* kStars = "lizi/effectstar.plist";
constexpr int kStarsZOrder = 20;
constexpr const char* kGlow = "jiangpingzhanshi02";
constexpr float kGlowScale = 0.5f;
constexpr const char* kAmountFont = "fonts/shuzilbtn.fnt";
constexpr float kAmountY = 20.0f;
constexpr double kIconWaitSeconds = 0.6;
constexpr double kIconJumpSeconds = 1.0;
constexpr float kIconJumpHeight = 200.0f;
constexpr double kCloseFadeSeconds = 0.8;
constexpr float kHideDelay = 0.1f;

}  // namespace

OffLineLayer* OffLineLayer::create() { return eng::make<OffLineLayer>(); }

bool OffLineLayer::init() {
    if (!BaseLayer::init()) return false;
    winSize = eng::Director::instance().getVisibleSize();
    initUi();
    // The callback captures this, which is why the destructor takes the popup's observers out of
    // the notification center.
    levelpopup::observeVideo(this, kOfflineRewardVideo, [this] { getReward(); });
    return true;
}

OffLineLayer::~OffLineLayer() { eng::NotificationCenter::instance().removeAll(this); }

void OffLineLayer::initUi() {
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);
    if (!layout) return;
    root = layout.root;
    MyUtils::popLayer(root);
    panel = root->getChildByName("bg");
    if (!panel) {
        eng::log("OffLineLayer: %s has no \"bg\"", kLayout);
        return;
    }
    freeButton = panel->getChildByName<eng::ui::Button>("Button_free");
    closeButton = panel->getChildByName<eng::ui::Button>("Button_x");
    // Captures nothing and passes null callbacks to playVideo: the reward comes through the
    // observer set in init.
    rewardpopup::onTap(freeButton, rewardpopup::Feedback::Squeeze, [] {
        SDKUtil* sdk = SDKUtil::getInstance();
        sdk->addUserEvent("bonus", "offline_ad_click");
        sdk->playVideo(nullptr, nullptr, kOfflineRewardVideo);
    });
    rewardpopup::onTap(closeButton, rewardpopup::Feedback::Squeeze, [this] { close(); });
}

void OffLineLayer::videoResult(eng::Object*) {
    if (closeButton) closeButton->setTouchEnabled(false);
    if (SDKUtil::getInstance()->videoType == kOfflineRewardVideo) getReward();
}

void OffLineLayer::getReward() {
    if (granted || closing) return;
    granted = true;
    if (closeButton) {
        closeButton->setTouchEnabled(false);
        closeButton->runAction(eng::FadeOut::create(kCloseFadeSeconds));
    }
    grant();
    flyGift();
    close();
}

void OffLineLayer::grant() {
    SDKUtil::getInstance()->addUserEvent("bonus", "offline_ad_get");
    DataManager* data = DataManager::getInstance();
    data->setLoBo(1, kGiftCarrots);
    data->setLifeType(data->getMaxLife(), kGiftLifeKind);
    rewardpopup::saveWalletAndQueueCoins(kGiftCoins);
    // The hub holds the guard until its coin flight has landed.
    rewardpopup::handOver(this);
}

void OffLineLayer::flyGift() {
    LevelScene* hub = LevelScene::myLevelScene;
    if (!hub) return;
    // Read once and shared by the three flights. The icons are children of the hub, so the target
    // and their start points are in the hub's coordinates.
    const eng::Vec2 target = hub->playButtonInHub();
    const float w = winSize.width;
    for (int i = 0; i <= kLastIcon; ++i) {
        eng::Sprite* icon = eng::Sprite::create(kGift[i].picture);
        if (!icon) continue;
        icon->setName(kIconName);
        // Places the icons a quarter of the width apart around the centre: at width 720 their x is
        // 180, 360 and 540.
        icon->setPosition(w / 2 - w / 4 + static_cast<float>(i) * w / 4, winSize.height / 2 + kIconRise);
        hub->addChild(icon, kIconZOrder);
        const eng::Size size = icon->getContentSize();
        if (eng::ParticleSystem* stars = eng::ParticleSystem::create(kStars)) {
            stars->setAutoRemoveOnFinish(true);
            stars->setPosition(size.width / 2, size.height / 2);
            icon->addChild(stars, kStarsZOrder);
        }
        if (eng::Armature* glow = eng::Armature::create(kGlow)) {
            glow->setScale(kGlowScale);
            glow->setPosition(size.width / 2, size.height / 2);
            icon->addChild(glow, -1);
            glow->playByIndex(0, true);
        }
        if (eng::Label* amount = eng::Label::createWithBMFont(kAmountFont, "x" + std::to_string(kGift[i].count))) {
            amount->setPosition(size.width / 2, kAmountY);
            icon->addChild(amount);
        }
        const bool last = i == kLastIcon;
        // Each icon waits 0.6 seconds, jumps for 1.0 and removes itself, so it lands after 1.6
        // seconds. The callback captures only last and calls a static method, so it doesn't need
        // the popup, which may be gone by then.
        icon->runAction(eng::Sequence::create(
            eng::DelayTime::create(kIconWaitSeconds),
            eng::EaseBackIn::create(eng::JumpTo::create(kIconJumpSeconds, target, kIconJumpHeight, 1)),
            eng::CallFunc::create([last] {
                if (last) LevelScene::bouncePlayButton();
            }),
            eng::RemoveSelf::create()));
    }
}

void OffLineLayer::close() {
    if (closing) return;
    closing = true;
    auto leave = [this] {
        LevelScene::propshow = false;
        runAction(eng::RemoveSelf::create());  // next frame, once the panel's exit has finished
    };
    // With no panel there is no exit to wait for, so the popup leaves at once and propshow is
    // still cleared.
    if (!panel) {
        leave();
        return;
    }
    panel->runAction(MyUtils::hideLayer(kHideDelay, leave));
}
