/*
 * Drives the prop shop popup with taps and frame steps and checks prices, pictures, reports, the
 * coin bar, closing and the free-coins video. The popup comes in two forms, tools inside a level
 * and boosters before one, and the fixture turns a form and an index from 0 to 2 into the matching
 * wallet count. Wallet, rewarding guard and host answers are shared state that outlives a popup,
 * so a test sets the ones it depends on itself. Host calls are collected as text and drained by
 * calls(), so where a test drains decides which calls its assertions see.
 */
#include "levelplay/PropLayer.h"

#include <gmock/gmock.h>

#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "engine/label.h"
#include "engine/notification_center.h"
#include "engine/ui_image.h"
#include "hub/LevelScene.h"
#include "levelplay_test.h"
#include "popup_test.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

using leveltest::kNoVideoAnswer;
constexpr double kClosingSeconds = 0.5;         // the longest closing frames, with room
constexpr double kFreeCoinsSeconds = 2.6;       // the coin show up to its removal, with room
constexpr double kVeilSeconds = 3.1;            // the video's loading veil keeps touches off this long

class PropLayerTest : public popuptest::PopupTest {
protected:
    // A shop of the given form over the level, as the tool bar or a booster row opens it.
    PropLayer* shop(bool preLevel, int index) {
        PropLayer* popup = open<PropLayer>(preLevel ? 500 : 200);
        // Only the pre-level form gets a purchase callback. An in-level buy therefore has to leave
        // reports empty, which the buy test relies on.
        if (preLevel) popup->setTools(index, [this](int bought) { reports.push_back(bought); });
        else popup->setTools(index);
        // Drops the calls made while opening, so that a test sees only those its own taps cause. A
        // test that wants the show report must open the popup itself.
        calls();
        return popup;
    }
    // Changes the live counts only. The saved counts keep their last written value, so a saved
    // count that matches after a buy was written by that buy.
    static void setCounts(int value) {
        PropSystem* w = PropSystem::getInstance();
        w->tool1 = w->tool2 = w->tool3 = w->outTool1 = w->outTool2 = w->outTool3 = value;
    }
    // The pre-level counts follow the three in-level ones, hence the shift by 3: count(true, 1)
    // reads entry 4, which is outTool2. The index must lie between 0 and 2.
    static int count(bool preLevel, int index) {
        const PropSystem* w = PropSystem::getInstance();
        const int counts[] = {w->tool1, w->tool2, w->tool3, w->outTool1, w->outTool2, w->outTool3};
        return counts[index + (preLevel ? 3 : 0)];
    }
    // Same layout as count(), read from the saved values, to prove that a buy is stored and not
    // just held in memory.
    static int savedCount(bool preLevel, int index) {
        const PropSystem* w = PropSystem::getInstance();
        const int counts[] = {w->savedTool1, w->savedTool2, w->savedTool3, w->savedOutTool1, w->savedOutTool2,
                              w->savedOutTool3};
        return counts[index + (preLevel ? 3 : 0)];
    }
    // Gives an empty string for a null node or one that is neither image nor button, because
    // dynamic_cast of null is null. A missing widget thus fails the picture comparison and does
    // not crash the test.
    static std::string picture(eng::Node* node) {
        if (auto* image = dynamic_cast<eng::ui::ImageView*>(node)) return image->getPicturePath();
        if (auto* button = dynamic_cast<eng::ui::Button*>(node)) return button->getNormalPicture();
        return "";
    }
    static eng::Node* videoNode(PropLayer* popup) { return popup->getChildByName(PropLayer::kVideoNodeName); }
    // Walks the whole subtree and matches the text exactly, so a second message left under the
    // first would be counted too.
    static int messages(eng::Node* root) {
        int n = 0;
        root->visitInDrawOrder([&](eng::Node* node) {
            if (auto* label = dynamic_cast<eng::Label*>(node); label && label->getString() == "ADs is loading......") ++n;
        });
        return n;
    }
    // The coin bar's number after each change, over `seconds`.
    std::vector<int> shownSteps(PropLayer* popup, double seconds) {
        std::vector<int> out;
        // Steps at 60 frames a second, rounding up: 0.42 seconds is 25.2 frames, so 26 are played.
        for (int frame = 0; frame < seconds * 60; ++frame) {
            // Compares around a single frame, so frames in which the number rests add nothing to
            // the list.
            const int before = popup->getShownCoins();
            stepFrames(1);
            if (popup->getShownCoins() != before) out.push_back(popup->getShownCoins());
        }
        return out;
    }

    // The indexes handed to the pre-level purchase callback, in order. Tests that loop over cases
    // clear it before each one.
    std::vector<int> reports;
};

// Covers both sides of the price limit. A balance equal to the price buys (200 for 200 leaves 0),
// one coin less buys nothing (349 for 350 stays 349). Button_3 adds three pieces for one price:
// 700 coins less 630 leave 70, and the count goes from 2 to 5.
TEST_F(PropLayerTest, ABuyTakesThePriceOnlyWhenTheCoinsSuffice) {
    struct Case {
        const char* name;
        bool preLevel;
        int index;
        const char* button;
        int coins, coinsAfter, added;  // added 0: nothing bought, the popup stays
        const char* item;
        int price;
    } cases[] = {
        {"spoon with exactly its price", false, 0, "Button_1", 200, 0, 1, "item1", 200},
        {"hammer one coin short", false, 1, "Button_1", 349, 349, 0, "item2", 350},
        {"windmill", false, 2, "Button_1", 1000, 750, 1, "item3", 250},
        {"one extra-moves booster", true, 0, "Button_1", 150, 0, 1, "out-item1", 150},
        {"three extra-moves boosters, one coin short", true, 0, "Button_3", 399, 399, 0, "out-item1", 400},
        {"three line bombs", true, 1, "Button_3", 700, 70, 3, "out-item2", 630},
        {"three butterflies", true, 2, "Button_3", 850, 0, 3, "out-item3", 850},
        {"one butterfly, short", true, 2, "Button_1", 349, 349, 0, "out-item3", 350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at 2 keeps a plain addition apart from the locked count of -1, which is handled
        // differently and has its own test.
        setCounts(2);
        reports.clear();
        PropSystem::getInstance()->coin = c.coins;
        PropLayer* popup = shop(c.preLevel, c.index);
        tapButton(popup, c.button);
        EXPECT_EQ(PropSystem::getInstance()->coin, c.coinsAfter);
        EXPECT_EQ(count(c.preLevel, c.index), 2 + c.added);
        const std::vector<std::string> made = calls();
        const std::string buy = c.preLevel ? "prop_buy_out_" : "prop_buy_";
        // Checked before the two outcomes split: the tap on a buy button is reported even when the
        // coins are short. Only the spend event below depends on success.
        EXPECT_THAT(made, Contains("UMUserAgent(bonus," + buy + std::to_string(c.index) + ")"));
        const std::string spend = "FirebaselogEvent(spend_virtual_currency," + std::string(c.item) + ",coin," +
                                  std::to_string(c.price) + ")";
        if (c.added) {
            EXPECT_EQ(savedCount(c.preLevel, c.index), 2 + c.added) << "saved";
            EXPECT_EQ(PropSystem::getInstance()->savedCoin, c.coinsAfter);
            EXPECT_THAT(made, Contains(spend));
            EXPECT_EQ(popup->getParent(), nullptr) << "gone at once";
            // The callback gets the index of the booster, not the number bought: three line bombs
            // report a single 1.
            EXPECT_EQ(reports, c.preLevel ? std::vector<int>{c.index} : std::vector<int>{});
        } else {
            EXPECT_THAT(made, Not(Contains(spend)));
            EXPECT_EQ(popup->getParent(), level) << "stays open";
            EXPECT_TRUE(reports.empty());
            // A refused buy leaves the popup up, so it is taken down by hand before the next case
            // opens its own.
            popup->removeFromParent();
        }
    }
}

TEST_F(PropLayerTest, ALockedCountBecomesTheNumberBought) {
    // Adding 3 to the locked value -1 would give 2. The expected 3 shows that a buy replaces the
    // locked count. The 1000 coins cover the price of 630.
    setCounts(-1);
    PropSystem::getInstance()->coin = 1000;
    tapButton(shop(true, 1), "Button_3");
    EXPECT_EQ(count(true, 1), 3);
}

// The picture numbers run one ahead of the index: in-level index 1 shows tool_2.png and
// biaoti2.png. The price pictures must agree with the prices the buy test charges, such as 350 for
// that tool, because nothing else here ties the two together.
TEST_F(PropLayerTest, EachOfferShowsItsPictures) {
    struct Case {
        bool preLevel;
        int index;
        std::vector<std::pair<std::string, std::string>> pictures;  // widget path, picture
    } cases[] = {
        {false, 0, {{"tool", "prop/tool_1.png"}, {"Button_1", "prop/200.png"}, {"biaoti", "prop/biaoti1.png"}}},
        {false, 1, {{"tool", "prop/tool_2.png"}, {"Button_1", "prop/350.png"}, {"biaoti", "prop/biaoti2.png"}}},
        {false, 2, {{"tool", "prop/tool_3.png"}, {"Button_1", "prop/250.png"}, {"biaoti", "prop/biaoti3.png"}}},
        {true, 0,
         {{"tool", "prop/out_tool_1.png"}, {"Button_1", "prop/150.png"}, {"Button_3", "prop/400.png"},
          {"out_libao", "prop/out_libao_1.png"}, {"Sprite", "prop/10off.png"}}},
        {true, 1,
         {{"tool", "prop/out_tool_2.png"}, {"Button_1", "prop/250.png"}, {"Button_3", "prop/630.png"},
          {"out_libao", "prop/out_libao_2.png"}, {"Sprite", "prop/15off.png"}}},
        {true, 2,
         {{"tool", "prop/out_tool_3.png"}, {"Button_1", "prop/350.png"}, {"Button_3", "prop/850.png"},
          {"out_libao", "prop/out_libao_3.png"}, {"Sprite", "prop/20off.png"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.preLevel ? "booster " : "tool ") + std::to_string(c.index));
        // Opened by hand because shop() drains the calls, which would lose the show report
        // asserted below. The reference keeps the popup alive for the whole case.
        eng::RefPtr<PropLayer> popup(PropLayer::create());
        level->addChild(popup.get(), 200);
        if (c.preLevel) popup->setTools(c.index, [](int) {});
        else popup->setTools(c.index);
        // The word order differs between the events: a pre-level show is out_prop_show_1, while a
        // pre-level buy is prop_buy_out_1.
        const std::string shown = c.preLevel ? "out_prop_show_" : "prop_show_";
        EXPECT_THAT(calls(), Contains("UMUserAgent(bonus," + shown + std::to_string(c.index) + ")"));
        for (const auto& [name, expected] : c.pictures)
            EXPECT_EQ(picture(levelpopup::find<eng::Node>(popup.get(), name)), expected) << name;
        EXPECT_EQ(levelpopup::findButton(popup.get(), "Button_3") != nullptr, c.preLevel) << "three only before a level";
        popup->removeFromParent();
    }
}

// Index 3 is the first one past the three offers. The popup must log it and build no buy button.
TEST_F(PropLayerTest, AnUnknownOfferBuildsNothing) {
    PropLayer* popup = open<PropLayer>(200);
    popup->setTools(3);
    EXPECT_TRUE(eng::Log::contains("PropLayer::setTools: no tool 3"));
    EXPECT_EQ(levelpopup::findButton(popup, "Button_1"), nullptr);
}

// Below a width of 720 the bar shrinks by width / 720 and shifts right to keep its distance from
// the edge in proportion. At 600 the scale is 0.833, x starts at 430 and becomes 430 + 170 *
// 0.167, about 458. At 720 it stays at 550 with scale 1. The height is 1280 - 114 = 1166 in both
// cases.
TEST_F(PropLayerTest, TheCoinBarStandsTopRightOnEveryWidth) {
    for (float width : {720.0f, 600.0f}) {
        SCOPED_TRACE(width);
        // The design height stays fixed at 1280, so changing the frame width changes the visible
        // width the bar is placed in.
        director().setDesignResolutionFixedHeight({720, 1280});
        director().setFrameSize({width, 1280});
        PropSystem::getInstance()->coin = 480;
        PropLayer* popup = shop(false, 0);
        auto* bar = popup->getChildByName<eng::ui::Button>("coin_bar");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getLocalZOrder(), 501);
        // The bar is a Button by type but only displays the balance, so it must not take touches.
        EXPECT_FALSE(bar->isTouchEnabled());
        const float scale = width < 720 ? width / 720 : 1.0f;
        const float x = width - 170;
        EXPECT_FLOAT_EQ(bar->getScale(), scale);
        EXPECT_FLOAT_EQ(bar->getPositionX(), x + (width - x) * (1 - scale));
        EXPECT_FLOAT_EQ(bar->getPositionY(), 1280 - 1.5f * 76);
        EXPECT_THAT(leveltest::labelTexts(bar), Contains("480"));
        popup->removeFromParent();
    }
}

// The step depends on the distance left. From 100 to 1300 the bar adds 200 while 1200 away, 100
// from 1000 down to 600 away, and 20 once 500 away, which gives 300, 400 up to 800, then 820. It
// also counts down, by 5 at a distance of 150, and ends in steps of 1 so that it meets the wallet
// exactly.
TEST_F(PropLayerTest, TheCoinBarCountsTowardTheWallet) {
    struct Case {
        int shown, wallet;
        std::vector<int> steps;  // the first ones
    } cases[] = {
        {100, 1300, {300, 400, 500, 600, 700, 800, 820, 840}},
        {500, 350, {495, 490, 485}},
        {10, 16, {12, 13, 14, 15, 16}},
        {347, 350, {348, 349, 350}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The popup has to open on the old balance. Changing the wallet afterwards is what sets
        // the bar counting.
        PropSystem::getInstance()->coin = c.shown;
        PropLayer* popup = shop(true, 0);
        PropSystem::getInstance()->coin = c.wallet;
        // Allows 0.05 second for each expected step and a little more: eight steps get 0.42
        // seconds.
        std::vector<int> steps = shownSteps(popup, 0.05 * static_cast<double>(c.steps.size()) + 0.02);
        // Cuts off steps beyond the listed ones. With too few steps the list stays short and the
        // comparison fails.
        steps.resize(std::min(steps.size(), c.steps.size()));
        EXPECT_EQ(steps, c.steps);
        stepSeconds(3);
        EXPECT_EQ(popup->getShownCoins(), c.wallet) << "settles on the wallet";
        popup->removeFromParent();
    }
}

// The in-level form uses LevelScene::rewarding as a guard: it refuses to close while the flag is
// set, sets it when closing starts and clears it at the end. The pre-level form neither heeds nor
// changes the flag.
TEST_F(PropLayerTest, ClosingPlaysTheClosingFramesAndRemovesThePopup) {
    struct Case {
        const char* name;
        bool preLevel;
        bool rewardingBefore;
        bool closes;
        bool rewardingWhileClosing;
    } cases[] = {
        {"in-level", false, false, true, true},
        {"in-level while the hub's guard is set", false, true, false, true},
        {"pre-level", true, false, true, false},
        {"pre-level ignores the guard", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        // Holds a reference, since the popup is asked for its parent after it has removed itself.
        eng::RefPtr<PropLayer> popup(shop(c.preLevel, 1));
        // Set after the popup is open, so the case tests what the close button does with the flag
        // and not the opening.
        LevelScene::rewarding = c.rewardingBefore;
        tapButton(popup.get(), "Button_2");
        EXPECT_EQ(LevelScene::rewarding, c.rewardingWhileClosing);
        EXPECT_EQ(popup->getParent(), level) << "the closing frames play first";
        stepSeconds(kClosingSeconds);
        if (c.closes) {
            EXPECT_EQ(popup->getParent(), nullptr);
            EXPECT_EQ(LevelScene::rewarding, c.preLevel && c.rewardingBefore) << "only the in-level form clears it";
        } else {
            EXPECT_EQ(popup->getParent(), level);
            popup->removeFromParent();
        }
        EXPECT_TRUE(reports.empty()) << "a close reports no purchase";
        // The flag is static and would carry over into the next case, where an in-level popup
        // would then refuse to close.
        LevelScene::rewarding = false;
    }
}

// Follows one video from tap to payment. The reward of 30 is added only when the coin show ends,
// so the balance is checked once before that show and once after it.
TEST_F(PropLayerTest, TheFreeCoinsVideoPaysThirtyOncePerOpening) {
    test::setHostAnswer("hasVideo", true);
    PropSystem::getInstance()->coin = 100;
    PropLayer* popup = shop(false, 2);
    ASSERT_NE(videoNode(popup), nullptr);
    EXPECT_EQ(videoNode(popup)->getLocalZOrder(), 5);
    EXPECT_FLOAT_EQ(videoNode(popup)->getPositionY(), 200);
    // Set beforehand so that the check further down proves the payout clears the flag. It also
    // shows that the flag does not block the video button.
    LevelScene::rewarding = true;
    // The popup's own close button is called Button_2 as well. Searching from the video node is
    // what picks the right one.
    tapButton(videoNode(popup), "Button_2");
    std::vector<std::string> made = calls();
    EXPECT_THAT(made, Contains("showVideo(5)"));
    EXPECT_THAT(made, Contains("UMUserAgent(bonus,prop_ad_click)"));
    EXPECT_THAT(made, Contains("UMUserAgent(bonus,prop_ad_get)"));
    EXPECT_THAT(made, Contains("FirebaselogEvent(game_prop_coins_get,,,)"));
    EXPECT_FALSE(videoNode(popup)->isVisible()) << "one video per opening";
    EXPECT_EQ(PropSystem::getInstance()->coin, 100) << "paid when the coin has shown";
    // Repeats the callback notification while the coin is still on show. Paying on each one would
    // end at 160 and not at 130.
    eng::NotificationCenter::instance().post(SDKUtil::kVideoCallbackNotification);
    stepSeconds(kFreeCoinsSeconds);
    EXPECT_EQ(PropSystem::getInstance()->coin, 130) << "a second answer pays nothing";
    EXPECT_EQ(PropSystem::getInstance()->savedCoin, 130);
    EXPECT_THAT(calls(), Contains("FirebaselogEvent(earn_virtual_currency,coin,30,)"));
    EXPECT_FALSE(LevelScene::rewarding);
    stepSeconds(2);
    EXPECT_EQ(popup->getShownCoins(), 130) << "the bar counts up to the new balance";
    // The offer is used up for the popup that played the video, not for the run, so a new popup
    // shows the node again.
    PropLayer* again = shop(false, 2);
    EXPECT_TRUE(videoNode(again)->isVisible()) << "a new opening offers it again";
}

// Covers two refusals: a video that was shown but answered with failure, and a host that has no
// video at all. Neither may pay or use up the offer.
TEST_F(PropLayerTest, AFailedOrMissingVideoGivesNothing) {
    PropSystem::getInstance()->coin = 100;
    PropLayer* popup = shop(true, 0);
    test::setHostAnswer("hasVideo", true);
    test::setHostVideoResult(0);
    tapButton(videoNode(popup), "Button_2");
    stepSeconds(kFreeCoinsSeconds);
    EXPECT_EQ(PropSystem::getInstance()->coin, 100);
    EXPECT_TRUE(videoNode(popup)->isVisible()) << "still offered";
    test::setHostAnswer("hasVideo", false);
    // Drops the showVideo(5) of the first attempt, which would otherwise break the check that no
    // video is requested now.
    calls();
    tapButton(videoNode(popup), "Button_2");
    tapButton(videoNode(popup), "Button_2");
    EXPECT_EQ(messages(videoNode(popup)), 1) << "each tap replaces the message";
    EXPECT_THAT(calls(), Not(Contains("showVideo(5)")));
}

// The answer arrives once the popup is closing or gone, and must not pay. The three cases are an
// answer during the closing frames, one after them and one after a purchase.
TEST_F(PropLayerTest, AVideoAnsweringLatePaysNothing) {
    struct Case {
        const char* name;
        bool bought;  // the popup went by a purchase, else by its close
        double wait;  // seconds between the popup's going and the answer
    } cases[] = {{"while closing", false, 0}, {"after a close", false, kClosingSeconds}, {"after a purchase", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::setHostAnswer("hasVideo", true);
        // Holds the answer back, so that the test can deliver it itself at the chosen moment.
        test::setHostVideoResult(kNoVideoAnswer);
        PropSystem::getInstance()->coin = 400;
        PropLayer* popup = shop(true, 0);
        tapButton(videoNode(popup), "Button_2");
        // A tap made under the loading veil would not reach the popup's buttons, so the veil has
        // to pass first.
        stepSeconds(kVeilSeconds);
        tapButton(popup, c.bought ? "Button_1" : "Button_2");
        // Read after the tap, because a purchase has by then taken its 150 from the 400. Any later
        // change could only come from the video.
        const int coins = PropSystem::getInstance()->coin;
        stepSeconds(c.wait);
        test::fireSdkCallback("video", 1, kBoosterShopVideo, false);
        stepSeconds(kFreeCoinsSeconds);
        EXPECT_EQ(PropSystem::getInstance()->coin, coins);
        EXPECT_EQ(popupOn<PropLayer>(level), nullptr);
    }
}

}  // namespace
