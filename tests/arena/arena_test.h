// The arena's fixture: a loaded player, the prize jar's skeleton and the frame animations the
// loading scene registers, and the arena screen opened on a given track.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/DataManager.h"
#include "app/LifeSystem.h"
#include "app/LoadingScene.h"
#include "app/SpinAnimation.h"
#include "arena/Carnival.h"
#include "engine/armature.h"
#include "engine/ui_button.h"
#include "engine/ui_loading_bar.h"
#include "engine/ui_text.h"
#include "hub/LevelScene.h"
#include "levelplay/LevelPopups.h"
#include "app/shell_test.h"

namespace arenatest {

class ArenaTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        prepare();
    }
    // What a new process of the game has loaded before the arena opens.
    void prepare() {
        DataManager::getInstance()->init();
        for (const char* name : {"yaojiang", "winbtn", "freebooster"})
            SpinAnimation::getInstance()->addSkeletonData(name, std::string("ani/") + name + "/skeleton.atlas",
                                                          std::string("ani/") + name + "/skeleton.json");
        for (const char* base : LoadingScene::aniNames) {
            const std::string files(base);
            eng::ArmatureRegistry::instance().addFiles(files + "0.png", files + "0.plist", files + ".ExportJson");
        }
        LifeSystem::getInstance();
    }
    Carnival* openArena(int maxLevel, bool playNext) {
        DataManager::getInstance()->setMaxLv(1, maxLevel);
        Carnival::m_playNext = playNext;
        runScene(Carnival::createScene());
        return screen<Carnival>();
    }
    template <class T = eng::Node>
    T* widget(const std::string& name) {
        Carnival* arena = screen<Carnival>();
        return arena ? levelpopup::find<T>(arena, name) : nullptr;
    }
    std::string levelLabel() {
        auto* label = widget<eng::ui::TextBMFont>("BitmapFontLabel_1");
        return label ? label->getString() : "<none>";
    }
    std::string textOf(const std::string& parent) {
        eng::Node* node = widget(parent);
        auto* text = node ? node->getChildByName<eng::ui::Text>("Text_1") : nullptr;
        return text ? text->getString() : "<none>";
    }
};

}  // namespace arenatest
