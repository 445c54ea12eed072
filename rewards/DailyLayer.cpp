/*
 * Runs one showing of the daily popup, from reading the stored run to paying the claim and
 * closing. initData settles the day and whether a claim is due, initUi and initReward draw that
 * state, and a ticking updateTime flips ready once the gap has passed. The plain button and the
 * video answer both end in getReward, which differs only by the multiplier set beforehand. The
 * flags claimed and closing block repeats, so a new path to a reward must go through getReward
 * too.
 */
#include "rewards/DailyLayer.h"

#include <string>

#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/GlobalSchedule.h"
#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/SpinAnimation.h"
#include "app/TimeRecorder.h"
#include "engine/actions.h"
#include "engine/clock.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/particle.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/timeline.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "hub/LevelScene.h"
#include "hub/RewardingGuard.h"
#include "hub/MainLayer.h"
#include "levelplay/LevelPopups.h"
#include "rewards/RewardConstants.h"
#include "rewards/RewardKeys.h"
#include "rewards/RewardPopup.h"

using namespace rewards;

namespace {

constexpr const char* kPanelName = "daily_bang";
constexpr const char* kOpenSound = "music/daily_open.mp3";
// Used for days already taken and also for today's day, unless today is the last one.
constexpr const char* kClaimedFrame = "daily/kuang2.png";
constexpr const char* kLastDayFrame = "daily/kuang3.png";
constexpr const char* kHalo = "liansheng/guangxiao.png";
constexpr const char* kOfferSparkle = "lizi/daoju_star.plist";
constexpr const char* kSwellSparkle = "lizi/xingxing02.plist";
constexpr const char* kFreeSkeleton = "freebooster";
constexpr const char* kFreeAnimation = "freeBooster";
// Names the timer, so unscheduling it in updateTime stops the tick whether initData or getReward
// started it.
constexpr const char* kTickKey = "updateTime";

// Layout children count days from 1 while ladderIndex counts from 0, so index 2 looks up "kuang3",
// "jiang3" and "gou3".
std::string numbered(const char* name, int day) { return name + std::to_string(day); }

// Plays a one-shot burst in the middle of the node. The position is in the node's own space, and
// the particle system removes itself when finished. A null node or a file that does not load just
// means no sparkle.
void sparkleAt(eng::Node* node, const char* file) {
    if (!node) return;
    eng::ParticleSystem* sparkle = eng::ParticleSystem::create(file);
    if (!sparkle) return;
    sparkle->setAutoRemoveOnFinish(true);
    sparkle->setPosition(node->getContentSize().width / 2, node->getContentSize().height / 2);
    node->addChild(sparkle);
}

}  // namespace

DailyLayer* DailyLayer::create() { return eng::make<DailyLayer>(); }

// The order matters: initUi reads ready and elapsed from initData, and initReward needs the panel
// found by initUi as well as the day.
bool DailyLayer::init() {
    if (!BaseLayer::init()) return false;
    setName(kindName());
    initData();
    initUi();
    initReward();
    SDKUtil::getInstance()->addUserEvent("bonus", "daily_show");
    levelpopup::observeVideo(this, kDailyRewardVideo, [this] { videoResult(nullptr); });
    return true;
}

// The video callback holds a raw pointer to this popup, so the observers registered under it must
// go when it does.
DailyLayer::~DailyLayer() { eng::NotificationCenter::instance().removeAll(this); }

// Works out today's day and whether the claim is open. Until the first claim is made, kFirstDaily
// is unset, which forces day one and an open claim whatever the other stored values are.
void DailyLayer::initData() {
    maxLevel = DataManager::getInstance()->getMaxLv(0);
    const bool first = !settings::get(kFirstDaily);
    ladderIndex = settings::get(kDailySerialDay);
    // A finished run is stored as kDailyDays, one past the last index, and wraps to day one here.
    // With seven days, a stored 7 becomes 0 while a stored 6 still offers day seven.
    if (ladderIndex > kDailyDays - 1 || ladderIndex < 0 || first) ladderIndex = 0;
    elapsed = GlobalSchedule::getDailyPlayTimes();
    if (first) {
        elapsed = kDailyGapSeconds;
        // No timer is needed when the claim is already open; only the waiting branch below starts
        // one.
        ready = true;
    } else if (elapsed <= kDailyGapSeconds - 1) {
        // With whole seconds this branch ends one second short of the gap: at kDailyGapSeconds - 1
        // the popup still waits and the clock shows one second.
        ready = false;
        schedule([this](float dt) { updateTime(dt); }, kTickKey, kTickSeconds);
    } else {
        ready = true;
    }
}

// Finds the controls by name and wires them. Without the panel it stops early and the control
// pointers stay null, which is why later code tests them before use.
void DailyLayer::initUi() {
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);
    root = layout.root;
    timeline = layout.timeline;
    levelpopup::playFrames(timeline, kDailyOpenFrom, kDailyOpenTo);
    if (root) MyUtils::popLayer(root);
    panel = root ? root->getChildByName(kPanelName) : nullptr;
    if (root && !panel) eng::log("DailyLayer: %s has no %s", kLayout, kPanelName);
    if (!panel) return;
    if (eng::Node* box = panel->getChildByName("time_4")) countdown = box->getChildByName<eng::ui::Text>("Text_1");
    // Shows the remaining time at once instead of waiting for the first tick. When the claim is
    // open the layout's own text is left alone.
    if (countdown && !ready) countdown->setString(rewardpopup::clockText(kDailyGapSeconds - elapsed));
    closeButton = panel->getChildByName<eng::ui::Button>("Button_x");
    getButton = panel->getChildByName<eng::ui::Button>("Button_get");
    freeButton = panel->getChildByName<eng::ui::Button>("Button_free");
    // The claim button appears only after the opening frames have played and a further wait. It is
    // set to zero scale just before it is made visible, so it grows from nothing and never flashes
    // at full size.
    if (timeline && getButton)
        timeline->setFrameEndCallback(kDailyOpenTo, "open", [button = getButton] {
            button->runAction(eng::Sequence::create(
                eng::DelayTime::create(kClaimButtonWait), eng::CallFunc::create([button] {
                    button->setScale(0);
                    button->setVisible(true);
                }),
                eng::EaseBackOut::create(eng::ScaleTo::create(kClaimButtonGrow, 1.0f))));
        });
    if (freeButton)
        if (eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData(kFreeSkeleton)) {
            eng::SkeletonAnimation* dress = eng::SkeletonAnimation::createWithData(data);
            dress->setPosition(freeButton->getContentSize().width / 2, freeButton->getContentSize().height / 2);
            dress->setAnimation(0, kFreeAnimation, true);
            freeButton->addChild(dress);
        }

    using rewardpopup::Feedback;
    rewardpopup::onTap(closeButton, Feedback::Squeeze, [this] {
        closeButton->setTouchEnabled(false);
        close();
    });
    // Tests ready at the moment of the tap, so a popup left open becomes claimable as soon as
    // updateTime sees the gap end.
    rewardpopup::onTap(getButton, Feedback::Squeeze, [this] {
        if (ready) getReward();
        else message(getButton, kNotYetText);
    });
    rewardpopup::onTap(freeButton, Feedback::Squeeze, [this] { tapFree(); });
}

// Draws the run as it stands on opening. With ladderIndex 2, days one and two get a tick and lose
// their picture, day three gets its picture and the animation, and days four to seven keep what
// the layout gives them.
void DailyLayer::initReward() {
    if (!panel) return;
    for (int i = 0; i < kDailyDays; ++i) {
        const int day = i + 1;
        eng::Node* frame = panel->getChildByName(numbered("kuang", day));
        eng::Node* picture = panel->getChildByName(numbered("jiang", day));
        eng::Node* tick = panel->getChildByName(numbered("gou", day));
        if (i < ladderIndex) {
            if (tick) tick->setVisible(true);
            if (picture) picture->setVisible(false);
            rewardpopup::setPicture(frame, kClaimedFrame);
        } else if (i == ladderIndex) {
            rewardpopup::setPicture(picture, "daily/day" + std::to_string(day) + ".png");
            rewardpopup::setPicture(frame, i == kDailyDays - 1 ? kLastDayFrame : kClaimedFrame);
            // Everything below hangs on the picture, so a day without one keeps just its frame.
            if (!picture) continue;
            const eng::Vec2 centre{picture->getContentSize().width / 2, picture->getContentSize().height / 2};
            if (eng::Sprite* halo = eng::Sprite::create(kHalo)) {
                halo->setPosition(centre);
                halo->setScale(kHaloScale);
                // A negative z-order keeps the turning halo behind the reward picture.
                picture->addChild(halo, -1);
                halo->runAction(eng::RepeatForever::create(eng::RotateBy::create(kHaloTurnSeconds, -360.0f)));
            }
            sparkleAt(picture, kOfferSparkle);
            // After a pause a second burst starts together with the swell, then the picture
            // springs back to its normal size. The lambda's picture is the node that runs the
            // action.
            picture->runAction(eng::Sequence::create(
                eng::DelayTime::create(kOfferWait), eng::CallFunc::create([picture] { sparkleAt(picture, kSwellSparkle); }),
                eng::ScaleTo::create(kOfferSwell, kPopScale),
                eng::EaseElasticOut::create(eng::ScaleTo::create(kOfferSettle, 1.0f), kOfferElasticPeriod)));
        }
    }
}

// Starts the doubling video and pays nothing itself; the reward waits for videoResult. The level
// used is the one read when the popup opened.
void DailyLayer::tapFree() {
    SDKUtil* sdk = SDKUtil::getInstance();
    if (maxLevel >= kDailyVideoFromLevel && sdk->hasVideo()) {
        const std::string day = std::to_string(ladderIndex + 1);
        sdk->addUserEvent("bonus", "daily_ad_click");
        sdk->FirebaselogEvent("daily_ad_click", day.c_str(), "", "");
        sdk->playVideo(this, nullptr, kDailyRewardVideo);
        return;
    }
    message(freeButton, ready ? SDKUtil::kVideoNotReadyText : kNotYetText);
}

// Places the text below the tapped button at a fixed x. A null button counts as height 0.
void DailyLayer::message(const eng::ui::Button* button, const char* text) {
    rewardpopup::showMessage(tipHolder, panel, {kDailyMessageX, (button ? button->getPositionY() : 0) - kMessageBelow},
                             text);
}

// Handles the answer to a rewarded video. The type check ignores videos started for other rewards.
// The multiplier must be set before getReward, because grant reads it there.
void DailyLayer::videoResult(eng::Object*) {
    // A second or late answer finds the claim made.
    if (SDKUtil::getInstance()->videoType != kDailyRewardVideo || claimed || closing) return;
    multiplier = 2;
    SDKUtil::getInstance()->addUserEvent("bonus", "daily_ad_get");
    getReward();
}

// Makes the claim, plain or doubled. Progress is stored ahead of the reward, so an interruption in
// between can cost a reward but cannot leave the same day payable twice.
void DailyLayer::getReward() {
    if (claimed) return;
    if (!settings::get(kFirstDaily)) settings::set(kFirstDaily, true);
    // Only the stored value advances. ladderIndex stays on the claimed day, because the grant, the
    // logged day and the frame below still need it.
    settings::set(kDailySerialDay, ladderIndex + 1);
    ready = false;
    claimed = true;
    // The gap clock and the grant are saved before anything is shown.
    TimeRecorder::recordCurrentDate(kDailyLastDate);
    GlobalSchedule::Dailyreset();
    settings::set(settings::kSecToBack, eng::Clock::now());
    grant();
    // The reward flies on the hub after the popup has gone: the hub holds the guard until then.
    rewardpopup::handOver(this);

    AudioUtils::playSound(kOpenSound);
    SDKUtil* sdk = SDKUtil::getInstance();
    sdk->addUserEvent("bonus", multiplier == 2 ? "daily_ad_get" : "daily_get");
    sdk->FirebaselogEvent("daily_ad_get", std::to_string(ladderIndex + 1).c_str(), "", "");
    rewardpopup::cleanHubButton(MainLayer::kDailyButton);
    if (countdown) countdown->setString(rewardpopup::clockText(kDailyGapSeconds));
    // The gap has just restarted, so the clock runs again for as long as the popup stays on screen
    // while closing.
    schedule([this](float dt) { updateTime(dt); }, kTickKey, kTickSeconds);
    if (panel)
        rewardpopup::setPicture(panel->getChildByName(numbered("kuang", ladderIndex + 1)),
                                ladderIndex == kDailyDays - 1 ? kLastDayFrame : kClaimedFrame);
    close();
}

// Pays the day's boosters and coins, each times the multiplier. Cases are zero-based, so case 2 is
// day three; indexes 0, 1 and 5 have no boosters. Each wallet call has a matching queue slot: out
// tools 1, 2 and 3 go with slots 3, 4 and 5, and addTool3 with slot 2. Change both together. A
// doubled claim on index 3 adds two each of out tools 1 and 2 and queues slots 3 and 4 with 2.
void DailyLayer::grant() {
    const int m = multiplier;
    PropSystem* wallet = PropSystem::getInstance();
    using rewardpopup::queue;
    switch (ladderIndex) {
        case 2:
            wallet->addOutTool1(m);
            queue(3, m);
            break;
        case 3:
            wallet->addOutTool1(m);
            wallet->addOutTool2(m);
            queue(3, m);
            queue(4, m);
            break;
        case 4:
            wallet->addOutTool3(m);
            queue(5, m);
            break;
        case 6:
            wallet->addOutTool1(m);
            wallet->addOutTool2(m);
            wallet->addOutTool3(m);
            wallet->addTool3(m);
            for (int slot : {2, 3, 4, 5}) queue(slot, m);
            break;
        default:
            break;
    }
    // A day without coins still has to save the boosters added above, hence the separate SaveData.
    if (kDailyCoins[ladderIndex] > 0) rewardpopup::saveWalletAndQueueCoins(kDailyCoins[ladderIndex] * m);
    else wallet->SaveData();
}

// Reads the elapsed time afresh on each tick instead of adding up dt, so late or skipped ticks do
// not make the countdown drift. Once the gap is reached it opens the claim, shows zero and stops
// its own timer.
void DailyLayer::updateTime(float) {
    elapsed = GlobalSchedule::getDailyPlayTimes();
    if (elapsed < kDailyGapSeconds) {
        if (countdown) countdown->setString(rewardpopup::clockText(kDailyGapSeconds - elapsed));
        return;
    }
    ready = true;
    if (countdown) countdown->setString(rewardpopup::clockText(0));
    unschedule(kTickKey);
}

// Can be called from the close button and from getReward; the first call wins. The guard stays
// raised while the closing frames play.
void DailyLayer::close() {
    if (closing) return;
    closing = true;
    guard::raise(this);
    levelpopup::playClosing(timeline, kDailyCloseFrom, kDailyCloseTo, [this] {
        guard::release(this);
        claimed = false;
        // Removal comes last because it may destroy this popup, and the lines before it still use
        // its members.
        removeFromParent();
    });
}
