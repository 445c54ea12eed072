#include "hub/HubPopups.h"

#include "app/MyUtils.h"
#include "engine/director.h"
#include "engine/ui_button.h"
#include "hub/LevelScene.h"
#include "levelplay/LifeLayer.h"
#include "levelplay/PlayLayer.h"
#include "rewards/ChestOpenLayer.h"
#include "rewards/DailyLayer.h"
#include "rewards/HatLayer.h"
#include "rewards/LevelChestLayer.h"
#include "rewards/OffLineLayer.h"
#include "rewards/StarChestLayer.h"
#include "rewards/TaskLayer.h"
#include "rewards/TupLayer.h"
#include "rewards/WatchVideo.h"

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
eng::Node* createLevelMap() { return HubPopupStandIn::create("LevelMap"); }
eng::Node* createOffLineLayer() { return OffLineLayer::create(); }
eng::Node* createNewMap() { return HubPopupStandIn::create("NewMap"); }
eng::Node* createLianShengLyaer() { return HubPopupStandIn::create("LianShengLyaer"); }
eng::Node* createDailyLayer() { return DailyLayer::create(); }
eng::Node* createChestOpenLayer() { return ChestOpenLayer::create(); }
eng::Node* createLevelChestLayer() { return LevelChestLayer::create(); }
eng::Node* createStarChestLayer() { return StarChestLayer::create(); }
eng::Node* createTaskLayer() { return TaskLayer::create(); }
eng::Node* createWatchVideo() { return WatchVideo::create(); }
eng::Node* createTupLayer() { return TupLayer::create(); }
eng::Node* createHatLayer() { return HatLayer::create(); }

}  // namespace hubpopup
