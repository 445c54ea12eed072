/*
 * Helpers with which reward screens wire their buttons, queue what was won and pass control to the
 * hub. Amounts go into LevelScene::updateRew by slot, and handOver then sets isHasRew to announce
 * them. The slots therefore have to be filled before handOver is called.
 */
#include "rewards/RewardPopup.h"

#include <cstdio>

#include "app/BaseLayer.h"
#include "app/DataManager.h"
#include "app/MyLabel.h"
#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "engine/ui_button.h"
#include "engine/ui_layout_panel.h"
#include "hub/HubConstants.h"
#include "hub/LevelScene.h"
#include "hub/MainLayer.h"
#include "hub/RewardingGuard.h"
#include "levelplay/LevelPopups.h"
#include "rewards/FloatingTip.h"
#include "rewards/RewardConstants.h"

namespace rewardpopup {

void onTap(eng::ui::Button* button, Feedback feedback, std::function<void()> action, bool always) {
    if (!button) return;
    button->addTouchEventListener(
        [feedback, always, action = std::move(action)](eng::Widget* sender, eng::TouchEventType type) {
            // The press feedback gets each touch event, even while the action itself is held back.
            if (feedback == Feedback::Squeeze) BaseLayer::TouchCallBack(sender, type);
            else MyUtils::TouchCallBack(sender, type);
            // The flag is read when the touch ends, not when the button is wired, so a hold raised
            // in between still blocks the action.
            if (type == eng::TouchEventType::Ended && (always || !LevelScene::rewarding)) action();
        });
}

void showMessage(eng::Node*& holder, eng::Node* parent, const eng::Vec2& at, const std::string& text) {
    rewards::showFloatingTip(holder, parent, at, rewards::kZMessage, text);
}

void queue(int slot, int amount) {
    // A slot outside the array is dropped silently.
    if (slot >= 0 && slot < LevelScene::kRewardKinds) LevelScene::updateRew[slot] = amount;
}

void queueCoins(int coins) {
    DataManager* data = DataManager::getInstance();
    // A slot still waiting for its flight is replaced, so its coins leave the saved sum too.
    const int waiting = LevelScene::updateRew[hub::kCoinSlot] > 0 ? LevelScene::updateRew[hub::kCoinSlot] : 0;
    // With 100 saved, 20 of them still waiting, queuing 50 gives 100 - 20 + 50 = 130; the slot
    // then holds 50, so the saved sum matches what will fly.
    data->setMoney(data->getMoney() - waiting + coins);
    data->saveData();
    queue(hub::kCoinSlot, coins);
}

void saveWalletAndQueueCoins(int coins) {
    PropSystem::getInstance()->syncData();
    queueCoins(coins);
}

void cleanHubButton(int button) {
    if (LevelScene* hub = LevelScene::myLevelScene)
        if (MainLayer* page = hub->getMapPage()) page->cleanBtn(button);
}

void handOver(eng::Node* from) {
    LevelScene::isHasRew = true;
    LevelScene* hub = LevelScene::myLevelScene;
    if (hub && hub->isRunning()) guard::handOn(from, hub);
    else guard::release(from);
}

std::string clockText(int seconds) {
    if (seconds < 0) seconds = 0;
    char text[32];
    // 3725 seconds become "01:02:05".
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / hub::kSecondsPerHour,
                  seconds % hub::kSecondsPerHour / hub::kSecondsPerMinute, seconds % hub::kSecondsPerMinute);
    return text;
}

void setPicture(eng::Node* node, const std::string& picture) { levelpopup::setPicture(node, picture.c_str()); }

}  // namespace rewardpopup
