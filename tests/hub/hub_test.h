// The hub's fixture: the app shell's, with the player's data loaded, the skeletons the hub shows
// registered, and helpers to open the home scene and find its parts.
#pragma once

#include <string>

#include "app/DataManager.h"
#include "app/SpinAnimation.h"
#include "app/shell_test.h"
#include "engine/ui_button.h"
#include "engine/ui_layout_panel.h"
#include "hub/LevelScene.h"
#include "hub/MainLayer.h"

namespace hubtest {

class HubTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        DataManager::getInstance()->init();
        for (const char* name : {"petskin", "red_point"}) {
            const std::string folder = std::string("ani/") + name + "/skeleton";
            SpinAnimation::getInstance()->addSkeletonData(name, folder + ".atlas", folder + ".json");
        }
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
    static eng::ui::Button* mapButton(const char* name) {
        MainLayer* page = LevelScene::myLevelScene ? LevelScene::myLevelScene->getMapPage() : nullptr;
        return page ? page->getPage()->getChildByName<eng::ui::Button>(name) : nullptr;
    }
    static bool blockerUp() {
        return LevelScene::myLevelScene && LevelScene::myLevelScene->getTouchBlocker()->isTouchEnabled();
    }
};

}  // namespace hubtest
