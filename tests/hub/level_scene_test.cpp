/*
 * Checks how the static state shared by the hub, the game screen and the start screen behaves
 * across scene changes. One test reads the values that hold before a scene is opened. Another
 * dirties them, creates a hub and sorts what is reset from what must survive. The last one runs
 * the screens in turn and watches the live-scene pointers.
 */
#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/StartScene.h"
#include "arena/Carnival.h"
#include "engine/settings_store.h"
#include "hub/LevelScene.h"
#include "app/shell_test.h"

namespace {

class LevelSceneTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        DataManager::getInstance()->init();
    }
};

// No scene is run first, so the null pointer and the -1 are what code running before the first hub
// would read.
TEST_F(LevelSceneTest, StaticsStartAtTheirProgramStartValues) {
    EXPECT_EQ(LevelScene::curLevel, 1);
    EXPECT_EQ(LevelScene::myLevelScene, nullptr);
    EXPECT_EQ(LevelScene::cilk_now, -1);
    EXPECT_FALSE(LevelScene::rewarding);
    EXPECT_FALSE(LevelScene::g_bringBoots[0] || LevelScene::g_bringBoots[1] || LevelScene::g_bringBoots[2]);
    EXPECT_EQ(Carnival::myCarnival, nullptr);
    EXPECT_EQ(Carnival::g_curLevel, 0);
    EXPECT_FALSE(Carnival::m_playNext);
}

// Each static first gets a value unlike its reset one, since a reset to the value already held
// would prove nothing. playNext, g_gameRate and g_bringBoots must keep theirs, because a hub
// opened after a game still has to read them.
TEST_F(LevelSceneTest, HubCreationResetsItsSetAndLeavesTheRest) {
    LevelScene::propshow = true;
    LevelScene::chest_type = 2;
    LevelScene::fly_coin_num = 40;
    LevelScene::cilk_now = 1;
    LevelScene::isHasRew = true;
    LevelScene::updateRew[3] = 7;
    LevelScene::rewarding = true;
    LevelScene::playNext = true;
    LevelScene::g_gameRate = true;
    LevelScene::g_bringBoots[1] = true;
    GameScene::g_sceneType = 1;
    // These two stored values are sources, not leftovers: the new hub is expected to copy 17 into
    // curLevel and 3 into m_videoNum.
    DataManager::getInstance()->setMaxLv(0, 17);
    eng::SettingsStore::instance().setInt(LevelScene::kMapVideoNumKey, 3);

    runScene(LevelScene::createScene());
    LevelScene* home = screen<LevelScene>();
    EXPECT_EQ(LevelScene::myLevelScene, home);
    EXPECT_FALSE(LevelScene::propshow);
    EXPECT_EQ(LevelScene::chest_type, 0);
    EXPECT_EQ(LevelScene::fly_coin_num, 0);
    EXPECT_EQ(LevelScene::cilk_now, -1);
    EXPECT_FALSE(LevelScene::isHasRew);
    EXPECT_EQ(LevelScene::updateRew[3], 0);
    EXPECT_EQ(LevelScene::curLevel, 17);
    EXPECT_EQ(LevelScene::m_videoNum, 3);
    EXPECT_EQ(GameScene::g_sceneType, 0);
    EXPECT_FALSE(LevelScene::rewarding) << "a new hub starts with no guard held";
    EXPECT_TRUE(LevelScene::playNext);
    EXPECT_TRUE(LevelScene::g_gameRate);
    EXPECT_TRUE(LevelScene::g_bringBoots[1]);
    EXPECT_NE(eng::dumpTree(home).find("loading1.png"), std::string::npos) << "revealed under the cover";
}

TEST_F(LevelSceneTest, EachScreenClearsTheLivePointersOfTheOthers) {
    runScene(LevelScene::createScene());
    ASSERT_NE(LevelScene::myLevelScene, nullptr);
    runScene(GameScene::createScene());
    EXPECT_EQ(LevelScene::myLevelScene, nullptr);
    EXPECT_NE(GameScene::myGameScene, nullptr);
    runScene(StartScene::createScene());
    EXPECT_EQ(GameScene::myGameScene, nullptr);
    EXPECT_NE(StartScene::mystartScene, nullptr);
    runScene(LevelScene::createScene());
    EXPECT_EQ(StartScene::mystartScene, nullptr);
}

}  // namespace
