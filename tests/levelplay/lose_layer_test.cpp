/*
 * Checks the lost-level popup: what it settles as it opens, what it shows in each mode, and where
 * its buttons lead. Opening it may take a life and end the streak, depending on the mode, and
 * clears the chosen boosters, so tests set lives, mode and wallet first and call lose() after
 * that. Button_1 and Button_1_0 both retry, the second by way of a video, and Button_2 goes to the
 * LevelScene. The lives popup and the booster shop open on the level, so tests look for them
 * there.
 */
#include "levelplay/LoseLayer.h"

#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "arena/Carnival.h"
#include "engine/label.h"
#include "engine/ui_text.h"
#include "hub/LevelScene.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/LifeLayer.h"
#include "levelplay/PropLayer.h"
#include "popup_test.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

class LoseLayerTest : public popuptest::PopupTest {
protected:
    LoseLayer* lose() { return open<LoseLayer>(levelplay::kZPopup); }
    eng::ui::Text* text(LoseLayer* popup, const std::string& name) {
        return levelpopup::find<eng::ui::Text>(popup, name);
    }
};

TEST_F(LoseLayerTest, OpeningSettlesTheLossByModeAndLives) {
    // The arena and unlimited lives leave both lives and streak alone. A champion loss costs a
    // life and the streak but is not reported as a failed level. With no life left the count stays
    // at 0 and does not go below.
    struct Case {
        const char* name;
        int sceneType;
        bool unlimited, champion;
        int lives, livesAfter;
        bool streakEnds, failReported;
    } cases[] = {
        {"regular", 0, false, false, 3, 2, true, true},
        {"no life left", 0, false, false, 0, 0, true, true},
        {"unlimited lives", 0, true, false, 3, 3, false, false},
        {"champion", 0, false, true, 3, 2, true, false},
        {"arena", 1, false, false, 3, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameScene::g_sceneType = c.sceneType;
        // isTimeOne is true while lives are limited, hence the negation.
        LifeSystem::getInstance()->isTimeOne = !c.unlimited;
        settings::set(settings::kIsRankModel, c.champion);
        settings::set(settings::kLife, c.lives);
        settings::set(settings::kLianshengLevel, 4);
        settings::set(settings::kLianshengNowLevel, 4);
        LevelScene::curLevel = 9;
        // Set so that the check below shows that opening clears it, in each of the modes.
        LevelScene::g_bringBoots[1] = true;
        LoseLayer* popup = lose();
        std::vector<std::string> made = calls();
        EXPECT_EQ(settings::get(settings::kLife), c.livesAfter);
        EXPECT_EQ(settings::get(settings::kLianshengLevel) == 0, c.streakEnds);
        EXPECT_EQ(settings::get(settings::kLianshengNowLevel) == 0, c.streakEnds);
        EXPECT_EQ(has(made, "UMFailLevel(9)"), c.failReported);
        // The data point may carry either prefix; it is sent exactly when the streak ends.
        EXPECT_EQ(!callsStartingWith(made, "dataPoint(old-LoseLevel_Tap").empty() ||
                      !callsStartingWith(made, "dataPoint(new-LoseLevel_Tap").empty(),
                  c.streakEnds);
        EXPECT_FALSE(LevelScene::g_bringBoots[1]);
        popup->removeFromParent();
    }
}

TEST_F(LoseLayerTest, ALossRightAfterAnUnlimitedPeriodEndsTakesALife) {
    settings::set(settings::kLife, 3);
    // Five seconds of unlimited lives, then six stepped: the period is over in memory while the
    // stored flag still says otherwise. The loss has to go by the one in memory, or the lives
    // would stay at 3.
    LifeSystem::getInstance()->setTwoHour(5);
    stepSeconds(6);
    ASSERT_TRUE(LifeSystem::getInstance()->isTimeOne);
    ASSERT_FALSE(settings::get(settings::kIsTimeOne)) << "the tick ends the period without storing it";
    lose();
    EXPECT_EQ(settings::get(settings::kLife), 2);
}

TEST_F(LoseLayerTest, TitlesSkinsAndTheInterstitialFollowTheMode) {
    // In the regular mode level 9 shows no interstitial and level 10 does. The title's number has
    // a different source in each mode: curLevel, the stored maximum of 7 set below, or Carnival's
    // 33. The 12 in curLevel must therefore not show up in the last two titles.
    struct Case {
        int sceneType;
        bool champion;
        int curLevel;
        const char* title;
        const char* panelPicture;
        bool interstitial;
    } cases[] = {
        {0, false, 9, "Level  9", "play/lose_bg.png", false},
        {0, false, 10, "Level  10", "play/lose_bg.png", true},
        {0, true, 12, "Rank  7", "main/kuang/bg4.png", true},
        {1, false, 12, "Level  33", "hard/play/diban.png", true},
    };
    DataManager::getInstance()->setMaxLv(2, 7);
    Carnival::g_curLevel = 33;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        GameScene::g_sceneType = c.sceneType;
        settings::set(settings::kIsRankModel, c.champion);
        LevelScene::curLevel = c.curLevel;
        LoseLayer* popup = lose();
        std::vector<std::string> made = calls();
        ASSERT_NE(text(popup, "Text_2_0"), nullptr);
        EXPECT_EQ(text(popup, "Text_2_0")->getString(), c.title);
        EXPECT_NE(eng::dumpTree(popup->getPanel()).find(c.panelPicture), std::string::npos);
        EXPECT_EQ(has(made, "showInters(3)"), c.interstitial);
        EXPECT_EQ(has(made, "FirebaselogEvent(sreen_ad_lose,,,)"), c.interstitial);
        popup->removeFromParent();
    }
}

TEST_F(LoseLayerTest, EachWayOnActsOnceWhenTappedTwiceFast) {
    // Three lives less the loss leaves 2. Either retry takes one more, so 1 remains, while closing
    // leaves the 2. Only the video retry sets freeBoots to 1.
    struct Case {
        const char* button;
        int livesAfter;  // three lives before the loss
        const char* event;
        const char* scene;
        int freeBoots;
    } cases[] = {
        {"Button_1", 1, "UMUserAgent(bonus,fail_retry)", "GameScene", 0},
        {"Button_1_0", 1, "UMUserAgent(bonus,lose_retry_ad_get)", "GameScene", 1},
        {"Button_2", 2, "UMUserAgent(bonus,fail_close)", "LevelScene", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The case before has left its level, so each one needs a new GameScene, and level has to
        // point at it before lose() opens the popup.
        runScene(GameScene::createScene());
        level = screen<GameScene>();
        LevelScene::freeBoots = 0;
        settings::set(settings::kLife, 3);
        LoseLayer* popup = lose();
        calls();
        tapButton(popup, c.button);
        tapButton(popup, c.button);
        stepSeconds(0.4);
        // This third tap, on the plain retry, comes while the cover is still running. Once a way
        // on is taken no other may start, or a further life could go.
        tapButton(popup, "Button_1");
        stepSeconds(1.2);
        std::vector<std::string> made = calls();
        EXPECT_EQ(settings::get(settings::kLife), c.livesAfter);
        EXPECT_EQ(std::count(made.begin(), made.end(), c.event), 1);
        EXPECT_EQ(LevelScene::freeBoots, c.freeBoots);
        ASSERT_NE(director().getRunningScene(), nullptr);
        ASSERT_FALSE(director().getRunningScene()->getChildren().empty());
        EXPECT_STREQ(director().getRunningScene()->getChildren().front()->kindName(), c.scene);
        stepSeconds(1.0);
        calls();
    }
}

TEST_F(LoseLayerTest, WithoutLivesBothRetriesOpenTheLivesPopupAndStay) {
    for (const char* button : {"Button_1", "Button_1_0"}) {
        SCOPED_TRACE(button);
        // The loss itself takes this last life, so the retry finds none.
        settings::set(settings::kLife, 1);
        LoseLayer* popup = lose();
        ASSERT_EQ(settings::get(settings::kLife), 0);
        calls();
        tapButton(popup, button);
        LifeLayer* lives = popupOn<LifeLayer>(level);
        ASSERT_NE(lives, nullptr);
        EXPECT_EQ(lives->getLocalZOrder(), levelplay::kZShop);
        EXPECT_THAT(calls(), Not(Contains("showVideo(17)")));
        // Longer than the 0.7 s cover, so a restart would have happened by now.
        stepSeconds(1.0);
        EXPECT_EQ(screen<GameScene>(), level) << "the level does not restart";
        lives->removeFromParent();
        popup->removeFromParent();
    }
}

TEST_F(LoseLayerTest, UnlimitedLivesRetryFreeAndTheVideoRetryBringsFreeBoosters) {
    // An hour of unlimited lives: neither the loss nor the retry lowers the 2.
    LifeSystem::getInstance()->setTwoHour(3600);
    settings::set(settings::kLife, 2);
    LoseLayer* popup = lose();
    tapButton(popup, "Button_1_0");
    EXPECT_EQ(settings::get(settings::kLife), 2);
    EXPECT_EQ(LevelScene::freeBoots, 1);
}

TEST_F(LoseLayerTest, NoVideoReadyShowsOneLoadingMessage) {
    test::setHostAnswer("hasVideo", false);
    LoseLayer* popup = lose();
    tapButton(popup, "Button_1_0");
    tapButton(popup, "Button_1_0");
    int messages = 0;
    // Counts through the whole popup, so a second message is found wherever it was added.
    popup->visitInDrawOrder([&](eng::Node* n) {
        if (auto* label = dynamic_cast<eng::Label*>(n); label && label->getString() == "ADs is loading......") ++messages;
    });
    EXPECT_EQ(messages, 1);
    EXPECT_THAT(calls(), Not(Contains("showVideo(17)")));
}

TEST_F(LoseLayerTest, BoosterSlotsShowLocksCountsAndTheChoice) {
    settings::set(levelplay::kOutToolGrade[0], true);
    settings::set(levelplay::kOutToolGrade[1], true);
    PropSystem* wallet = PropSystem::getInstance();
    // The count labels run against the slots: Text_1_1 belongs to slot 1, Text_1_0 to slot 2 and
    // Text_1 to slot 3. The counts 9, 100 and 10 have one, three and two digits, and each length
    // has its own scale. Slot 3 is locked and still has its count scaled.
    wallet->outTool1 = 9;
    wallet->outTool2 = 100;
    wallet->outTool3 = 10;
    LoseLayer* popup = lose();
    eng::Node* locked = popup->getPanel()->getChildByName("diban_3");
    ASSERT_NE(locked, nullptr);
    auto* lock = locked->getChildByName<eng::Label>("label_level");
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->getString(), "Lv.23");
    EXPECT_FLOAT_EQ(text(popup, "Text_1_1")->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(text(popup, "Text_1_0")->getScaleX(), levelplay::kCountScaleHundreds);
    EXPECT_FLOAT_EQ(text(popup, "Text_1")->getScaleX(), levelplay::kCountScaleTens);

    // Choosing a slot hides its count, and a second tap takes the choice back.
    tapButton(popup, "Button_tool1");
    EXPECT_TRUE(LevelScene::g_bringBoots[0]);
    EXPECT_FALSE(text(popup, "Text_1_1")->isVisible());
    tapButton(popup, "Button_tool1");
    EXPECT_FALSE(LevelScene::g_bringBoots[0]);

    tapNode(locked);
    EXPECT_FALSE(LevelScene::g_bringBoots[2]) << "a locked slot ignores taps";
}

TEST_F(LoseLayerTest, AReleaseActsOnlyOnTheSlotThatClaimedTheTouch) {
    settings::set(levelplay::kOutToolGrade[0], true);
    // Both slots are stocked, so an empty one cannot be the reason that nothing is chosen.
    PropSystem::getInstance()->outTool1 = 2;
    PropSystem::getInstance()->outTool2 = 2;
    LoseLayer* popup = lose();
    eng::Node* first = popup->getPanel()->getChildByName("diban_1");
    eng::Node* second = popup->getPanel()->getChildByName("diban_2");
    auto centre = [](eng::Node* n) {
        eng::Rect box = n->getBoundingBox();
        // Middle of the width, but only 5 above the lower edge.
        return n->getParent()->convertToWorldSpace({box.minX() + box.size.width / 2, box.minY() + 5});
    };
    eng::Vec2 from = centre(first), to = centre(second);
    touchBegin(from.x, from.y);
    touchEnd(to.x, to.y);
    EXPECT_FALSE(LevelScene::g_bringBoots[0]);
    EXPECT_FALSE(LevelScene::g_bringBoots[1]) << "slot 2 is locked and never claimed the touch";
    touchBegin(from.x, from.y);
    touchEnd(from.x, from.y);
    EXPECT_TRUE(LevelScene::g_bringBoots[0]);
}

TEST_F(LoseLayerTest, AnEmptySlotOpensTheShopAndABoughtBoosterIsChosenAtOnce) {
    settings::set(levelplay::kOutToolGrade[1], true);
    PropSystem* wallet = PropSystem::getInstance();
    wallet->outTool2 = 0;
    wallet->coin = 300;
    LoseLayer* popup = lose();
    EXPECT_NE(eng::dumpTree(popup->getPanel()).find("main/btn/add.png"), std::string::npos) << "the plus mark";
    tapButton(popup, "Button_tool2");
    PropLayer* shop = popupOn<PropLayer>(level);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getTag(), levelplay::kShopTag);
    tapButton(shop, "Button_1");
    EXPECT_EQ(wallet->outTool2, 1);
    // The booster costs 250. Choosing it does not use it up, so the count above stays at 1.
    EXPECT_EQ(wallet->coin, 50);
    EXPECT_TRUE(popup->isSelected(1));
    EXPECT_TRUE(LevelScene::g_bringBoots[1]);
}

// Once a way on has been taken (the cover runs for 0.7 s) the slots are dead: an empty one opens
// no shop whose purchase would call back into a popup that goes with its scene.
TEST_F(LoseLayerTest, NoSlotOpensTheShopOnceTheLossHasBegunToLeave) {
    settings::set(levelplay::kOutToolGrade[1], true);
    PropSystem::getInstance()->outTool2 = 0;
    // Two lives remain after the loss. With none, Button_1 would open the lives popup and the loss
    // would not begin to leave.
    settings::set(settings::kLife, 3);
    LoseLayer* popup = lose();
    tapButton(popup, "Button_1");
    tapButton(popup, "Button_tool2");
    EXPECT_EQ(popupOn<PropLayer>(level), nullptr);
    EXPECT_EQ(popupOn<PropLayer>(popup), nullptr);
}

}  // namespace
