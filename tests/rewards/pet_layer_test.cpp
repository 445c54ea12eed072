/*
 * Checks the pet page: the level table, the lock, feeding carrots, the video that pays a carrot,
 * and the badges. Carrots, intimacy points and coins live in the data and wallet singletons and
 * change at the tap or the video's answer, while counters and flights catch up on screen
 * afterwards. The tests therefore read the stored values first, then step time and read what the
 * page shows.
 */
#include "rewards/PetLayer.h"

#include "engine/skeleton.h"
#include "engine/ui_loading_bar.h"
#include "engine/ui_text.h"
#include "hub_rewards_test.h"

namespace {

class PetLayerTest : public rewardstest::HubRewardsTest {
protected:
    // Opens the page with exact amounts of carrots, points and remaining videos, whatever an
    // earlier case left behind.
    PetLayer* openPetHouse(int carrots, int points, int videosLeft = 3) {
        DataManager* data = DataManager::getInstance();
        data->setLoBo(-1, 0);
        data->setLoBo(1, carrots);
        // setMaxIntimacy adds to the total, so passing the difference lands on `points`: from 30
        // to 5 it passes -25.
        data->setMaxIntimacy(points - data->getMaxIntimacy());
        openHubAt(30);  // the day's first hub sets the day's videos
        // Must come after the first hub, which would overwrite it; the hub is then opened again so
        // that the page starts with this count.
        settings::set(settings::kTodayPetVideo, videosLeft);
        openHubAt(30);
        showPage(hub::kPetPage);
        return petPage();
    }
    static std::string text(eng::Node* parent, const char* path) {
        eng::Node* node = parent;
        std::string rest = path;
        while (node && !rest.empty()) {
            const std::size_t slash = rest.find('/');
            node = node->getChildByName(rest.substr(0, slash));
            // Without a further slash the rest becomes empty, which ends the walk at the node just
            // found.
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        }
        auto* label = dynamic_cast<eng::ui::Text*>(node);
        return label ? label->getString() : "<none>";
    }
};

// Progress is what remains after the spans of the levels below: 179 - (10 + 20 + 50) = 99 of level
// 3's 100. Level 10 is the top, reached at 5480 + 3000 = 8480, and from there the bar stays full
// at 3000/3000 however many points follow.
TEST_F(PetLayerTest, ThePagesLevelsFollowTheIntimacyTable) {
    struct Case {
        int points, level, progress, span;
    } cases[] = {{0, 0, 0, 10},      {9, 0, 9, 10},       {10, 1, 0, 20},        {30, 2, 0, 50},
                 {179, 3, 99, 100},  {480, 5, 0, 500},    {5479, 8, 1999, 2000}, {8479, 9, 2999, 3000},
                 {8480, 10, 3000, 3000}, {20000, 10, 3000, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        const PetLayer::Intimacy got = PetLayer::intimacyOf(c.points);
        EXPECT_EQ(got.level, c.level);
        EXPECT_EQ(got.progress, c.progress);
        EXPECT_EQ(got.span, c.span);
    }
}

TEST_F(PetLayerTest, ThePageOpensAboveLevel25) {
    for (int level : {25, 26}) {
        SCOPED_TRACE(level);
        openHubAt(level);
        EXPECT_EQ(petPage()->isLocked(), level == 25);
        EXPECT_EQ(eng::dumpTree(petPage()).find("pet/unlock.png") != std::string::npos, level == 25);
    }
}

// The new total decides level and pay: 30 carrots from 0 points give 30, which is level 2 with
// 0/50 and 250 coins, and 3 carrots from 8478 give 8481, which is level 10 and 650. Starting at
// 9000 the level cannot rise, so nothing is paid.
TEST_F(PetLayerTest, FeedingSpendsEveryCarrotAndPaysOnlyTheHighestLevelReached) {
    struct Case {
        int carrots, points;
        int level;
        const char* progress;
        int coinsPaid;
        bool chestShown;
    } cases[] = {
        {30, 0, 2, "0/50", 250, true},      // two levels in one feeding: only level 2 pays
        {5, 0, 0, "5/10", 0, true},
        {3, 8478, 10, "3000/3000", 650, false},
        {4, 9000, 10, "3000/3000", 0, false},  // at the top a feeding pays nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.carrots << " carrots at " << c.points);
        PetLayer* page = openPetHouse(c.carrots, c.points);
        PropSystem* wallet = PropSystem::getInstance();
        wallet->coin = 100;
        // Stores the 100 as well, because both the wallet and the saved money are compared with it
        // below.
        wallet->SaveData();
        tapButton(page->getRoom(), "Button_luobo");
        EXPECT_EQ(DataManager::getInstance()->getLobo(), 0);
        EXPECT_EQ(DataManager::getInstance()->getMaxIntimacy(), c.points + c.carrots);
        EXPECT_EQ(page->getShownIntimacyLevel(), c.level);
        EXPECT_EQ(text(page->getRoom(), "haogandu/Text_2"), c.progress);
        EXPECT_EQ(text(page->getRoom(), "haogandu/haogan/Text_1"), std::to_string(c.level));
        EXPECT_EQ(wallet->coin, 100 + c.coinsPaid) << "paid and saved before its show";
        EXPECT_EQ(DataManager::getInstance()->getMoney(), 100 + c.coinsPaid);
        stepSeconds(3.5);
        EXPECT_FALSE(LevelScene::rewarding);
        // The chest stands for a next level to reach, so it is hidden once the top level is shown.
        EXPECT_EQ(page->getRoom()->getChildByName("haogandu")->getChildByName("baoxiang")->isVisible(), c.chestShown);
        // Read again after the show to prove that the show itself pays nothing more.
        EXPECT_EQ(wallet->coin, 100 + c.coinsPaid);
    }
}

// The flight is capped at 20 icons, yet all 45 carrots are fed: the counter still runs down to 0
// and the points rise by 45.
TEST_F(PetLayerTest, ManyCarrotsFlyTwentyAndTheCounterReachesZero) {
    PetLayer* page = openPetHouse(45, 0);
    tapButton(page->getRoom(), "Button_luobo");
    int flying = 0;
    for (eng::Node* child : page->getRoom()->getChildren())
        if (child->getName() == PetLayer::kCarrotName) ++flying;
    EXPECT_EQ(flying, 20);
    stepSeconds(0.55);
    EXPECT_EQ(text(page->getRoom(), "Button_luobo/Text_3"), "19");
    stepSeconds(2.0);
    EXPECT_EQ(text(page->getRoom(), "Button_luobo/Text_3"), "0");
    EXPECT_EQ(DataManager::getInstance()->getMaxIntimacy(), 45);
}

TEST_F(PetLayerTest, ThePetFoodVideoPaysOneCarrotPerVideoWhileVideosLast) {
    struct Case {
        int videosLeft;
        bool ready;
        int answers;        // successes the host sends for the one request
        int carrotsFed;
        const char* tip;    // "" none
    } cases[] = {
        {1, true, 1, 1, ""},
        {3, true, 2, 1, ""},  // a second answer for the same video pays nothing
        {0, true, 0, 0, PetLayer::kFoodEmptyText},
        {2, false, 0, 0, "ADs is loading......"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.videosLeft << " videos left");
        PetLayer* page = openPetHouse(0, 0, c.videosLeft);
        test::setHostAnswer("hasVideo", c.ready);
        calls();
        tapButton(page->getRoom(), "Button_luobo");
        // The host answers the tap itself with the first success, so the loop starts at 1 and
        // sends only the surplus ones.
        for (int i = 1; i < c.answers; ++i) test::fireSdkCallback("video", 1, kCostumeVideo, false);
        stepFrames(2);
        const std::vector<std::string> made = calls();
        EXPECT_EQ(count(made, "UMUserAgent(bonus,pet_ad_get)"), c.carrotsFed);
        EXPECT_EQ(settings::get(settings::kTodayPetVideo), c.videosLeft - c.carrotsFed);
        // The paid carrot passes through two states: first it is in the stock, then, once its show
        // ends, it has become an intimacy point.
        EXPECT_EQ(DataManager::getInstance()->getLobo(), c.carrotsFed) << "the carrot is saved before its show";
        if (*c.tip) {
            EXPECT_NE(eng::dumpTree(page).find(c.tip), std::string::npos);
        }
        stepSeconds(2.0);
        EXPECT_EQ(DataManager::getInstance()->getMaxIntimacy(), c.carrotsFed) << "fed at the end of its show";
        EXPECT_FALSE(LevelScene::rewarding);
        // This case used up the day's last video, so the free badge must go and another tap must
        // show the empty text.
        if (c.videosLeft == 1) {
            EXPECT_FALSE(page->getRoom()->getChildByName("Button_luobo")->getChildByName("btn_free")->isVisible());
            calls();
            tapButton(page->getRoom(), "Button_luobo");
            EXPECT_NE(eng::dumpTree(page).find(PetLayer::kFoodEmptyText), std::string::npos);
        }
        test::setHostAnswer("hasVideo", false);
    }
}

TEST_F(PetLayerTest, TheRedDotsAndTheVideoBadgeFollowTheCarrots) {
    PetLayer* page = openPetHouse(0, 0, 2);
    eng::Node* carrot = page->getRoom()->getChildByName("Button_luobo");
    eng::Node* hubDot = LevelScene::myLevelScene->getTab(hub::kPetPage)->getChildByName(LevelScene::kRedDotName);
    stepSeconds(1.0);
    EXPECT_TRUE(carrot->getChildByName("btn_free")->isVisible());
    EXPECT_FALSE(carrot->getChildByName("hongdian")->isVisible());
    // Changes only the data, with no tap on the page, so the badges can follow only if the hub and
    // page re-read the count as time passes.
    DataManager::getInstance()->setLoBo(1, 3);
    stepSeconds(1.0);
    EXPECT_FALSE(carrot->getChildByName("btn_free")->isVisible());
    EXPECT_TRUE(carrot->getChildByName("hongdian")->isVisible());
    // Checked before use, since the lookup gives null when the tab has no dot.
    ASSERT_NE(hubDot, nullptr);
    EXPECT_TRUE(hubDot->isVisible());
    EXPECT_EQ(text(page->getRoom(), "Button_luobo/Text_3"), "3");
}

}  // namespace
