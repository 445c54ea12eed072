/*
 * Plays arena levels in the game scene and checks the level range, the look, the values a level
 * file leaves out and the win popup. The level and the arena mode are handed over in static
 * fields, which are set before the scene is created, and the running game is then picked from the
 * scene's children. One test puts its own level file ahead of the bundled ones; the last runs the
 * validator over the whole track without opening a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "app/GameScene.h"
#include "app/SettingsKeys.h"
#include "arena/Carnival.h"
#include "arena/CarnivalGame.h"
#include "arena/CarnivalWinLayer.h"
#include "board/LevelValidator.h"
#include "engine/audio_engine.h"
#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "levelplay/LevelPlayConstants.h"
#include "arena_test.h"

namespace {

class ArenaLevelTest : public arenatest::ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
        // The base fixture does not register this skeleton, and the look test needs the figure
        // built from it.
        SpinAnimation::getInstance()->addSkeletonData("girl", "ani/girl/skeleton.atlas", "ani/girl/skeleton.json");
    }
    // The level goes in unchecked, so a value out of range reaches the game's own clamping. Null
    // means that either the GameScene or the CarnivalGame in it was not found, so callers assert
    // on the result before using it.
    CarnivalGame* playArena(int level) {
        Carnival::g_curLevel = level;
        GameScene::g_sceneType = 1;
        runScene(GameScene::createScene());
        GameScene* scene = screen<GameScene>();
        if (!scene) return nullptr;
        for (eng::Node* child : scene->getChildren())
            if (auto* game = dynamic_cast<CarnivalGame*>(child)) return game;
        return nullptr;
    }
    // An arena level file of the writable folder, found before the pack's.
    void writeLevel(int level, const std::string& properties) {
        // An ofstream does not create folders; without them it would fail silently and the bundled
        // level would be played instead.
        std::filesystem::create_directories(writableDir() / "jiannianhua/map");
        std::ofstream(writableDir() / ("jiannianhua/map/map" + std::to_string(level) + ".tmx"))
            << "<?xml version=\"1.0\"?><map orientation=\"orthogonal\" width=\"8\" height=\"9\" tilewidth=\"78\" "
               "tileheight=\"78\"><properties>"
            << properties << "</properties><objectgroup name=\"obj\"/></map>";
        // The second path keeps the files reachable that the writable folder lacks.
        eng::FileUtils::setSearchPaths({writableDir().string(), TILECORE_GENERATED_ASSETS});
    }
};

TEST_F(ArenaLevelTest, TheLevelIsClampedToTheTrackAndWrittenBack) {
    struct Case {
        int asked, played;
    } cases[] = {{0, 1}, {-4, 1}, {1, 1}, {7, 7}, {50, 50}, {51, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // Several rows play the same level, 1 three times and 50 twice, so a start event left from
        // an earlier row could pass for this one's.
        test::drainHostCalls();
        CarnivalGame* game = playArena(c.asked);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->level, c.played);
        EXPECT_EQ(Carnival::g_curLevel, c.played);
        const std::vector<std::string> made = test::drainHostCalls();
        // The event must carry the clamped level: asking for 51 reports 50.
        EXPECT_NE(std::find(made.begin(), made.end(), "FirebaselogEvent(arena_lv_start,," + std::to_string(c.played) + ",)"),
                  made.end());
    }
}

TEST_F(ArenaLevelTest, AnArenaLevelHasItsOwnLook) {
    CarnivalGame* game = playArena(12);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->topPanel->getPicturePath(), "hard/game/shangdiban.png");
    EXPECT_EQ(game->bottomPanel->getPicturePath(), "hard/game/diban.png");
    const std::string background = game->background->getPicturePath();
    // Only the start of the path and the _1.png part are checked, which leaves open which
    // background is chosen.
    EXPECT_EQ(background.rfind("level/bg", 0), 0u);
    EXPECT_NE(background.find("_1.png"), std::string::npos);
    ASSERT_NE(game->girl, nullptr);
    EXPECT_EQ(game->girl->getSkinName(), "2");
    EXPECT_EQ(game->girl->getCurrentAnimation(0), "idle");
    EXPECT_FALSE(game->earlyLevel) << "arena levels count as late levels";
    ASSERT_NE(game->moveLabel, nullptr);
    EXPECT_EQ(game->moveLabel->getName(), levelplay::kMoveLabelName);
    EXPECT_EQ(game->moveLabel->getString(), std::to_string(game->moves));
}

TEST_F(ArenaLevelTest, ALevelFileIsReadWithTheArenaDefaults) {
    // The file names six targets, of which four are kept, and 25 moves. It sets no star scores, so
    // the 5000, 11000 and 15000 below are the defaults.
    writeLevel(9, "<property name=\"move\" value=\"25\"/>"
                  "<property name=\"condition\" value=\"11:5,12:5,13:5,14:5,15:5,16:5\"/>"
                  "<property name=\"show\" value=\"10:10:10:10:10:0:0:0:0:0\"/>");
    CarnivalGame* game = playArena(9);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->targetCount, 4) << "the board keeps four targets";
    EXPECT_EQ(game->moves, 25);
    EXPECT_FLOAT_EQ(game->starScores[0], 5000);
    EXPECT_FLOAT_EQ(game->starScores[1], 11000);
    EXPECT_FLOAT_EQ(game->starScores[2], 15000);
    EXPECT_EQ(game->toolCounts[0], -1) << "a tool whose tutorial was never seen is locked";
}

TEST_F(ArenaLevelTest, AWinShowsTheArenaWinPopupWithoutAScoreReport) {
    CarnivalGame* game = playArena(5);
    ASSERT_NE(game, nullptr);
    // Both records are emptied after the level has started, so only what the win causes is judged.
    test::drainHostCalls();
    eng::AudioEngine::clearCalls();
    // The score stands exactly on the second threshold, which must already count as reached. With
    // the stars set to 0, the two in the popup can only come from the score.
    game->score = static_cast<int>(game->starScores[1]);
    game->stars = 0;
    game->showWin();
    EXPECT_NE(game->getChildByTag(levelplay::kDimTag), nullptr);
    CarnivalWinLayer* win = nullptr;
    for (eng::Node* child : game->getChildren())
        if (auto* found = dynamic_cast<CarnivalWinLayer*>(child)) win = found;
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->getLocalZOrder(), levelplay::kZPopup);
    EXPECT_EQ(win->getStars(), 2);
    const std::vector<std::string> made = test::drainHostCalls();
    EXPECT_TRUE(callsStartingWith(made, "FirebaselogEvent(post_score").empty());
    int winSounds = 0;
    // Each comparison adds 0 or 1, so the sum is the number of times this file was played since
    // clearCalls().
    for (const eng::AudioEngine::Call& call : eng::AudioEngine::calls())
        winSounds += call.op == eng::AudioEngine::Op::Play && call.path == "music/win_bg.mp3";
    EXPECT_EQ(winSounds, 2) << "the level's and the popup's";
}

TEST_F(ArenaLevelTest, EveryArenaLevelPassesTheValidator) {
    // The same range 1 to 50 to which the game clamps its level.
    for (int level = 1; level <= 50; ++level) {
        SCOPED_TRACE(level);
        const std::vector<LevelProblem> problems = validateLevel(CarnivalGame::levelPath(level));
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(problems.empty()) << problems.front().text();
    }
}

}  // namespace
