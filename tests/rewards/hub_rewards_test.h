// The fixture of the hub's reward pages and popups: the home scene's, with the skeletons and
// frame animations the pet house shows registered, a player far enough on for the pet house, and
// helpers to reach the pages, tap a widget by name and read the host calls.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "app/LoadingScene.h"
#include "app/PropSystem.h"
#include "engine/armature.h"
#include "engine/settings_store.h"
#include "hub/HubConstants.h"
#include "hub/HubKeys.h"
#include "hub/hub_test.h"
#include "levelplay/LevelPopups.h"
#include "rewards/PetLayer.h"
#include "rewards/TiLiLayer.h"

namespace rewardstest {

class HubRewardsTest : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        SpinAnimation::getInstance()->addSkeletonData("pettip", "ani/pettip/skeleton.atlas", "ani/pettip/skeleton.json");
        for (const char* base : LoadingScene::aniNames) {
            const std::string files(base);
            eng::ArmatureRegistry::instance().addFiles(files + "0.png", files + "0.plist", files + ".ExportJson");
        }
    }

    // An idle hub for a player whose highest open level is `maxLevel` (the pet house opens at 26).
    LevelScene* openHubAt(int maxLevel) {
        DataManager::getInstance()->setMaxLv(0, maxLevel);
        settings::set(settings::kOnLineGame, true);  // no offline reward unless a test asks for it
        return openIdleHub();
    }
    static PetLayer* petPage() { return LevelScene::myLevelScene->getPetPage(); }
    static TiLiLayer* lifeCase() { return LevelScene::myLevelScene->getLifeCasePage(); }
    // Turns the hub to `page` as the tab bar does, and waits out the tab animation.
    void showPage(int page) {
        tapNode(LevelScene::myLevelScene->getTab(page));
        stepSeconds(0.5);
    }
    void tapButton(eng::Node* parent, const std::string& name) {
        eng::ui::Button* button = levelpopup::findButton(parent, name);
        ASSERT_NE(button, nullptr) << name;
        tapNode(button);
    }
    static std::vector<std::string> calls() { return test::drainHostCalls(); }
    static int count(const std::vector<std::string>& calls, const std::string& call) {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    // The reward display's icons and the ten-coin flight, to their end.
    void waitOutRewardDisplay() { stepSeconds(4.0); }
};

}  // namespace rewardstest
