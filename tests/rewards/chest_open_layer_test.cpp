/*
 * Checks the chest popup on two levels: the static functions that choose and grant a card, and the
 * popup's walk through its stages. The first claim tap grants and saves the cards at once and then
 * deals them on screen; the second offers the video or the way out; a successful video deals and
 * grants the same cards again. Leaving rebuilds the home scene. A full-screen blocker keeps taps
 * away while a deal is shown, so the tests step time between taps, and the chest's kind and number
 * reach the popup through LevelScene's statics.
 */
#include "rewards/ChestOpenLayer.h"

#include "engine/skeleton.h"
#include "engine/ui_layout_panel.h"
#include "reward_test.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Card = ChestOpenLayer::Card;

class ChestOpenLayerTest : public rewardtest::RewardTest {
protected:
    // The statics must be set before the popup opens, as nothing else tells it which chest it is.
    // Kind 2 is the star chest and uses its own counter; the number is what the claim later
    // records as the last chest opened.
    ChestOpenLayer* chest(int kind, int number) {
        LevelScene::chest_type = kind;
        (kind == 2 ? LevelScene::chestnumofstar : LevelScene::chestnumoflevel) = number;
        return open<ChestOpenLayer>(hub::kChestOpeningTag);
    }
    // What the player holds: coins, tools 1..3, boosters 1..3, spare lives.
    static std::vector<int> holdings() {
        PropSystem* w = PropSystem::getInstance();
        return {w->coin, w->tool1, w->tool2, w->tool3, w->outTool1, w->outTool2, w->outTool3,
                DataManager::getInstance()->getMaxLife()};
    }
    // Boosters go to 0 and not to -1, which marks a locked one. Spare lives are not part of the
    // wallet and stay as they were.
    static void emptyWallet() {
        PropSystem* w = PropSystem::getInstance();
        w->coin = 0;
        w->tool1 = w->tool2 = w->tool3 = w->outTool1 = w->outTool2 = w->outTool3 = 0;
        w->SaveData();
    }
};

// A row covers a hundred levels and ends on the round number: 100 still gives the level chest a
// last card of 3, while 101 gives 1. The same change shows between 1000 and 1001. The codes are
// those granted in the next test, so the level chest at 101 holds coins, the second booster and a
// spare life.
TEST_F(ChestOpenLayerTest, EachChestTakesItsCardsFromTheRowOfTheHighestLevel) {
    struct Case {
        int maxLevel;
        int level[3], star[3];
    } cases[] = {
        {1, {0, 6, 3}, {0, 1, 5}},    {100, {0, 6, 3}, {0, 1, 5}},  {101, {0, 6, 1}, {0, 1, 5}},
        {250, {0, 3, 1}, {0, 1, 5}},  {350, {0, 6, 3}, {0, 1, 5}},  {450, {0, 6, 1}, {0, 1, 6}},
        {550, {0, 6, 3}, {0, 1, 5}},  {650, {0, 6, 1}, {0, 1, 5}},  {750, {0, 3, 1}, {0, 1, 5}},
        {850, {0, 6, 3}, {0, 1, 5}},  {1000, {0, 6, 1}, {0, 1, 6}}, {1001, {0, 6, 3}, {0, 1, 5}},
        {1950, {0, 6, 1}, {0, 1, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxLevel);
        for (int i = 0; i < 3; ++i) {
            const Card level = ChestOpenLayer::cardFor(1, c.maxLevel, i);
            const Card star = ChestOpenLayer::cardFor(2, c.maxLevel, i);
            EXPECT_EQ(level.code, c.level[i]) << "level card " << i;
            EXPECT_EQ(star.code, c.star[i]) << "star card " << i;
            // Only the first card, the coins, has a count above one: 15 from a level chest, 10
            // from a star chest.
            EXPECT_EQ(level.count, i == 0 ? 15 : 1);
            EXPECT_EQ(star.count, i == 0 ? 10 : 1);
        }
    }
}

// Codes 2 to 4 add to tools 1 to 3 and codes 5 to 7 to boosters 1 to 3, by the card's count. Code
// 1 ignores the count: a card of 15 still gives one spare life, and the saved life list names the
// kind of chest it came from.
TEST_F(ChestOpenLayerTest, EachRewardCodeGrantsItsItem) {
    struct Case {
        int code, kind;
        std::vector<int> change;  // of holdings()
        const char* lifeList;
    } cases[] = {
        {0, 1, {15, 0, 0, 0, 0, 0, 0, 0}, ""},  {1, 1, {0, 0, 0, 0, 0, 0, 0, 1}, "1"},
        {1, 2, {0, 0, 0, 0, 0, 0, 0, 1}, "2"},  {2, 1, {0, 15, 0, 0, 0, 0, 0, 0}, ""},
        {3, 1, {0, 0, 15, 0, 0, 0, 0, 0}, ""},  {4, 1, {0, 0, 0, 15, 0, 0, 0, 0}, ""},
        {5, 1, {0, 0, 0, 0, 15, 0, 0, 0}, ""},  {6, 1, {0, 0, 0, 0, 0, 15, 0, 0}, ""},
        {7, 1, {0, 0, 0, 0, 0, 0, 15, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " kind " << c.kind);
        emptyWallet();
        // Lives are outside the wallet, so without this the second life row would start with the
        // life of the first and end at two.
        DataManager::getInstance()->eraseLifeType(0, 100);
        ChestOpenLayer::grantCard({c.code, 15}, c.kind);
        EXPECT_THAT(holdings(), ElementsAreArray(c.change));
        if (*c.lifeList) {
            EXPECT_EQ(DataManager::getInstance()->buildSaveText().find(std::string("\"lifelist\":\"") + c.lifeList + "\"") !=
                          std::string::npos,
                      true);
        }
    }
    // Plain addition would turn the locked mark of -1 into 0, so the expected 1 shows that the
    // mark is replaced, not added to.
    PropSystem::getInstance()->outTool2 = -1;
    ChestOpenLayer::grantCard({6, 1}, 1);
    EXPECT_EQ(PropSystem::getInstance()->outTool2, 1) << "a locked booster becomes the granted count";
}

// Level 50 uses the row 0, 6, 3: 15 coins, one of booster 2 and one of tool 2. That is the first
// holding below, and the video doubles it to 30, 2 and 2. The claim between the two deals changes
// only the stage and the buttons, not the holdings.
TEST_F(ChestOpenLayerTest, TheFourStagesDealGrantAndReDealAfterTheVideo) {
    DataManager::getInstance()->setMaxLv(0, 50);
    emptyWallet();
    videoReady(true);
    ChestOpenLayer* popup = chest(1, 3);
    EXPECT_EQ(popup->getStage(), 0);
    stepSeconds(0.8);
    tapButton(popup, "Button_claim");
    EXPECT_EQ(popup->getStage(), 1);
    EXPECT_THAT(holdings(), ElementsAre(15, 0, 1, 0, 0, 1, 0, 0)) << "granted at the tap";
    EXPECT_EQ(saved("boxoflevel"), 3) << "recorded and saved with the cards";
    EXPECT_EQ(saved("money"), 15);
    // The pending number is cleared once the chest is recorded, so the same chest is not offered
    // as still unopened.
    EXPECT_EQ(LevelScene::chestnumoflevel, 0);
    EXPECT_EQ(count(calls(), "UMUserAgent(bonus,lv_box_open)"), 1);
    EXPECT_TRUE(popup->getBlocker()->isTouchEnabled());

    stepSeconds(1.0);
    eng::Node* panel = find(popup, "layer");
    // The dealt cards are tagged from 1000 upward in dealing order.
    for (int tag : {1000, 1001, 1002}) EXPECT_NE(panel->getChildByTag(tag), nullptr) << tag;
    EXPECT_TRUE(popup->getBlocker()->isTouchEnabled()) << "the deal's show holds the taps";
    // The deal's show is over within 4.5 s of the tap; only then does the blocker let the second
    // claim through.
    stepSeconds(3.5);
    EXPECT_FALSE(popup->getBlocker()->isTouchEnabled());
    EXPECT_NE(eng::dumpTree(find(popup, "Button_claim")).find("main/btntext/Claim (2).png"), std::string::npos);

    tapButton(popup, "Button_claim");
    EXPECT_EQ(popup->getStage(), 2);
    stepSeconds(2.0);
    EXPECT_FALSE(popup->getBlocker()->isTouchEnabled());
    EXPECT_TRUE(find(popup, "Button_video")->isVisible());
    EXPECT_TRUE(find(popup, "Button_x")->isVisible());
    EXPECT_FALSE(find(popup, "Button_claim")->isVisible());
    // Drops the calls logged so far, so that the counts below belong to the video tap alone.
    calls();

    tapButton(popup, "Button_video");
    const std::vector<std::string> made = calls();
    EXPECT_EQ(count(made, "showVideo(20)"), 1);
    EXPECT_EQ(count(made, "UMUserAgent(bonus,lv_box_ad_get)"), 1);
    EXPECT_EQ(popup->getStage(), 3);
    EXPECT_THAT(holdings(), ElementsAre(30, 0, 2, 0, 0, 2, 0, 0));
    // The stage has already moved to 3 when this second success arrives, and it must not deal a
    // third time.
    answer(1, kChestVideo);
    EXPECT_THAT(holdings(), ElementsAre(30, 0, 2, 0, 0, 2, 0, 0)) << "a second answer pays nothing";
    stepSeconds(4.5);
    EXPECT_FALSE(find(popup, "ADS_9")->isVisible());
    // After the second deal the same button no longer asks for a video: its advert mark is hidden
    // and a tap leaves. The double tap must not grant anything more.
    tapButton(popup, "Button_video");
    tapButton(popup, "Button_video");
    stepSeconds(1.0);
    LevelScene* rebuilt = screen<LevelScene>();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, home) << "leaving rebuilds the home scene";
    EXPECT_THAT(holdings(), ElementsAre(30, 0, 2, 0, 0, 2, 0, 0));
}

// At level 450 the star row is 0, 1, 6: 10 coins, one spare life and one of booster 2. The life is
// listed as 2, the star chest's kind.
TEST_F(ChestOpenLayerTest, AStarChestGivesCoinsASpareLifeOfItsKindAndABooster) {
    DataManager::getInstance()->setMaxLv(0, 450);
    DataManager::getInstance()->setMaxStar(45);
    emptyWallet();
    ChestOpenLayer* popup = chest(2, 2);
    eng::SkeletonAnimation* skeleton = nullptr;
    // The animation is looked up by its type among the panel's children.
    for (eng::Node* child : find(popup, "layer")->getChildren())
        if (auto* s = dynamic_cast<eng::SkeletonAnimation*>(child)) skeleton = s;
    ASSERT_NE(skeleton, nullptr);
    EXPECT_FLOAT_EQ(skeleton->getRotationSkewY(), 180.0f);
    EXPECT_NE(eng::dumpTree(skeleton).find("kaixiang2"), std::string::npos);
    stepSeconds(0.8);
    tapButton(popup, "Button_claim");
    EXPECT_THAT(holdings(), ElementsAre(10, 0, 0, 0, 0, 1, 0, 1));
    EXPECT_NE(DataManager::getInstance()->buildSaveText().find("\"lifelist\":\"2\""), std::string::npos);
    EXPECT_EQ(saved("boxofstar"), 2);
    EXPECT_EQ(LevelScene::chestnumofstar, 0);
}

TEST_F(ChestOpenLayerTest, LeavingWithoutTheVideoShowsTheAdvertAndKeepsTheOpening) {
    struct Case {
        const char* what;
        bool videoReady;
        const char* tap;      // in stage 2
        bool leaves;
    } cases[] = {
        {"close", true, "Button_x", true},
        {"no video ready", false, "Button_video", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that leaves replaces the home scene, so each one starts from a fresh hub. The
        // pointer is compared at the end to tell whether the scene was rebuilt.
        home = openIdleHub();
        emptyWallet();
        videoReady(c.videoReady);
        ChestOpenLayer* popup = chest(1, 1);
        stepSeconds(0.8);
        tapButton(popup, "Button_claim");
        // This tap comes before any time has passed and must not skip the deal; the holdings at
        // the end also show that it granted nothing.
        tapButton(popup, "Button_claim");
        EXPECT_EQ(popup->getStage(), 1) << "the blocker keeps the second tap away";
        stepSeconds(4.5);
        tapButton(popup, "Button_claim");
        stepSeconds(2.0);
        calls();
        tapButton(popup, c.tap);
        const std::vector<std::string> made = calls();
        // Neither way moves the popup to the video's stage. Closing shows the full-screen advert,
        // while a missing video leaves the popup open with a message.
        EXPECT_EQ(popup->getStage(), 2);
        EXPECT_EQ(count(made, "showInters(0)"), c.leaves ? 1 : 0);
        if (!c.leaves) {
            EXPECT_NE(eng::dumpTree(popup).find("ADs is loading......"), std::string::npos);
        }
        stepSeconds(1.0);
        EXPECT_EQ(screen<LevelScene>() != home, c.leaves);
        EXPECT_THAT(holdings(), ElementsAre(15, 0, 1, 0, 0, 1, 0, 0));
        EXPECT_EQ(saved("boxoflevel"), 1);
    }
}

TEST_F(ChestOpenLayerTest, AFailedVideoDealsNothingAndALateOneDealsOnce) {
    emptyWallet();
    videoReady(true);
    // From here a request stays open until the test answers it, which allows a failure and a late
    // success to be told apart.
    holdVideoAnswers();
    ChestOpenLayer* popup = chest(1, 1);
    stepSeconds(0.8);
    tapButton(popup, "Button_claim");
    stepSeconds(4.5);
    tapButton(popup, "Button_claim");
    stepSeconds(2.0);
    tapButton(popup, "Button_video");
    EXPECT_EQ(count(calls(), "showVideo(20)"), 1);
    // A failed video leaves the popup in stage 2 with the cards already won, so the player can ask
    // again.
    answer(0, kChestVideo);
    EXPECT_EQ(popup->getStage(), 2);
    EXPECT_THAT(holdings(), ElementsAre(15, 0, 1, 0, 0, 1, 0, 0));
    stepSeconds(10.0);
    tapButton(popup, "Button_video");
    answer(1, kChestVideo);
    // One request gets two successes, yet the coins end at 30 and not at 45.
    answer(1, kChestVideo);
    EXPECT_EQ(popup->getStage(), 3);
    EXPECT_THAT(holdings(), ElementsAre(30, 0, 2, 0, 0, 2, 0, 0));
}

}  // namespace
