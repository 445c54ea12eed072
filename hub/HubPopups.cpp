#include "hub/HubPopups.h"

#include "app/MyUtils.h"
#include "engine/director.h"
#include "engine/ui_button.h"
#include "hub/LevelMap.h"
#include "hub/LevelScene.h"
#include "hub/LianShengLyaer.h"
#include "hub/NewMap.h"
#include "levelplay/LifeLayer.h"
#include "levelplay/PlayLayer.h"

namespace {

constexpr const char* kButtonPicture = "main/btn/biglv.png";
constexpr float kCloseButtonY = 440.0f;

eng::ui::Button* addButton(eng::Node* popup, const char* name, float y, std::function<void()> action) {
    eng::ui::Button* button = eng::ui::Button::create(kButtonPicture, kButtonPicture);
    if (!button) return nullptr;
    button->setName(name);
    button->setPosition(eng::Director::instance().getVisibleSize().width / 2, y);
    popup->addChild(button, 1);
    button->addTouchEventListener([action = std::move(action)](eng::Widget* sender, eng::TouchEventType type) {
        MyUtils::TouchCallBack(sender, type);
        if (type == eng::TouchEventType::Ended && !LevelScene::rewarding) action();
    });
    return button;
}

}  // namespace

HubPopupStandIn* HubPopupStandIn::create(const char* kind) {
    HubPopupStandIn* popup = eng::make<HubPopupStandIn>();
    if (popup && !popup->initWith(kind)) return nullptr;
    return popup;
}

bool HubPopupStandIn::initWith(const char* name) {
    kind = name;
    setName(name);  // scripts tap its buttons by the popup's name
    addButton(this, "Button_close", kCloseButtonY, [this] { removeFromParent(); });
    return true;
}

namespace hubpopup {

eng::Node* createPlayLayer() { return PlayLayer::create(); }
eng::Node* createLifeLayer() { return LifeLayer::create(); }
eng::Node* createLevelMap() { return LevelMap::create(); }
eng::Node* createOffLineLayer() { return HubPopupStandIn::create("OffLineLayer"); }
eng::Node* createNewMap() { return NewMap::create(); }
eng::Node* createLianShengLyaer() { return LianShengLyaer::create(); }
eng::Node* createDailyLayer() { return HubPopupStandIn::create("DailyLayer"); }
eng::Node* createChestOpenLayer() { return HubPopupStandIn::create("ChestOpenLayer"); }
eng::Node* createLevelChestLayer() { return HubPopupStandIn::create("LevelChestLayer"); }
eng::Node* createStarChestLayer() { return HubPopupStandIn::create("StarChestLayer"); }
eng::Node* createTaskLayer() { return HubPopupStandIn::create("TaskLayer"); }
eng::Node* createWatchVideo() { return HubPopupStandIn::create("WatchVideo"); }
eng::Node* createTupLayer() { return HubPopupStandIn::create("TupLayer"); }
eng::Node* createHatLayer() { return HubPopupStandIn::create("HatLayer"); }

}  // namespace hubpopup
