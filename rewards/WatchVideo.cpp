/*
 * Runs the daily video box from opening to payout. init loads the day's count, draws the bar and
 * boxes from it and registers for video answers. A tap on the watch button only requests a video;
 * the answer arrives later through videoResult, which lowers the count, grants the prize, redraws
 * and closes. The count lives both in LevelScene::m_videoNum and in the settings, and the two must
 * be changed together.
 */
#include "rewards/WatchVideo.h"

#include "app/AudioUtils.h"
#include "app/LifeSystem.h"
#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/TimeRecorder.h"
#include "engine/actions.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/sprite.h"
#include "engine/timeline.h"
#include "engine/ui_button.h"
#include "engine/ui_loading_bar.h"
#include "hub/LevelScene.h"
#include "hub/RewardingGuard.h"
#include "hub/MainLayer.h"
#include "levelplay/LevelPopups.h"
#include "rewards/RewardConstants.h"
#include "hub/HubKeys.h"
#include "rewards/RewardPopup.h"

using namespace rewards;

namespace {

constexpr const char* kSmallTip = "watch a video/jiangli1.png";
constexpr const char* kBigTip = "watch a video/jiangl2.png";
constexpr const char* kCoinSound = "music/get_coin.mp3";

}  // namespace

WatchVideo* WatchVideo::create() { return eng::make<WatchVideo>(); }

bool WatchVideo::init() {
    if (!BaseLayer::init()) return false;
    setName(kindName());
    // The count has to be loaded before initUi, because showCount reads it while the layout is
    // being set up.
    initData();
    initUi();
    SDKUtil::getInstance()->addUserEvent("bonus", "video_show");
    levelpopup::observeVideo(this, kVideoBoxVideo, [this] { videoResult(nullptr); });
    return true;
}

// Drops the registrations held under this popup, so that a later notification does not call into a
// deleted object.
WatchVideo::~WatchVideo() { eng::NotificationCenter::instance().removeAll(this); }

void WatchVideo::initData() {
    // Only a new day refills the count, in the settings and in the static. Otherwise the stored
    // count is read back, so reopening the popup on the same day continues where it stopped.
    if (TimeRecorder::startNewDay(settings::kMapVideoLastDate)) {
        settings::set(settings::kMapVideoNum, kBoxVideos);
        LevelScene::m_videoNum = kBoxVideos;
        return;
    }
    LevelScene::m_videoNum = settings::get(settings::kMapVideoNum);
}

void WatchVideo::initUi() {
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);
    if (layout.root) MyUtils::popLayer(layout.root);
    timeline = layout.timeline;
    levelpopup::playFrames(timeline, kWatchOpenFrom, kWatchOpenTo);
    panel = layout.root ? layout.root->getChildByName("bg") : nullptr;
    if (layout.root && !panel) eng::log("WatchVideo: %s has no bg", kLayout);
    if (panel) {
        watchButton = panel->getChildByName<eng::ui::Button>("Button_1");
        closeButton = panel->getChildByName<eng::ui::Button>("Button_2");
        smallBox = panel->getChildByName<eng::ui::Button>("Button_libao1");
        bigBox = panel->getChildByName<eng::ui::Button>("Button_libao2");
        bar = panel->getChildByName<eng::ui::LoadingBar>("LoadingBar");
    }
    showCount();
    SDKUtil* sdk = SDKUtil::getInstance();
    if (sdk->hasVideo()) {
        sdk->FirebaselogEvent("map_ads_show", "", "", "");
        sdk->addUserEvent("bonus", "map_ads_show");
    }
    using rewardpopup::Feedback;
    rewardpopup::onTap(watchButton, Feedback::Squeeze, [this] { tapWatch(); });
    rewardpopup::onTap(closeButton, Feedback::Squeeze, [this] {
        closeButton->setTouchEnabled(false);
        close();
    });
    rewardpopup::onTap(smallBox, Feedback::Squeeze, [this] { showTip(false); });
    rewardpopup::onTap(bigBox, Feedback::Squeeze, [this] { showTip(true); });
}

void WatchVideo::showCount() {
    const int left = LevelScene::m_videoNum;
    // Each watched video fills a fifth of the bar. With 3 left, (5 - 3) * 20 gives 40 percent and
    // the small box is open; with 0 left the bar stands at 100 and both boxes are open.
    if (bar) bar->setPercent(static_cast<float>((kBoxVideos - left) * 20));
    if (left <= kSmallBoxAt) openBox(smallBox, kSmallBoxOpened);
    if (left < 1) openBox(bigBox, kBigBoxOpened);
}

void WatchVideo::openBox(eng::ui::Button* box, const char* picture) {
    if (!box) return;
    // An opened box takes no more taps, so its tip can no longer be called up.
    box->setTouchEnabled(false);
    box->loadTextures(picture, picture);
}

void WatchVideo::tapWatch() {
    SDKUtil* sdk = SDKUtil::getInstance();
    // The same flag picks the message further down: no videos left today, or videos left but none
    // ready to play.
    const bool none = LevelScene::m_videoNum < 1;
    if (!none && sdk->hasVideo()) {
        sdk->FirebaselogEvent("map_ads_click", "", "", "");
        sdk->addUserEvent("bonus", "free_coin_ad_click");
        sdk->playVideo(this, nullptr, kVideoBoxVideo);
        return;
    }
    const eng::Vec2 at = watchButton ? watchButton->getPosition() : eng::Vec2{};
    rewardpopup::showMessage(tipHolder, panel, {at.x, at.y - kMessageBelow}, none ? kNoMoreText : SDKUtil::kVideoNotReadyText);
}

void WatchVideo::showTip(bool big) {
    eng::ui::Button* box = big ? bigBox : smallBox;
    if (!box || !panel) return;
    // The sequence below ends at scale 0 without removing the sprite, so it stays a child of panel
    // and this pointer is still valid at the next tap. If the sequence removed the sprite itself,
    // tooltip would have to be cleared as well.
    if (tooltip) tooltip->removeFromParent();
    tooltip = eng::Sprite::create(big ? kBigTip : kSmallTip);
    if (!tooltip) return;
    const eng::Vec2 point{box->getPositionX(), box->getPositionY() + kTipRise};
    const float shift = big ? kBigTipShift : 0.0f;
    tooltip->setAnchorPoint(kTipAnchor);
    tooltip->setPosition(point);
    tooltip->setScale(0.1f);
    panel->addChild(tooltip);
    tooltip->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(0.15, 1.1f), eng::MoveTo::create(0.15, {point.x - shift, point.y})),
        eng::ScaleTo::create(0.1, 1.0f), eng::DelayTime::create(3.0), eng::ScaleTo::create(0.1, 1.1f),
        eng::Spawn::create(eng::ScaleTo::create(0.2, 0.0f), eng::MoveTo::create(0.3, {point.x + shift, point.y}))));
}

void WatchVideo::videoResult(eng::Object*) {
    // The SDK's current video type tells whose answer this is; one for another placement is
    // ignored here.
    if (SDKUtil::getInstance()->videoType == kVideoBoxVideo) videoResult();
}

void WatchVideo::videoResult() {
    // Refuses a repeated answer, an answer that arrives while the popup is already closing, and
    // one that would take the count below zero.
    if (claimed || closing || LevelScene::m_videoNum < 1) return;
    claimed = true;
    // left is the number of videos remaining after this one: the first video of the day turns 5
    // into 4. grant picks the prize from this lowered value, so the decrement has to come first.
    const int left = --LevelScene::m_videoNum;
    settings::set(settings::kMapVideoNum, left);
    // Granted and saved before the popup shows anything of it.
    grant(left);
    rewardpopup::handOver(this);

    SDKUtil* sdk = SDKUtil::getInstance();
    sdk->FirebaselogEvent("map_ads_get", "", "", "");
    sdk->addUserEvent("bonus", "free_coin_ad_get");
    sdk->dataPointVideo("video_watch", "map");
    if (left == 0) rewardpopup::cleanHubButton(MainLayer::kVideoBoxButton);
    AudioUtils::playSound(kCoinSound);
    showCount();
    if (closeButton) closeButton->setTouchEnabled(false);
    close();
}

// Traced over a day, left runs 4, 3, 2, 1, 0: 3 pays the small box, 0 the big box, and the other
// three pay coins only. The coins-only branch changes nothing in the wallet, so it just queues
// them.
void WatchVideo::grant(int left) {
    PropSystem* wallet = PropSystem::getInstance();
    const int coins = left == 0 ? kLastVideoCoins : kVideoCoins;
    if (left == kSmallBoxAt) {
        wallet->addOutTool1(1);
        rewardpopup::queue(3, 1);
        rewardpopup::saveWalletAndQueueCoins(coins);
    } else if (left == 0) {
        LifeSystem::getInstance()->setTwoHour(kLastVideoUnlimitedSeconds);
        wallet->addOutTool2(1);
        rewardpopup::queue(4, 1);
        // The amount queued here is a length of time in seconds, not a number of items as in the
        // booster slots.
        rewardpopup::queue(6, kLastVideoUnlimitedSeconds);
        rewardpopup::saveWalletAndQueueCoins(coins);
    } else {
        rewardpopup::queueCoins(coins);
    }
}

void WatchVideo::close() {
    if (closing) return;
    closing = true;
    guard::raise(this);
    levelpopup::playClosing(timeline, kWatchCloseFrom, kWatchCloseTo, [this] {
        guard::release(this);
        // closing stays true, so clearing claimed does not let a late answer pay again.
        claimed = false;
        removeFromParent();
    });
}
