#include "hub/LevelScene.h"

#include <algorithm>
#include <iterator>

#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/JumpScene.h"
#include "app/StartScene.h"
#include "arena/Carnival.h"
#include "engine/director.h"
#include "engine/settings_store.h"

int LevelScene::curLevel = 1;
bool LevelScene::rewarding = false;
bool LevelScene::propshow = false;
bool LevelScene::playNext = false;
bool LevelScene::NewMap = false;
int LevelScene::addstar = 0;
int LevelScene::fly_coin_num = 0;
int LevelScene::freeBoots = 0;
bool LevelScene::g_bringBoots[kBoosterSlots] = {};
bool LevelScene::g_gameRate = false;
int LevelScene::chestnumoflevel = 0;
int LevelScene::chestnumofstar = 0;
int LevelScene::chest_type = 0;
int LevelScene::maxstage[kChampionStages] = {};
int LevelScene::updateRew[kRewardKinds] = {};
bool LevelScene::isHasRew = false;
int LevelScene::m_videoNum = 0;
eng::ui::PageView* LevelScene::m_pageview = nullptr;
LevelScene* LevelScene::myLevelScene = nullptr;
int LevelScene::cilk_now = kNoTabRequest;

namespace {

// Statics are process state, not engine state; the engine's reset stands for a new run.
[[maybe_unused]] const bool g_resetRegistered = [] {
    eng::Director::instance().addResetHook(&LevelScene::resetSharedState);
    return true;
}();

}  // namespace

void LevelScene::resetSharedState() {
    curLevel = 1;
    rewarding = propshow = playNext = NewMap = false;
    addstar = fly_coin_num = freeBoots = 0;
    std::fill(std::begin(g_bringBoots), std::end(g_bringBoots), false);
    g_gameRate = false;
    chestnumoflevel = chestnumofstar = chest_type = 0;
    std::fill(std::begin(maxstage), std::end(maxstage), 0);
    std::fill(std::begin(updateRew), std::end(updateRew), 0);
    isHasRew = false;
    m_videoNum = 0;
    m_pageview = nullptr;
    myLevelScene = nullptr;
    cilk_now = kNoTabRequest;
}

eng::Scene* LevelScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (LevelScene* layer = create()) scene->addChild(layer);
    return scene;
}

LevelScene* LevelScene::create() { return eng::make<LevelScene>(); }

bool LevelScene::init() {
    if (!eng::Layer::init()) return false;
    StartScene::mystartScene = nullptr;
    GameScene::myGameScene = nullptr;
    Carnival::myCarnival = nullptr;
    GameScene::g_sceneType = 0;

    myLevelScene = this;
    propshow = false;
    chestnumoflevel = chestnumofstar = chest_type = 0;
    fly_coin_num = 0;
    cilk_now = kNoTabRequest;
    m_pageview = nullptr;
    std::fill(std::begin(updateRew), std::end(updateRew), 0);
    isHasRew = false;
    m_videoNum = eng::SettingsStore::instance().getInt(kMapVideoNumKey, kDailyMapVideos);
    curLevel = DataManager::getInstance()->getMaxLv(0);

    AudioUtils::playLevelMusic();
    JumpScene::enterUi(this);
    return true;
}

LevelScene::~LevelScene() {
    // The home scene is replaced before the next screen initialises, and that screen clears the
    // pointer; a home scene torn down with the engine must not leave it dangling.
    if (myLevelScene == this) myLevelScene = nullptr;
}
