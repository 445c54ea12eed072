/*
 * Builds each popup through its own class and returns it as a plain eng::Node, so any of these
 * functions fits the factory parameter of openOnHub. openOnHub finds the live hub through
 * LevelScene::myLevelScene, which the hub sets in init and clears when it is destroyed, and adds
 * the new popup to it.
 */
#include "hub/HubPopups.h"

#include "hub/HubConstants.h"
#include "hub/LevelMap.h"
#include "hub/LevelScene.h"
#include "hub/LianShengLyaer.h"
#include "hub/NewMap.h"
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

namespace hubpopup {

eng::Node* createPlayLayer() { return PlayLayer::create(); }
eng::Node* createLifeLayer() { return LifeLayer::create(); }
eng::Node* createLevelMap() { return LevelMap::create(); }
eng::Node* createOffLineLayer() { return OffLineLayer::create(); }
eng::Node* createNewMap() { return NewMap::create(); }
eng::Node* createLianShengLyaer() { return LianShengLyaer::create(); }
eng::Node* createDailyLayer() { return DailyLayer::create(); }
eng::Node* createChestOpenLayer() { return ChestOpenLayer::create(); }
eng::Node* createLevelChestLayer() { return LevelChestLayer::create(); }
eng::Node* createStarChestLayer() { return StarChestLayer::create(); }
eng::Node* createTaskLayer() { return TaskLayer::create(); }
eng::Node* createWatchVideo() { return WatchVideo::create(); }
eng::Node* createTupLayer() { return TupLayer::create(); }
eng::Node* createHatLayer() { return HatLayer::create(); }

void openOnHub(eng::Node* (*factory)(), int tag) {
    LevelScene* hubLayer = LevelScene::myLevelScene;
    // Tested before the factory runs, so that without a hub no popup is built that would have no
    // parent to hold it.
    if (!hubLayer) return;
    if (eng::Node* popup = factory()) hubLayer->addChild(popup, hub::kPopupZOrder, tag);
}

}  // namespace hubpopup
