#include "levelplay/PropLayer.h"

#include <string>

#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "hub/LevelScene.h"
#include "levelplay/LevelPopups.h"

namespace {

// Takes `price` coins for one more with `add`, saves and reports the spend; false, with nothing
// changed, when the coins fall short.
bool payForOne(int price, void (PropSystem::*add)(int), const char* item) {
    PropSystem* wallet = PropSystem::getInstance();
    if (wallet->coin < price) return false;
    wallet->coin -= price;
    (wallet->*add)(1);
    wallet->SaveData();
    SDKUtil::getInstance()->FireSpendCurrency(item, "coin", price);
    return true;
}

}  // namespace

PropLayer* PropLayer::create() { return eng::make<PropLayer>(); }

bool PropLayer::init() {
    if (!BaseLayer::init()) return false;
    // The free-coins video of this popup reports here; its reward joins it with level play.
    eng::NotificationCenter::instance().add(this, [](eng::Object*) {}, SDKUtil::kVideoCallbackNotification);
    return true;
}

PropLayer::~PropLayer() { eng::NotificationCenter::instance().removeAll(this); }

void PropLayer::setTools(int slot) {
    if (slot < 0 || slot >= kToolCount) {
        eng::log("PropLayer::setTools: no tool %d", slot);
        return;
    }
    tool = slot;
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);
    SDKUtil::getInstance()->addUserEvent("bonus", ("prop_show_" + std::to_string(tool)).c_str());
    levelpopup::onTap(levelpopup::findButton(layout.root, "Button_get"), [this] { buy(); });
    levelpopup::onTap(levelpopup::findButton(layout.root, "Button_close"), [this] {
        LevelScene::rewarding = false;
        removeFromParent();
    });
}

void PropLayer::buy() {
    if (tool < 0) return;
    SDKUtil::getInstance()->addUserEvent("bonus", ("prop_buy_" + std::to_string(tool)).c_str());
    static constexpr void (PropSystem::*kAdd[kToolCount])(int) = {&PropSystem::addTool1, &PropSystem::addTool2,
                                                                   &PropSystem::addTool3};
    if (payForOne(kPrices[tool], kAdd[tool], kSpendItems[tool])) removeFromParent();
}

void PropLayer::setTools(int booster, std::function<void(int)> onBought) {
    if (booster < 0 || booster >= kToolCount) {
        eng::log("PropLayer::setTools: no booster %d", booster);
        return;
    }
    outTool = booster;
    bought = std::move(onBought);
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);
    SDKUtil::getInstance()->addUserEvent("bonus", ("out_prop_show_" + std::to_string(outTool)).c_str());
    levelpopup::onTap(levelpopup::findButton(layout.root, "Button_get"), [this] { buyOutTool(); });
    levelpopup::onTap(levelpopup::findButton(layout.root, "Button_close"), [this] { removeFromParent(); });
}

void PropLayer::buyOutTool() {
    SDKUtil::getInstance()->addUserEvent("bonus", ("prop_buy_out_" + std::to_string(outTool)).c_str());
    static constexpr void (PropSystem::*kAdd[kToolCount])(int) = {&PropSystem::addOutTool1, &PropSystem::addOutTool2,
                                                                   &PropSystem::addOutTool3};
    if (!payForOne(kOutPrices[outTool], kAdd[outTool], kOutSpendItems[outTool])) return;
    eng::RefPtr<PropLayer> keep(this);
    if (bought) bought(outTool);
    removeFromParent();
}
