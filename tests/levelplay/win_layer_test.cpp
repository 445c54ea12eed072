/*
 * Drives the win popup from outside: sets the stored progress, opens the popup with a star count,
 * taps its buttons by name and reads what changed. Results are read from shared places (the data
 * and wallet singletons, the settings, LevelScene's statics, the log of host calls), so a case
 * sets what it depends on before the popup is made. The win itself is recorded by the time win()
 * returns; the bonus and the way on come later, through taps. Time moves only by stepSeconds,
 * which is how the tests place a tap inside or after the opening and the bonus show.
 */
#include "levelplay/WinLayer.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "engine/ui_text.h"
#include "hub/LevelScene.h"
#include "levelplay/LevelPlayConstants.h"
#include "jni/stand_ins.h"
#include "popup_test.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::SizeIs;

class WinLayerTest : public popuptest::PopupTest {
protected:
    // Progress, mode flag and current level must be set before this call, since the records are
    // already made when it returns. The popup is attached to the scene before setData gives it the
    // result. The scene owns it, so a test that outlives the scene has to keep its own reference.
    WinLayer* win(int stars, int score = 1000) {
        WinLayer* popup = WinLayer::create();
        level->addChild(popup, levelplay::kZPopup);
        popup->setData(stars, score);
        return popup;
    }
    // A win popup whose bonus is `kind`, found by trying seeds of the shared generator.
    WinLayer* winWithBonus(int kind, int stars = 2) {
        // The seed fixes what the popup draws, so the search takes the same path on each run. A
        // rejected popup was still a full win and left its records behind, so callers set the
        // wallet after this returns. When no seed below 200 gives the kind the result is null, and
        // callers assert on it before use.
        for (unsigned seed = 1; seed < 200; ++seed) {
            std::srand(seed);
            WinLayer* popup = win(stars);
            if (popup->getBonusKind() == kind) return popup;
            popup->removeFromParent();
        }
        return nullptr;
    }
};

// The rows sit on both sides of the limits. A win at level 3 adds no stars, while one at level 4
// with 2 stars takes the total from 10 to 12. The streak starts to grow at 51, not at 50. At 1891
// the highest level stays put and no level event is sent, but a new stage list is written. In
// champion mode 20 renews the list and 21 does not, and a win with 0 stars still moves the level
// on.
TEST_F(WinLayerTest, AWinIsRecordedOnceAtCreationInEachMode) {
    struct Case {
        bool champion;
        int maxLevel, stars;
        int maxAfter;           // of the played track
        const char* event;      // empty: none
        int starsAdded, streakAdded;
        // True when the win must write a new champion stage list to the settings.
        bool renewed;
    } cases[] = {
        {false, 1, 3, 2, "UMUserAgent(LEVEL,2)", 0, 0, false},
        {false, 3, 3, 4, "UMUserAgent(LEVEL,4)", 0, 0, false},
        {false, 4, 2, 5, "UMUserAgent(LEVEL,5)", 2, 0, false},
        {false, 50, 1, 51, "UMUserAgent(LEVEL,51)", 1, 0, false},
        {false, 51, 3, 52, "UMUserAgent(LEVEL,52)", 3, 1, false},
        {false, 1890, 3, 1891, "UMUserAgent(LEVEL,1891)", 3, 1, false},
        {false, 1891, 2, 1891, "", 2, 1, true},
        {true, 20, 2, 21, "UMUserAgent(Champion,21)", 2, 1, true},
        {true, 21, 0, 22, "UMUserAgent(Champion,22)", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.champion ? "champion " : "level ") << c.maxLevel);
        // Champion progress is kept on track 2 and ordinary levels on track 0, so the setup and
        // the check must use the same one.
        const int track = c.champion ? 2 : 0;
        DataManager* data = DataManager::getInstance();
        data->setMaxLv(track, c.maxLevel);
        data->setMaxStar(10);
        settings::set(settings::kIsRankModel, c.champion);
        settings::set(settings::kLianshengLevel, 2);
        settings::set(levelplay::kStageLevelPlist, "");
        // No star count is -1, so an untouched value can be told from one set to 0, as the last
        // champion row needs.
        LevelScene::addstar = -1;
        WinLayer* popup = win(c.stars);
        std::vector<std::string> made = calls();
        EXPECT_EQ(data->getMaxLv(track), c.maxAfter);
        EXPECT_EQ(data->getMaxStar(), 10 + c.starsAdded);
        EXPECT_EQ(LevelScene::addstar, c.champion || c.maxLevel >= 4 ? c.stars : -1);
        EXPECT_EQ(settings::get(settings::kLianshengLevel), 2 + c.streakAdded);
        if (*c.event) {
            EXPECT_THAT(made, Contains(c.event));
        }
        // The exact count also catches a second event for one win. Champion wins report under
        // another prefix, so for them none may appear here.
        EXPECT_THAT(callsStartingWith(made, "UMUserAgent(LEVEL"), SizeIs(*c.event && !c.champion ? 1 : 0));
        EXPECT_THAT(callsStartingWith(made, "firebaseSaveDate("), SizeIs(1));
        const std::string list = settings::get(levelplay::kStageLevelPlist);
        EXPECT_EQ(!list.empty(), c.renewed);
        if (c.renewed) {
            std::string reloaded;
            for (int i = 0; i < LevelScene::kChampionStages; ++i) {
                // Stage i draws from its own block of 94 levels: stage 0 from 1 to 94, stage 1
                // from 95 to 188.
                EXPECT_GE(LevelScene::maxstage[i], 94 * i + 1);
                EXPECT_LE(LevelScene::maxstage[i], 94 * i + 94);
                // Rebuilds the comma-separated form from memory, so that the stored list and the
                // live array are shown to agree.
                reloaded += (i ? "," : "") + std::to_string(LevelScene::maxstage[i]);
            }
            EXPECT_EQ(list, reloaded);
        }
        // Two more seconds with the popup gone would let a delayed second record show itself.
        popup->removeFromParent();
        stepSeconds(2.0);
        EXPECT_EQ(data->getMaxLv(track), c.maxAfter) << "nothing more is recorded later";
    }
}

// No time is stepped and nothing is tapped between the win and the read, so the write must happen
// while the popup is being set up. The file is read directly because the data object would show 13
// even if nothing had been written.
TEST_F(WinLayerTest, TheResultIsInTheSaveFileBeforeAnyTap) {
    DataManager::getInstance()->setMaxLv(0, 12);
    win(3);
    std::ifstream file(writableDir() / "data.dat");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_THAT(text.str(), HasSubstr("\"maxlevel\":13"));
}

// The level reached by the win decides: from 25 the player arrives at 26 and the count goes from 9
// to 10, from 24 it stays at 3. A count already at 10 does not rise further.
TEST_F(WinLayerTest, TheCompletedLevelsQuestCountsToTenFromLevel26) {
    struct Case {
        int maxLevel, count, countAfter;
    } cases[] = {{25, 9, 10}, {30, 9, 10}, {30, 10, 10}, {24, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxLevel);
        DataManager::getInstance()->setMaxLv(0, c.maxLevel);
        DataManager::getInstance()->setCompleteLevel(c.count);
        win(2)->removeFromParent();
        EXPECT_EQ(DataManager::getInstance()->getCompleteLevel(), c.countAfter);
    }
}

// The total goes from 20 to 21 when the one-star win is recorded, and the upgrade adds the missing
// two to make 23. Adding a full three on top would give 24.
TEST_F(WinLayerTest, TheStarUpgradeComesOnlyAfterAOneStarWinAndMakesItThree) {
    DataManager::getInstance()->setMaxLv(0, 10);
    DataManager::getInstance()->setMaxStar(20);
    WinLayer* popup = win(1);
    EXPECT_EQ(popup->getBonusKind(), levelplay::kBonusStar);
    tapButton(popup, "Button_5");
    EXPECT_THAT(calls(), Contains("showVideo(7)"));
    EXPECT_EQ(DataManager::getInstance()->getMaxStar(), 23);
    EXPECT_EQ(popup->getStars(), 3);
    EXPECT_EQ(LevelScene::addstar, 3);
    // The grant is complete at once, but the flag stays up while its show runs and must drop
    // without another tap.
    EXPECT_TRUE(LevelScene::rewarding);
    stepSeconds(1.5);
    EXPECT_FALSE(LevelScene::rewarding);
    for (int stars : {0, 2, 3}) {
        WinLayer* other = win(stars);
        EXPECT_NE(other->getBonusKind(), levelplay::kBonusStar);
        other->removeFromParent();
    }
}

TEST_F(WinLayerTest, ToolAndCoinBonusesPayOnceAndHoldTheButtonsUntilTheirShowEnds) {
    PropSystem* wallet = PropSystem::getInstance();
    WinLayer* tool = winWithBonus(levelplay::kBonusTool);
    ASSERT_NE(tool, nullptr);
    // Emptied only now, because the seed search before it has already played through other wins.
    wallet->tool1 = wallet->tool2 = wallet->tool3 = 0;
    tapButton(tool, "Button_5");
    // Tool numbers start at 1 and the array at 0, so tool 2 is read from index 1.
    int tools[] = {wallet->tool1, wallet->tool2, wallet->tool3};
    EXPECT_EQ(tools[tool->getToolNumber() - 1], 1);
    stepSeconds(0.6);
    EXPECT_NE(eng::dumpTree(tool).find("box/tool_" + std::to_string(tool->getToolNumber()) + ".png"), std::string::npos);
    tapButton(tool, "Button_next");
    stepSeconds(0.3);
    EXPECT_EQ(tool->getParent(), level) << "next waits for the show";
    stepSeconds(1.5);
    EXPECT_FALSE(LevelScene::rewarding);
    tool->removeFromParent();

    WinLayer* coins = winWithBonus(levelplay::kBonusCoins);
    ASSERT_NE(coins, nullptr);
    wallet->coin = 100;
    tapButton(coins, "Button_5");
    // The second tap must pay nothing. The sum is checked again after the burst, because the
    // flying coins are display only and must not add to the wallet.
    tapButton(coins, "Button_5");
    EXPECT_EQ(wallet->coin, 100 + coins->getCoinAmount());
    stepSeconds(3.5);  // the last of the burst's coins lands after about 3.1 s
    EXPECT_FALSE(LevelScene::rewarding);
    EXPECT_EQ(wallet->coin, 100 + coins->getCoinAmount());
}

// From level 3 the way leads straight into the next game; from 20 it leads to the hub with the
// new-map flag, from 120 to the hub without it. A champion win leaves the current level at 7.
TEST_F(WinLayerTest, CloseAndNextWaitForTheOpeningThenLeadOn) {
    struct Case {
        bool champion;
        int curLevel;
        const char* scene;
        int curLevelAfter;
        bool newMap;
    } cases[] = {
        {false, 3, "GameScene", 4, false},
        {false, 20, "LevelScene", 21, true},
        {false, 120, "LevelScene", 121, false},
        {true, 7, "LevelScene", 7, false},
    };
    for (const char* button : {"Button_x", "Button_next"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << button << " at " << c.curLevel);
            settings::set(settings::kIsRankModel, false);
            runScene(GameScene::createScene());
            // win() attaches to this pointer, so it has to follow the newly run scene.
            level = screen<GameScene>();
            settings::set(settings::kIsRankModel, c.champion);
            LevelScene::curLevel = c.curLevel;
            LevelScene::NewMap = LevelScene::playNext = false;
            // The scene that owns the popup is replaced during the case; this reference keeps the
            // popup valid until the case ends.
            eng::RefPtr<WinLayer> popup(win(2));
            tapButton(popup.get(), button);
            stepSeconds(0.6);
            EXPECT_EQ(LevelScene::curLevel, c.curLevel) << "taps wait for the opening";
            // Together with the 0.6 s above this makes 1.3 s, just past the 1.2 s opening.
            stepSeconds(0.7);
            tapButton(popup.get(), button);
            // A double tap must lead on once: 20 becomes 21, not 22.
            tapButton(popup.get(), button);
            stepSeconds(0.6);
            EXPECT_EQ(LevelScene::curLevel, c.curLevelAfter);
            EXPECT_EQ(LevelScene::NewMap, c.newMap);
            EXPECT_EQ(LevelScene::playNext, std::string(c.scene) == "LevelScene");
            stepSeconds(1.0);
            EXPECT_STREQ(director().getRunningScene()->getChildren().front()->kindName(), c.scene);
            stepSeconds(1.0);
        }
    }
}

// A bonus taken during the opening's 1.2 s still holds close and next until its show ends.
TEST_F(WinLayerTest, ABonusTakenDuringTheOpeningHoldsTheButtonsUntilItsShowEnds) {
    test::setHostAnswer("hasVideo", true);
    test::setHostVideoResult(1);  // answered inside the request
    DataManager::getInstance()->setMaxLv(0, 20);
    LevelScene::curLevel = 20;
    eng::RefPtr<WinLayer> popup(winWithBonus(levelplay::kBonusCoins));
    ASSERT_NE(popup, nullptr);
    stepSeconds(0.5);
    tapButton(popup.get(), "Button_5");
    stepSeconds(0.8);
    // This tap falls at 1.3 s, when the opening is over but the coin show begun at 0.5 s is not,
    // so only the show can be what holds the button.
    tapButton(popup.get(), "Button_next");
    stepSeconds(0.6);
    EXPECT_EQ(LevelScene::curLevel, 20) << "the grant's show still runs";
    stepSeconds(2.5);
    EXPECT_FALSE(LevelScene::rewarding);
    tapButton(popup.get(), "Button_next");
    stepSeconds(0.6);
    EXPECT_EQ(LevelScene::curLevel, 21);
}

// A bonus video answered only after next has led on (the closing frames are over, the cover
// runs) grants nothing, and the hub that follows starts with no guard held.
TEST_F(WinLayerTest, ABonusAnswerAfterNextGrantsNothing) {
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int cannot
    // be written as one plain int literal.
    constexpr int kNoAnswer = -2147483647 - 1;  // the stand-in's showVideo then answers nothing
    test::setHostAnswer("hasVideo", true);
    test::setHostVideoResult(kNoAnswer);
    DataManager::getInstance()->setMaxLv(0, 20);
    LevelScene::curLevel = 20;
    WinLayer* popup = winWithBonus(levelplay::kBonusCoins);
    ASSERT_NE(popup, nullptr);
    PropSystem* wallet = PropSystem::getInstance();
    wallet->coin = 100;
    stepSeconds(1.3);
    tapButton(popup, "Button_5");
    EXPECT_THAT(calls(), Contains("showVideo(7)"));
    stepSeconds(3.1);  // the video's veil has gone
    tapButton(popup, "Button_next");
    stepSeconds(0.6);
    // The answer reports success for the right placement, so its lateness is the only reason to
    // refuse it.
    test::fireSdkCallback("video", 1, kWinBonusVideo, false);
    stepSeconds(1.0);
    EXPECT_STREQ(director().getRunningScene()->getChildren().front()->kindName(), "LevelScene");
    EXPECT_EQ(wallet->coin, 100);
    EXPECT_FALSE(LevelScene::rewarding);
}

}  // namespace
