/*
 * Runs the level screen inside the shell fixture and checks what it shows, what it reports to the
 * host and how it leaves. Mode, level and coins live in statics, singletons and stored settings,
 * so a test sets them first, calls open() to run a new scene, and then reads the node tree, the
 * log or the drained host calls. Time passes only when a test steps it, which is how the coin
 * counter and the covers are followed from one moment to the next.
 */
#include <gmock/gmock.h>

#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/JumpScene.h"
#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "arena/Carnival.h"
#include "arena/CarnivalGame.h"
#include "board/GameKernel.h"
#include "engine/audio_engine.h"
#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "hub/LevelScene.h"
#include "shell_test.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class GameSceneTest : public test::ShellTest {
protected:
    // The host calls recorded during set-up are thrown away last, so a later drain lists only what
    // the test itself caused.
    void SetUp() override {
        ShellTest::SetUp();
        DataManager::getInstance()->init();
        test::drainHostCalls();
    }
    // Level, mode and settings have to be in place before this call, because the scene is created
    // here and shown at once.
    GameScene* open() {
        runScene(GameScene::createScene());
        return screen<GameScene>();
    }
    // Shown values, one per tick, until the counter rests.
    std::vector<int> countUp(GameScene* level) {
        std::vector<int> shown;
        // The cap of 200 ticks turns a counter that never arrives into a failed comparison instead
        // of an endless loop; the longest run below needs 53 ticks.
        for (int tick = 0; tick < 200 && level->getShownCoins() != PropSystem::getInstance()->coin; ++tick) {
            stepSeconds(GameScene::kCoinTickSeconds);
            shown.push_back(std::stoi(level->getCoinLabel()->getString()));
        }
        return shown;
    }
};

TEST_F(GameSceneTest, CoinCounterStepsTowardAGainAndDropsAtOnce) {
    PropSystem::getInstance()->coin = 0;
    GameScene* level = open();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getCoinLabel()->getString(), "0");

    PropSystem::getInstance()->coin = 2000;
    // The step depends on the coins still missing: over 1000 adds 500, over 500 adds 100, over 100
    // adds 20, over 50 adds 10, over 10 adds 2, and a smaller gap is closed in one go. At 1000
    // shown the gap is exactly 1000, so the next step is 100.
    std::vector<int> expected = {500, 1000};
    for (int v = 1100; v <= 1500; v += 100) expected.push_back(v);
    for (int v = 1520; v <= 1900; v += 20) expected.push_back(v);
    for (int v = 1910; v <= 1950; v += 10) expected.push_back(v);
    for (int v = 1952; v <= 1990; v += 2) expected.push_back(v);
    expected.push_back(2000);
    EXPECT_EQ(countUp(level), expected);

    // A gap of 7 is within the last band and closes in one tick; a loss, from 2007 down to 150,
    // takes one tick whatever its size.
    PropSystem::getInstance()->coin = 2007;
    EXPECT_THAT(countUp(level), ElementsAre(2007));
    PropSystem::getInstance()->coin = 150;
    EXPECT_THAT(countUp(level), ElementsAre(150));
}

TEST_F(GameSceneTest, StepRuleAtTheEdgesOfEachBand) {
    struct Case {
        // Each limit belongs to the smaller step: a gap of 1001 moves by 500 but 1000 by 100, and
        // a gap of 11 moves by 2 but 10 closes at once. The last two rows are a counter at rest
        // and a drop.
        int shown, coins, next;
    } cases[] = {{0, 1001, 500}, {0, 1000, 100}, {0, 501, 100}, {0, 500, 20}, {0, 101, 20}, {0, 100, 10},
                 {0, 51, 10},    {0, 50, 2},     {0, 11, 2},    {0, 10, 10},  {5, 5, 5},     {9, 3, 3}};
    for (const Case& c : cases) EXPECT_EQ(GameScene::nextShownCoins(c.shown, c.coins), c.next) << c.shown << "->" << c.coins;
}

TEST_F(GameSceneTest, OpeningSetsTheStaticsBuildsTheBoardAndReportsTheLevel) {
    LevelScene::curLevel = 12;
    GameScene* level = open();
    EXPECT_EQ(GameScene::myGameScene, level);
    EXPECT_EQ(LevelScene::myLevelScene, nullptr);
    EXPECT_EQ(Carnival::myCarnival, nullptr);
    EXPECT_EQ(eng::dumpTree(level).find("CarnivalGame"), std::string::npos);
    // The dump carries the z order, so this fixes the board's layer as well as its presence.
    EXPECT_NE(eng::dumpTree(level).find("GameKernel z=2"), std::string::npos);
    EXPECT_THAT(test::drainHostCalls(), Contains("UMStartLevel(12)"));
    EXPECT_FALSE(level->getCoinBar()->isTouchEnabled());
}

TEST_F(GameSceneTest, ArenaSendsItsOwnStartEventAndShowsNoBoardWithoutItsLevelFile) {
    // The arena levels are generated at build time; the pack alone has none, so the arena board
    // fails its init and is left out.
    eng::FileUtils::setSearchPaths({});
    // Scene type 1 selects the arena, whose level number comes from Carnival and not from
    // LevelScene.
    GameScene::g_sceneType = 1;
    Carnival::g_curLevel = 5;
    GameScene* level = open();
    EXPECT_EQ(eng::dumpTree(level).find("CarnivalGame"), std::string::npos);
    std::vector<std::string> calls = test::drainHostCalls();
    // The start event goes out although the board could not be built.
    EXPECT_THAT(calls, Contains("FirebaselogEvent(arena_lv_start,,5,)"));
    EXPECT_THAT(callsStartingWith(calls, "UMStartLevel"), IsEmpty());
}

TEST_F(GameSceneTest, ALevelThatCannotBeLoadedGoesBackHomeUnderTheCover) {
    // One row for each mode, since each looks for its level in a place of its own.
    const struct {
        const char* name;
        int sceneType;
        int level;
    } cases[] = {{"a level without its file", 0, 9999}, {"an arena level without its file", 1, 5}};
    eng::FileUtils::setSearchPaths({});  // the pack alone, without the generated levels
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameScene::g_sceneType = c.sceneType;
        LevelScene::curLevel = c.level;
        // Both level numbers are set, so the row's scene type alone decides which one is used.
        Carnival::g_curLevel = c.level;
        // Without this the second row could pass on the message logged by the first.
        eng::Log::clear();
        GameScene* level = open();
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(eng::Log::contains("GameScene: the level could not be loaded; back to the home scene"));
        EXPECT_EQ(eng::dumpTree(level).find("GameKernel"), std::string::npos);

        // The switch comes 0.7 s after leaving begins: 0.6 s is still before it, and the further
        // 0.2 s below goes past it.
        stepSeconds(0.6);
        EXPECT_EQ(screen<GameScene>(), level) << "the switch waits for the cover";
        const std::string tree = eng::dumpTree(director().getRunningScene());
        std::size_t covers = 0;
        // Counts the picture's name in the dump, restarting one character after each hit.
        for (std::size_t at = tree.find("loading1.png"); at != std::string::npos; at = tree.find("loading1.png", at + 1))
            ++covers;
        EXPECT_EQ(covers, 2u) << "the arrival's cover and the way back's";
        stepSeconds(0.2);
        ASSERT_NE(screen<LevelScene>(), nullptr);
        EXPECT_EQ(LevelScene::myLevelScene, screen<LevelScene>());
        EXPECT_EQ(GameScene::myGameScene, nullptr);
        // Only the arena row starts from another value, so it is the one that shows the mode being
        // put back to 0.
        EXPECT_EQ(GameScene::g_sceneType, 0);
    }
}

TEST_F(GameSceneTest, ChampionModeSendsNoLevelStart) {
    settings::set(settings::kIsRankModel, true);
    open();
    EXPECT_THAT(callsStartingWith(test::drainHostCalls(), "UMStartLevel"), IsEmpty());
}

TEST_F(GameSceneTest, CoinBarKeepsItsDistanceRatioOnNarrowScreens) {
    struct Case {
        float wide;
        float scale;
    };
    // The scale is the width over 720, held at 1: 591 gives about 0.82, while 960 stays at 1.
    for (Case c : {Case{591, 591.0f / 720}, Case{960, 1.0f}}) {
        SCOPED_TRACE(c.wide);
        director().setFrameSize({c.wide, 1280});
        GameScene* level = open();
        eng::ui::Button* bar = level->getCoinBar();
        EXPECT_FLOAT_EQ(bar->getScale(), c.scale);
        // The inset shrinks with the bar. Moving right by inset * (1 - scale) leaves a distance of
        // inset * scale to the edge, which the last check measures directly.
        float x = c.wide - GameScene::kBarRightInset;
        EXPECT_FLOAT_EQ(bar->getPositionX(), x + (c.wide - x) * (1 - c.scale));
        EXPECT_NEAR(c.wide - bar->getPositionX(), GameScene::kBarRightInset * c.scale, 1e-3);
    }
}

TEST_F(GameSceneTest, TheLevelWonInterstitialIsPreloadedOnceLevelSixIsReached) {
    using Calls = std::vector<std::string>;
    for (const auto& [highest, preloads] : {std::pair{5, Calls{}}, {6, Calls{"loadInters(2)"}}, {40, Calls{"loadInters(2)"}}}) {
        SCOPED_TRACE(highest);
        DataManager::getInstance()->setMaxLv(0, highest);
        // Drops anything recorded while the highest level was set, so the calls compared come from
        // the opening.
        test::drainHostCalls();
        open();
        EXPECT_EQ(callsStartingWith(test::drainHostCalls(), "loadInters"), preloads);
    }
}

TEST_F(GameSceneTest, TheLevelArrivesUnderTheCoverWhichFadesAndGoes) {
    // Looks through the level's direct children only and gives null once the cover has been
    // removed.
    auto cover = [](GameScene* level) -> eng::Node* {
        for (eng::Node* child : level->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child); s && s->getPicturePath() == JumpScene::kCoverPicture)
                return child;
        return nullptr;
    };
    GameScene* level = open();
    ASSERT_NE(cover(level), nullptr);
    EXPECT_EQ(cover(level)->getLocalZOrder(), JumpScene::kCoverZOrder);
    EXPECT_EQ(cover(level)->getOpacity(), 255);
    int sounds = 0;
    for (const auto& call : eng::AudioEngine::calls(eng::AudioEngine::Op::Play)) sounds += call.path == JumpScene::kTransitionSound;
    EXPECT_EQ(sounds, 1);
    stepSeconds(JumpScene::kRevealWaitSeconds);
    ASSERT_NE(cover(level), nullptr);
    EXPECT_EQ(cover(level)->getOpacity(), 255) << "opaque while the level settles";
    // The two extra frames leave room for rounding and for the removal that follows the fade.
    stepSeconds(JumpScene::kFadeOutSeconds + 2 * eng::kFrameSeconds);
    EXPECT_EQ(cover(level), nullptr);
}

}  // namespace
