/*
 * Drives the wardrobe popup through real taps and checks what it shows against what the player's
 * data holds. Each test that needs the popup reaches it from the pet house, then picks a tab and
 * taps an item or its button. Costume ids join tab and place, ten times the tab plus the position,
 * so 31 is the second item of the fourth tab. Owning, wearing and previewing are checked apart: a
 * purchase or a video only makes a costume owned, and a tap on the item wears it if owned or just
 * shows it on the pet if not.
 */
#include "rewards/HatLayer.h"

#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_image.h"
#include "engine/ui_list_view.h"
#include "engine/ui_text.h"
#include "hub/MainLayer.h"
#include "hub_rewards_test.h"

namespace {

// The static helpers read the visible result from the widgets and skeletons, so that a test can
// compare it with DataManager.
class HatLayerTest : public rewardstest::HubRewardsTest {
protected:
    // The wardrobe opened from the pet house's costume button.
    HatLayer* openWardrobe() {
        // Builds a new hub on each call, so a test may call it in a loop. The result is null when
        // the popup did not open, which callers must check before using it.
        openHubAt(30);
        showPage(hub::kPetPage);
        tapButton(petPage()->getRoom(), "Button_hat");
        stepSeconds(1.0);
        return dynamic_cast<HatLayer*>(LevelScene::myLevelScene->getChildByTag(hub::kWardrobeTag));
    }
    // A missing item, a missing child and a hidden picture all give the same result, so a match on
    // it says only that nothing is shown.
    static std::string picture(eng::Node* item, const char* child) {
        auto* image = item ? item->getChildByName<eng::ui::ImageView>(child) : nullptr;
        return image && image->isVisible() ? image->getPicturePath() : "";
    }
    static std::string attachment(const char* slot) {
        return LevelScene::myLevelScene->getPetPage()->getPet()->getAttachment(slot);
    }
    // The hub's character is a different skeleton from the pet, and both must be dressed. A
    // missing character gives a text that no costume id can equal.
    static std::string hubAttachment(const char* slot) {
        auto* role = LevelScene::myLevelScene->getMapPage()->getPage()->getChildByName<eng::SkeletonAnimation>(
            MainLayer::kRoleName);
        return role ? role->getAttachment(slot) : "<none>";
    }
};

TEST_F(HatLayerTest, EachTabListsItsOfferedCostumes) {
    // Ownership is set before the wardrobe opens. Neither costume is worn, so no tick is expected
    // on them.
    DataManager::getInstance()->setHat(1, 1);
    DataManager::getInstance()->setHat(30, 1);
    HatLayer* wardrobe = openWardrobe();
    ASSERT_NE(wardrobe, nullptr);
    EXPECT_TRUE(LevelScene::propshow);
    // The tab bar is moved down out of the way while the wardrobe is open; the last test checks
    // that it comes back to 0.
    EXPECT_FLOAT_EQ(LevelScene::myLevelScene->getTabBar()->getPositionY(), -150.0f);
    // Tabs 0 and 2 offer their costumes for a video and tabs 1 and 3 for coins, which is why the
    // expected icon alternates.
    struct Case {
        int tab, items;
        int owned;              // -1 none
        const char* lockOrVideo;
    } cases[] = {{0, 6, 1, HatLayer::kVideoIconPicture},
                 {1, 6, -1, HatLayer::kLockPicture},
                 {2, 2, -1, HatLayer::kVideoIconPicture},
                 {3, 2, 30, HatLayer::kLockPicture}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // Button names count from 1 and tabs from 0.
        tapButton(wardrobe, "Button_" + std::to_string(c.tab + 1));
        EXPECT_EQ(wardrobe->getTab(), c.tab);
        EXPECT_EQ(wardrobe->getList()->getItems().size(), static_cast<std::size_t>(c.items));
        // Picks the tab's first costume, or the second when the first is owned. Tab 0 owns id 1,
        // so 0 is used; tab 3 owns 30, so 31 is used.
        const int unowned = c.owned == 10 * c.tab ? 10 * c.tab + 1 : 10 * c.tab;
        EXPECT_EQ(picture(wardrobe->getItem(unowned), "tips"), c.lockOrVideo);
        // A costume not owned has its own picture, with "_1" at the end: id 31 shows "3_1_1.png",
        // while the owned 30 shows "3_0.png".
        EXPECT_EQ(picture(wardrobe->getItem(unowned), "sp_hat"),
                  "pet/xuanzhuang/" + std::to_string(c.tab) + "_" + std::to_string(unowned % 10) + "_1.png");
        if (c.owned >= 0) {
            eng::Node* owned = wardrobe->getItem(c.owned);
            EXPECT_FALSE(owned->getChildByName("Button_get")->isVisible());
            EXPECT_EQ(picture(owned, "sp_hat"),
                      "pet/xuanzhuang/" + std::to_string(c.tab) + "_" + std::to_string(c.owned % 10) + ".png");
            EXPECT_EQ(picture(owned, "tips"), "") << "owned, not worn";
        }
        const auto* price = wardrobe->getItem(unowned)->getChildByName("Button_get")->getChildByName<eng::ui::Text>("Text_1");
        // Only the coin tabs, the odd ones, show a price on the button.
        EXPECT_EQ(price->isVisible(), c.tab % 2 == 1);
        if (c.tab == 1) {
            EXPECT_EQ(price->getString(), std::to_string(HatLayer::pay_hat[unowned]));
        }
    }
}

TEST_F(HatLayerTest, CoinCostumesAreBoughtWithEnoughCoinsAndNotWorn) {
    // Hat 11 is tried with exactly its price and with one coin less. Costume 31 costs 1200, so
    // 5000 coins leave 3800.
    struct Case {
        int id, coins;
        bool bought;
        int coinsAfter;
        const char* event;
    } cases[] = {
        {11, 1000, true, 0, "UMUserAgent(bonus,hat2_coin_buy)"},
        {11, 999, false, 999, ""},
        {31, 5000, true, 3800, "UMUserAgent(bonus,scarf2_coin_buy)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The first case buys hat 11 and the second needs it unowned again.
        DataManager::getInstance()->setHat(c.id, 0);
        HatLayer* wardrobe = openWardrobe();
        ASSERT_NE(wardrobe, nullptr);
        // Changes only the coins in play. The saved money keeps its old value until a purchase
        // writes it, and that is how the refused case is told from the bought one.
        PropSystem::getInstance()->coin = c.coins;
        const int savedMoney = DataManager::getInstance()->getMoney();
        tapButton(wardrobe, "Button_" + std::to_string(c.id / 10 + 1));
        // Drops the host calls made while opening, so that only those of the purchase are counted.
        calls();
        eng::Node* get = wardrobe->getItem(c.id)->getChildByName("Button_get");
        tapNode(get);
        // A second tap on the same button must neither charge nor report again, even with coins
        // left, as in the 5000 case.
        tapNode(get);
        EXPECT_EQ(DataManager::getInstance()->getHat(c.id), c.bought ? 1 : 0);
        EXPECT_EQ(PropSystem::getInstance()->coin, c.coinsAfter) << "paid once";
        EXPECT_EQ(DataManager::getInstance()->getMoney(), c.bought ? c.coinsAfter : savedMoney) << "saved only when bought";
        const std::vector<std::string> made = calls();
        EXPECT_EQ(count(made, c.event), *c.event ? 1 : 0);
        EXPECT_EQ(picture(wardrobe->getItem(c.id), "tips"), c.bought ? "" : HatLayer::kLockPicture) << "bought, not worn";
        EXPECT_EQ(DataManager::getInstance()->getUseHat(), 0);
    }
}

TEST_F(HatLayerTest, AVideoUnlocksItsCostumeOnceAndThePetHousePaysACarrot) {
    HatLayer* wardrobe = openWardrobe();
    ASSERT_NE(wardrobe, nullptr);
    test::setHostAnswer("hasVideo", true);
    tapButton(wardrobe, "Button_3");
    calls();
    tapNode(wardrobe->getItem(20)->getChildByName("Button_get"));
    // The tap has already had its success from the host. Firing it again must add no second
    // unlock, event or carrot, as the counts of 1 below check.
    test::fireSdkCallback("video", 1, kCostumeVideo, false);  // the same success again
    stepFrames(2);
    const std::vector<std::string> made = calls();
    EXPECT_EQ(count(made, "UMUserAgent(bonus,scarf1_ad_click)"), 1);
    EXPECT_EQ(count(made, "UMUserAgent(bonus,scarf1_ad_get)"), 1);
    EXPECT_EQ(count(made, "UMUserAgent(bonus,pet_ad_get)"), 1);
    EXPECT_EQ(DataManager::getInstance()->getHat(20), 1);
    // The saved list has one digit for each id, so costume 20 is the 1 after twenty zeros.
    EXPECT_NE(DataManager::getInstance()->getsaveDate().find("\"hatlist\":\"00000000000000000000100"), std::string::npos);
    EXPECT_FALSE(wardrobe->getItem(20)->getChildByName("Button_get")->isVisible());
    EXPECT_EQ(DataManager::getInstance()->getLobo(), 1);

    stepSeconds(1.5);  // the pet house shows its carrot
    // Without a video ready, the tap shows the loading notice and unlocks nothing.
    test::setHostAnswer("hasVideo", false);
    tapNode(wardrobe->getItem(21)->getChildByName("Button_get"));
    EXPECT_NE(eng::dumpTree(wardrobe).find("ADs is loading......"), std::string::npos);
    EXPECT_EQ(DataManager::getInstance()->getHat(21), 0);
}

TEST_F(HatLayerTest, TheCostumeButtonWaitsWhileARewardRuns) {
    openHubAt(30);
    showPage(hub::kPetPage);
    LevelScene::rewarding = true;
    tapButton(petPage()->getRoom(), "Button_hat");
    stepSeconds(1.0);
    EXPECT_EQ(LevelScene::myLevelScene->getChildByTag(hub::kWardrobeTag), nullptr);
    EXPECT_FALSE(LevelScene::propshow);
    LevelScene::rewarding = false;
    // The same tap now opens the wardrobe, which proves that the flag alone held it back before.
    tapButton(petPage()->getRoom(), "Button_hat");
    stepSeconds(1.0);
    EXPECT_NE(dynamic_cast<HatLayer*>(LevelScene::myLevelScene->getChildByTag(hub::kWardrobeTag)), nullptr);
}

TEST_F(HatLayerTest, WearingAHatAndAScarfDressesThePetAndTheHubsCharacter) {
    DataManager* data = DataManager::getInstance();
    // Hats 12 and 13 and scarf 30 are owned, while 10 and 31 are not, so taps on the latter are
    // previews only.
    data->setHat(12, 1);
    data->setHat(13, 1);
    data->setHat(30, 1);
    HatLayer* wardrobe = openWardrobe();
    ASSERT_NE(wardrobe, nullptr);
    tapButton(wardrobe, "Button_2");
    tapNode(wardrobe->getItem(10));  // not owned: a preview
    EXPECT_EQ(attachment("hat"), "10");
    EXPECT_EQ(data->getUseHat(), 0);
    EXPECT_EQ(picture(wardrobe->getItem(10), "tips"), HatLayer::kLockPicture);
    // Hat 13 is worn first so that wearing 12 has a tick to take away.
    tapNode(wardrobe->getItem(13));
    EXPECT_EQ(picture(wardrobe->getItem(13), "tips"), HatLayer::kTickPicture);
    tapNode(wardrobe->getItem(12));
    EXPECT_EQ(picture(wardrobe->getItem(13), "tips"), "") << "the tick leaves the item that showed it";
    EXPECT_EQ(data->getUseHat(), 12);
    EXPECT_EQ(attachment("hat"), "12");
    EXPECT_EQ(hubAttachment("hat"), "12");
    EXPECT_EQ(picture(wardrobe->getItem(12), "tips"), HatLayer::kTickPicture);
    EXPECT_EQ(picture(wardrobe->getItem(10), "tips"), HatLayer::kLockPicture) << "the lock stays";
    // The position within the tab: hat 12 is at 2, counted from 0.
    EXPECT_EQ(wardrobe->getSelectedPos(), 2);
    tapButton(wardrobe, "Button_1");
    // The worn hat's position, 2, exists in this tab as well, so a tick drawn by position and not
    // by id would show up here.
    for (int id = 0; id < 6; ++id) EXPECT_NE(picture(wardrobe->getItem(id), "tips"), HatLayer::kTickPicture) << id;
    tapButton(wardrobe, "Button_4");
    tapNode(wardrobe->getItem(30));
    // Hat and scarf are kept in separate fields, so wearing one leaves the other on.
    EXPECT_EQ(data->getUseWei(), 30);
    EXPECT_EQ(attachment("ribbon"), "30");
    EXPECT_EQ(hubAttachment("ribbon"), "30");
    EXPECT_NE(data->getsaveDate().find("\"usewei\":30"), std::string::npos);
    // Leaves the pet showing a scarf that is not worn, so closing has something to undo.
    tapNode(wardrobe->getItem(31));  // a preview over the worn scarf

    // Closing takes the popup off the scene; the extra reference keeps it alive for the check of
    // its parent.
    eng::RefPtr<HatLayer> held(wardrobe);
    tapButton(wardrobe, "Button_x");
    stepSeconds(0.6);
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_EQ(attachment("hat"), "12") << "the worn costumes come back";
    EXPECT_EQ(attachment("ribbon"), "30");
    EXPECT_FALSE(LevelScene::rewarding);
    EXPECT_FALSE(LevelScene::propshow);
    EXPECT_FLOAT_EQ(LevelScene::myLevelScene->getTabBar()->getPositionY(), 0.0f);
}

}  // namespace
