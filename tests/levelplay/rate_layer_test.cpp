/*
 * Checks when a won level brings up the rating prompt and how the prompt leads on to the win
 * popup. The prompt sits on the running scene while the win popup sits on the board, so the helper
 * looks in both places. Whether it appears depends on the current level, a flag kept for the run
 * and a stored setting, and the tests change these one at a time.
 */
#include "levelplay/RateLayer.h"

#include "app/SettingsKeys.h"
#include "board/GameKernel.h"
#include "hub/LevelScene.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/WinLayer.h"
#include "popup_test.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

class RateLayerTest : public popuptest::PopupTest {
protected:
    GameKernel* board() { return popupOn<GameKernel>(level); }
    // What a won level puts up: the rating prompt on the running scene or the win popup.
    eng::Node* winLevel(int curLevel) {
        // The same board is won again and again. Only curLevel changes between calls, and the
        // prompt follows that value.
        LevelScene::curLevel = curLevel;
        GameKernel* k = board();
        k->score = 0;
        k->showWin();
        if (RateLayer* rate = popupOn<RateLayer>(director().getRunningScene())) return rate;
        return popupOn<WinLayer>(k);
    }
};

TEST_F(RateLayerTest, ThePromptComesOnceARunOnLevelsOfTwentyAndMoreThatAreMultiplesOfTen) {
    ASSERT_NE(board(), nullptr);
    struct Case {
        int level;
        bool prompt;
    } cases[] = {{10, false}, {15, false}, {25, false}, {20, true}, {30, false}};
    // The order matters: level 20 uses up the run's one prompt, so level 30 gets the win popup
    // although it would qualify by itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        eng::Node* shown = winLevel(c.level);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(dynamic_cast<RateLayer*>(shown) != nullptr, c.prompt);
        // A popup left in place would be found again by the next winLevel call.
        shown->removeFromParent();
    }
    LevelScene::resetSharedState();
    LevelScene::curLevel = 30;
    eng::Node* afterRestart = winLevel(30);
    EXPECT_NE(dynamic_cast<RateLayer*>(afterRestart), nullptr) << "a new run asks again";
    afterRestart->removeFromParent();
    settings::set(settings::kHasAreadyRate, true);
    // Clears the run's flag so that the stored setting alone keeps the prompt away on level 40.
    LevelScene::g_gameRate = false;
    eng::Node* rated = winLevel(40);
    EXPECT_EQ(dynamic_cast<RateLayer*>(rated), nullptr);
}

TEST_F(RateLayerTest, EveryButtonClosesIntoTheWinPopupWithTheLevelsStarsAndScore) {
    struct Case {
        const char* button;
        bool rated;
    } cases[] = {{"Button_1", true}, {"Button_2", false}, {"Button_3", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        settings::set(settings::kHasAreadyRate, false);
        // Put back to 30 for each case, since the report checked below names the level after it,
        // 31.
        DataManager::getInstance()->setMaxLv(0, 30);
        eng::RefPtr<RateLayer> rate(RateLayer::create());
        director().getRunningScene()->addChild(rate.get(), levelplay::kZPopup);
        // Values the prompt only carries: the win popup must show the same 2 stars and 4200
        // points.
        rate->setScore(2, 4200);
        calls();
        tapButton(rate.get(), c.button);
        // The second tap falls into the closing frames and must neither report the rating twice
        // nor record the level twice.
        tapButton(rate.get(), c.button);
        EXPECT_EQ(popupOn<WinLayer>(level), nullptr) << "the closing frames come first";
        stepSeconds(0.5);
        EXPECT_EQ(rate->getParent(), nullptr);
        WinLayer* win = popupOn<WinLayer>(level);
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(win->getLocalZOrder(), levelplay::kZPopup);
        EXPECT_EQ(win->getStars(), 2);
        EXPECT_NE(eng::dumpTree(win).find("text=\"4200\""), std::string::npos);
        std::vector<std::string> made = calls();
        EXPECT_EQ(settings::get(settings::kHasAreadyRate), c.rated);
        EXPECT_EQ(std::count(made.begin(), made.end(), "UMUserAgent(rate,rate)"), c.rated ? 1 : 0);
        EXPECT_EQ(std::count(made.begin(), made.end(), "UMUserAgent(LEVEL,31)"), 1) << "recorded once, then";
        win->removeFromParent();
    }
}

}  // namespace
