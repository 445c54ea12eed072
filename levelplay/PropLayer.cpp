#include "levelplay/PropLayer.h"

#include <string>

#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "hub/LevelScene.h"
#include "levelplay/LevelPopups.h"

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
    SDKUtil* sdk = SDKUtil::getInstance();
    sdk->addUserEvent("bonus", ("prop_buy_" + std::to_string(tool)).c_str());
    PropSystem* wallet = PropSystem::getInstance();
    int price = kPrices[tool];
    if (wallet->coin < price) return;
    wallet->coin -= price;
    if (tool == 0) wallet->addTool1(1);
    else if (tool == 1) wallet->addTool2(1);
    else wallet->addTool3(1);
    wallet->SaveData();
    sdk->FireSpendCurrency(kSpendItems[tool], "coin", price);
    removeFromParent();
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
    SDKUtil* sdk = SDKUtil::getInstance();
    sdk->addUserEvent("bonus", ("prop_buy_out_" + std::to_string(outTool)).c_str());
    PropSystem* wallet = PropSystem::getInstance();
    int price = kOutPrices[outTool];
    if (wallet->coin < price) return;
    wallet->coin -= price;
    if (outTool == 0) wallet->addOutTool1(1);
    else if (outTool == 1) wallet->addOutTool2(1);
    else wallet->addOutTool3(1);
    wallet->SaveData();
    sdk->FireSpendCurrency(kOutSpendItems[outTool], "coin", price);
    eng::RefPtr<PropLayer> keep(this);
    if (bought) bought(outTool);
    removeFromParent();
}
