// The fixture of the popups after a level: a running level scene on the bundled pack, a loaded
// player, the animations the loading scene registers, and helpers to find a popup and tap its
// widgets by name.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/LifeSystem.h"
#include "app/LoadingScene.h"
#include "app/SpinAnimation.h"
#include "app/shell_test.h"
#include "engine/armature.h"
#include "engine/ui_button.h"
#include "levelplay/LevelPopups.h"

namespace popuptest {

class PopupTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        DataManager::getInstance()->init();
        for (const char* name : {"freebooster", "winbtn"})
            SpinAnimation::getInstance()->addSkeletonData(name, std::string("ani/") + name + "/skeleton.atlas",
                                                          std::string("ani/") + name + "/skeleton.json");
        for (const char* base : LoadingScene::aniNames) {
            const std::string files(base);
            eng::ArmatureRegistry::instance().addFiles(files + "0.png", files + "0.plist", files + ".ExportJson");
        }
        LifeSystem::getInstance();
        runScene(GameScene::createScene());
        level = screen<GameScene>();
        test::drainHostCalls();
    }

    // A new T on the level scene's layer at `z`.
    template <class T>
    T* open(int z) {
        T* popup = T::create();
        level->addChild(popup, z);
        return popup;
    }
    // The first T on the level scene's layer, or null.
    template <class T>
    T* popupOn(eng::Node* parent) {
        if (!parent) return nullptr;
        for (eng::Node* child : parent->getChildren())
            if (T* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }
    void tapButton(eng::Node* popup, const std::string& name) {
        eng::ui::Button* button = levelpopup::findButton(popup, name);
        ASSERT_NE(button, nullptr) << name;
        tapNode(button);
    }
    std::vector<std::string> calls() { return test::drainHostCalls(); }
    static bool has(const std::vector<std::string>& calls, const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    GameScene* level = nullptr;
};

}  // namespace popuptest
