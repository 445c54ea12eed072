// The hub's fixture: the app shell's, with the player's data loaded, the skeletons and frame
// animations the hub shows registered, and helpers to open the home scene and find its parts.
#pragma once

#include <string>

#include "app/DataManager.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "app/TimeRecorder.h"
#include "app/shell_test.h"
#include "engine/armature.h"
#include "engine/clock.h"
#include "engine/ui_button.h"
#include "engine/ui_layout_panel.h"
#include "hub/HubKeys.h"
#include "hub/LevelScene.h"
#include "hub/MainLayer.h"

namespace hubtest {

// Every first-time guide, intro and offer passed and the daily reward claimed just now, so that
// neither popup chain opens anything.
inline void passOneTimeSteps() {
    for (const settings::BoolKey& key :
         {settings::kFirstLevelChest, settings::kFirstStarChest, settings::kFirstTup, settings::kFristDaily,
          settings::kFirstRankModel, settings::kFirstHardModel, settings::kPetGuide, settings::kFristTask})
        settings::set(key, true);
    settings::set(settings::kDailyGetTimes, eng::Clock::now());
}
// The same, with the day's offline reward offered too, so that the home scene opens nothing.
inline void passFirstTimeSteps() {
    passOneTimeSteps();
    TimeRecorder::recordCurrentDate(settings::kTaskLastDate);  // the day started, its offer made
    settings::set(settings::kOnLineGame, true);
}

// The hub's fixture. Its player has passed every one-time popup, so a hub opens onto the map page;
// tests of the chains clear the keys they look at.

class HubTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        DataManager::getInstance()->init();
        passOneTimeSteps();
        for (const char* name : {"petskin", "red_point", "jiangpai", "kaixiang1", "kaixiang2", "mainbtn"}) {
            const std::string folder = std::string("ani/") + name + "/skeleton";
            SpinAnimation::getInstance()->addSkeletonData(name, folder + ".atlas", folder + ".json");
        }
        eng::ArmatureRegistry::instance().addFiles("ani/xingxinghuode/xiao_level0.png",
                                                   "ani/xingxinghuode/xiao_level0.plist",
                                                   "ani/xingxinghuode/xiao_level.ExportJson");
        test::setHostAnswer("hasVideo", false);
        test::drainHostCalls();
    }

    LevelScene* openHub() {
        runScene(LevelScene::createScene());
        return screen<LevelScene>();
    }
    // Opens the hub and waits out the cover and the idle chain, which lifts the touch blocker.
    LevelScene* openIdleHub() {
        LevelScene* home = openHub();
        stepSeconds(1.1);
        return home;
    }
    static MainLayer* mapPage() { return LevelScene::myLevelScene ? LevelScene::myLevelScene->getMapPage() : nullptr; }
    static eng::ui::Button* mapButton(const char* name) {
        MainLayer* page = mapPage();
        return page ? page->getPage()->getChildByName<eng::ui::Button>(name) : nullptr;
    }
    static bool blockerUp() {
        return LevelScene::myLevelScene && LevelScene::myLevelScene->getTouchBlocker()->isTouchEnabled();
    }
};

}  // namespace hubtest
