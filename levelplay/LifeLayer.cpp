/*
 * Runs the popup that refills lives, either all of them for coins or one for a watched video. Both
 * ways store the new life count first and then meet in rewardShow, whose animation ends by closing
 * the layer. Two flags steer this: `showing` blocks further taps and video results while a reward
 * plays, and `closing` lets the hide animation start only once. The daily video allowance is kept
 * in settings and mirrored in `videosLeft`.
 */
#include "levelplay/LifeLayer.h"

#include "app/AudioUtils.h"
#include "app/GameScene.h"
#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "app/TimeRecorder.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/ui_button.h"
#include "engine/ui_layout_panel.h"
#include "hub/LevelScene.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/LevelPopups.h"

using namespace levelplay;

namespace {

constexpr const char* kLifeSound = "music/get_life.mp3";
constexpr const char* kLifePicture = "life/tili.png";

}  // namespace

LifeLayer* LifeLayer::create() { return eng::make<LifeLayer>(); }

bool LifeLayer::init() {
    if (!BaseLayer::init()) return false;
    initData();
    initUi();
    SDKUtil::getInstance()->addUserEvent("bonus", "life_show");
    // The observer already filters by placement, so it calls the overload that does not check it
    // again.
    levelpopup::observeVideo(this, kOneLifeVideo, [this] { videoResult(); });
    return true;
}

// Covers a layer destroyed without ever entering the scene: init has already registered the
// observer, and onExit would not have run.
LifeLayer::~LifeLayer() { eng::NotificationCenter::instance().removeAll(this); }

void LifeLayer::onExit() {
    eng::NotificationCenter::instance().removeAll(this);
    BaseLayer::onExit();
}

void LifeLayer::initData() {
    // The date must be tested before it is recorded below, or every day would look like the same
    // day and the allowance would never be refilled.
    if (TimeRecorder::isSameDate(kLifeVideoLastDate)) {
        videosLeft = settings::get(kLifeVideoNum);
        return;
    }
    TimeRecorder::recordCurrentDate(kLifeVideoLastDate);
    settings::set(kLifeVideoNum, kDailyLifeVideos);
    videosLeft = kDailyLifeVideos;
}

void LifeLayer::initUi() {
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);
    if (!layout) return;
    root = layout.root;
    MyUtils::popLayer(root);
    levelpopup::playFrames(layout.timeline, kLifeOpenFrom, kLifeOpenTo);
    panel = root->getChildByName("bg");
    if (!panel) {
        eng::log("LifeLayer: %s has no bg", kLayout);
        return;
    }
    levelpopup::onTap(panel->getChildByName<eng::ui::Button>("Button_3"), BaseLayer::TouchCallBack, [this] {
        // Ignored during a reward, whose own sequence closes the layer. The test is here and not
        // in close(), because that sequence calls close() while `showing` is still true.
        if (!showing) close();
    });
    levelpopup::onTap(panel->getChildByName<eng::ui::Button>("Button_1"), BaseLayer::TouchCallBack, [this] { buy(); });
    if (eng::Node* glow = panel->getChildByName("guang"))
        glow->runAction(eng::RepeatForever::create(eng::RotateBy::create(kGlowTurnSeconds, -360.0f)));
    hasVideo(0);
}

// Only wires the video button and returns true on both paths; the argument is unused. Whether a
// video can be played is asked at the tap, in playLifeVideo.
bool LifeLayer::hasVideo(int) {
    if (!panel) return true;
    videoButton = panel->getChildByName<eng::ui::Button>("Button_2");
    levelpopup::onTap(videoButton, BaseLayer::TouchCallBack, [this] { playLifeVideo(); });
    return true;
}

// Can be reached from the close button, a purchase attempt or the end of a reward; the flag keeps
// a second call from starting another hide and removal.
void LifeLayer::close() {
    if (closing) return;
    closing = true;
    if (!root) {
        removeFromParent();
        return;
    }
    root->runAction(MyUtils::hideLayer(kHideDelaySeconds, [this] { removeFromParent(); }));
}

void LifeLayer::buy() {
    if (showing || closing) return;
    SDKUtil* sdk = SDKUtil::getInstance();
    // Logged ahead of the checks, so it counts taps on the button, not completed purchases.
    sdk->addUserEvent("bonus", "life_buy");
    const int lives = settings::get(settings::kLife);
    // Tested before the coins, so a player with full lives is never charged.
    if (lives >= kFullLives) {
        eng::log("LifeLayer: lives already full (%d), nothing bought", lives);
        close();
        return;
    }
    PropSystem* wallet = PropSystem::getInstance();
    if (wallet->coin < kLivesPrice) {
        // Too few coins leaves the popup open except in this one combination of scene states.
        if (GameScene::g_sceneType == 1 && !LevelScene::myLevelScene) close();
        return;
    }
    AudioUtils::playSound(kLifeSound);
    wallet->coin -= kLivesPrice;
    wallet->SaveData();
    // Sets the count instead of adding to it, so the price is the same whether one life or all of
    // them are missing.
    settings::set(settings::kLife, kFullLives);
    eng::log("LifeLayer: lives %d -> %d", lives, kFullLives);
    sdk->FireSpendCurrency("item_life", "coin", kLivesPrice);
    rewardShow("x" + std::to_string(kFullLives));
}

void LifeLayer::playLifeVideo() {
    if (showing || closing) return;
    SDKUtil* sdk = SDKUtil::getInstance();
    // A spent allowance and a video that is not ready both end in the loading message. The
    // allowance is not reduced here but in videoResult, so starting a video does not use it up by
    // itself.
    if (videosLeft >= 1 && sdk->hasVideo()) {
        sdk->addUserEvent("bonus", "life_ad_click");
        sdk->FirebaselogEvent("map_life_ad_click", "", "", "");
        sdk->playVideo(this, nullptr, kOneLifeVideo);
        return;
    }
    levelpopup::showLoadingMessage(tipHolder, panel, levelpopup::centreX(panel), videoButton);
}

void LifeLayer::videoResult(eng::Object*) {
    if (SDKUtil::getInstance()->videoType == kOneLifeVideo) videoResult();
}

void LifeLayer::videoResult() {
    // A repeated notification is dropped while the first reward is showing: with 3 videos left,
    // the first result leaves 2 and a second one changes nothing.
    if (showing || closing) return;
    SDKUtil* sdk = SDKUtil::getInstance();
    sdk->dataPointVideo("video_watch", "life");
    videosLeft -= 1;
    settings::set(kLifeVideoNum, videosLeft);
    AudioUtils::playSound(kLifeSound);
    sdk->addUserEvent("bonus", "life_ad_get");
    sdk->FirebaselogEvent("map_life_ad_get", "", "", "");
    const int lives = settings::get(settings::kLife);
    // Unlike buy(), nothing here compares the count with kFullLives before adding. The life is
    // stored before the animation, so it does not depend on the show finishing.
    settings::set(settings::kLife, MyUtils::saturatingAdd(lives, 1));
    eng::log("LifeLayer: lives %d -> %d", lives, settings::get(settings::kLife));
    rewardShow("x1");
}

void LifeLayer::rewardShow(const std::string& amount) {
    // Set before any animation starts and not cleared here, since the layer closes after one
    // reward.
    showing = true;
    eng::ui::Layout* dim = levelpopup::dimLayout(kRewardDimOpacity);
    addChild(dim, kZRewardDim);
    dim->runAction(eng::Sequence::create(eng::DelayTime::create(kRewardDimSeconds),
                                         eng::FadeOut::create(kRewardFadeSeconds), eng::RemoveSelf::create()));
    // These steps begin once the picture has settled, about 0.4 s in, so the picture fades that
    // much later than the dim layout and close() comes last. If the picture is missing they never
    // run, and the layer is closed directly instead.
    if (!levelpopup::centredPrize(this, kLifePicture, amount, kZPrize, kLifePrizeHoldSeconds,
                                  {eng::DelayTime::create(kRewardDimSeconds), eng::FadeOut::create(kRewardFadeSeconds),
                                   eng::CallFunc::create([this] { close(); })}))
        close();
}
