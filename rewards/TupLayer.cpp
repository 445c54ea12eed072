/*
 * Runs a popup that pays its reward from a short delayed action instead of waiting for an answer
 * from the social page. The visit button leads through the delay to buySuccess, which pays and
 * then calls close, while the other button goes straight to close. Two flags guard these paths:
 * claimed lets the reward through once, and closing lets the closing animation start once.
 */
#include "rewards/TupLayer.h"

#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "engine/actions.h"
#include "engine/log.h"
#include "engine/ui_button.h"
#include "hub/LevelScene.h"
#include "hub/RewardingGuard.h"
#include "hub/MainLayer.h"
#include "levelplay/LevelPopups.h"
#include "rewards/RewardPopup.h"

namespace {

constexpr int kOpenFrom = 0, kOpenTo = 40;
constexpr int kCloseFrom = 50, kCloseTo = 70;
constexpr int kOutTool1Slot = 3;  // the reward queue's slot of pre-level booster 0
constexpr int kOutTool2Slot = 4;

}  // namespace

TupLayer* TupLayer::create() { return eng::make<TupLayer>(); }

bool TupLayer::init() {
    if (!BaseLayer::init()) return false;
    claimed = false;
    initUi();
    return true;
}

TupLayer::~TupLayer() = default;

void TupLayer::initUi() {
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);
    if (!layout) return;
    root = layout.root;
    timeline = layout.timeline;
    MyUtils::popLayer(root);
    levelpopup::playFrames(timeline, kOpenFrom, kOpenTo);
    panel = root->getChildByName("bg");
    if (!panel) {
        eng::log("TupLayer: %s has no \"bg\"", kLayout);
        return;
    }
    eng::ui::Button* closeButton = panel->getChildByName<eng::ui::Button>("Button_x");
    rewardpopup::onTap(closeButton, rewardpopup::Feedback::Squeeze, [this, closeButton] {
        closeButton->setTouchEnabled(false);
        close();
    });
    rewardpopup::onTap(panel->getChildByName<eng::ui::Button>("Button_ok"), rewardpopup::Feedback::Squeeze, [this] {
        guard::raise(this);
        SDKUtil::getInstance()->gotoFB();
        if (LevelScene::myLevelScene) LevelScene::myLevelScene->opentouch(true);
        // The wait runs as an action of panel, a node inside this popup, so it belongs to the
        // popup's own lifetime. A second tap during the delay starts a second wait, whose call
        // finds claimed already set.
        panel->runAction(eng::Sequence::create(eng::DelayTime::create(kVisitSeconds),
                                               eng::CallFunc::create([this] { buySuccess(0); })));
    });
}

void TupLayer::buySuccess(int) {
    if (claimed) return;
    claimed = true;
    guard::raise(this);
    SDKUtil::getInstance()->addUserEvent("bonus", kRewardEvent);
    settings::set(settings::kHasThumbsUp, true);
    PropSystem* wallet = PropSystem::getInstance();
    // Both boosters enter the wallet before saveWalletAndQueueCoins below, so that the save
    // includes them.
    wallet->addOutTool2(1);
    wallet->addOutTool1(1);
    rewardpopup::queue(kOutTool1Slot, 1);
    rewardpopup::queue(kOutTool2Slot, 1);
    rewardpopup::saveWalletAndQueueCoins(kRewardCoins);
    rewardpopup::handOver(this);
    rewardpopup::cleanHubButton(MainLayer::kLikeButton);
    if (LevelScene::myLevelScene) LevelScene::myLevelScene->opentouch(false);
    close();
}

// Reached from the close button and from buySuccess; the first call wins, and the popup leaves its
// parent only after the closing frames have played.
void TupLayer::close() {
    if (closing) return;
    closing = true;
    guard::raise(this);
    levelpopup::playClosing(timeline, kCloseFrom, kCloseTo, [this] {
        // After a reward the hub holds the guard on until it has shown the queue.
        guard::release(this);
        removeFromParent();
    });
}
