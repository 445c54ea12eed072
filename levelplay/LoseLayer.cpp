#include "levelplay/LoseLayer.h"

#include <algorithm>
#include <iterator>

#include "app/AudioUtils.h"
#include "app/GameScene.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "engine/notification_center.h"
#include "hub/LevelScene.h"
#include "levelplay/LevelPopups.h"

LoseLayer* LoseLayer::create() { return eng::make<LoseLayer>(); }

bool LoseLayer::init() {
    if (!BaseLayer::init()) return false;
    // The retry video of this popup reports here; its reward joins it with level play.
    eng::NotificationCenter::instance().add(this, [](eng::Object*) {}, SDKUtil::kVideoCallbackNotification);
    if (GameScene::g_sceneType == 0 && settings::get(settings::kIsTimeOne))
        settings::set(settings::kLife, settings::get(settings::kLife) - 1);
    settings::set(settings::kLianshengLevel, 0);
    settings::set(settings::kLianshengNowLevel, 0);
    if (!settings::get(settings::kIsRankModel)) SDKUtil::getInstance()->failLevel(LevelScene::curLevel);
    std::fill(std::begin(LevelScene::g_bringBoots), std::end(LevelScene::g_bringBoots), false);
    AudioUtils::playLoseMusic();
    levelpopup::addLayout(this, kLayout);
    return true;
}

LoseLayer::~LoseLayer() { eng::NotificationCenter::instance().removeAll(this); }
