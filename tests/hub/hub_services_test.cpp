/*
 * Checks the hub's work around its pages: paying out queued rewards, crediting and counting coins,
 * answering the back key, keeping the champion stage list, choosing backgrounds and laying guides
 * over the screen. A reward goes from the static slots in LevelScene through icons and a coin
 * flight to the wallet, and LevelScene::rewarding stays up until that path ends. The slots are
 * static, so a grant can outlive the hub it was queued in. Several checks stand just before and
 * just after a moment on that path, so their step times add up and depend on one another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/PropSystem.h"
#include "app/StartScene.h"
#include "engine/clipping_node.h"
#include "engine/file_utils.h"
#include "engine/skeleton.h"
#include "engine/label.h"
#include "engine/settings_store.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "hub/ChapterTable.h"
#include "hub/HubConstants.h"
#include "hub/HubKeys.h"
#include "hub_test.h"
#include "rewards/RewardPopup.h"

namespace {

class HubServicesTest : public hubtest::HubTest {
protected:
    // Plays on a pack whose picture list lacks `picture`: the pack's folders linked, the list copied.
    void hidePicture(const std::string& picture) {
        namespace fs = std::filesystem;
        const fs::path pack = eng::FileUtils::getAssetRoot();
        const fs::path copy = writableDir() / "pack";
        fs::create_directories(copy);
        // Links in place of copies leave the real pack untouched; the list, which has to lose a
        // line, becomes a file of its own. create_symlink throws if the name is taken, so call
        // this once per writable folder.
        for (const fs::directory_entry& entry : fs::directory_iterator(pack))
            if (entry.path().filename() != "pictures.txt") fs::create_symlink(entry.path(), copy / entry.path().filename());
        std::ifstream in(pack / "pictures.txt");
        std::ofstream out(copy / "pictures.txt");
        // The space after the name makes it a whole-name match at the start of the line, and rfind
        // with position 0 looks nowhere else.
        for (std::string line; std::getline(in, line);)
            if (line.rfind(picture + " ", 0) != 0) out << line << '\n';
        // Closed here so that the text is written out before anything reads the list through the
        // new root.
        out.close();
        eng::FileUtils::setAssetRoot(copy.string());
        // A texture loaded earlier would still be served from the cache and hide the missing
        // entry.
        eng::TextureCache::instance().removeTextureForKey(picture);
    }
    // Coins queued as a claim queues them, handed to the hub's display.
    static void queueCoins(int coins) {
        rewardpopup::queueCoins(coins);
        // isHasRew announces the queue to the hub, and rewarding is up from the claim until the
        // payout ends, when the hub lowers it.
        LevelScene::isHasRew = true;
        LevelScene::rewarding = true;
    }
};

std::vector<eng::Node*> childrenNamed(eng::Node* parent, const std::string& name) {
    std::vector<eng::Node*> out;
    for (eng::Node* child : parent->getChildren())
        if (child->getName() == name) out.push_back(child);
    return out;
}

TEST_F(HubServicesTest, TheRewardQueueFliesEachSlotAndCreditsCoinsOnlyThroughTheCoinFlight) {
    struct Case {
        std::vector<std::pair<int, int>> slots;  // slot, amount
        std::vector<std::string> amounts;        // the icons' texts, in slot order
        int coins;
    };
    // Slot 6 is an amount in seconds: 1800 reads 30:00, 7200 reads 2h, and 3599 reads 59:00
    // because the odd 59 seconds are dropped. Coins get no icon, so the first case expects none.
    // The last three carry no coins, so their reward ends without a flight.
    const Case cases[] = {
        {{}, {}, 40},
        {{{3, 1}, {4, 1}}, {"x1", "x1"}, 200},
        {{{0, 2}, {6, 1800}}, {"x2", "30:00"}, 0},
        {{{5, 3}, {6, 7200}}, {"x3", "2h"}, 0},
        {{{6, 3599}}, {"59:00"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        LevelScene* home = openIdleHub();
        PropSystem* wallet = PropSystem::getInstance();
        const int before = wallet->coin;
        for (auto [slot, amount] : c.slots) LevelScene::updateRew[slot] = amount;
        LevelScene::updateRew[hub::kCoinSlot] = c.coins;
        LevelScene::isHasRew = true;
        LevelScene::rewarding = true;
        test::drainHostCalls();
        // Long enough for the hub to pick up the queue, short enough that the icons still stand at
        // their starting height below the rest points.
        stepSeconds(0.06);
        EXPECT_EQ(callsStartingWith(test::drainHostCalls(), "firebaseSaveDate").size(), 1u);
        std::vector<eng::Node*> icons = childrenNamed(home, LevelScene::kRewardIconName);
        // Drawn by z-order, which falls with the slot: slot order is the reverse.
        std::reverse(icons.begin(), icons.end());
        ASSERT_EQ(icons.size(), c.amounts.size());
        const eng::Vec2 centre{360, 640};
        for (std::size_t k = 0; k < icons.size(); ++k) {
            const eng::Vec2 rest = centre + hub::kRewardRest[k];
            EXPECT_FLOAT_EQ(icons[k]->getPositionX(), rest.x);
            EXPECT_FLOAT_EQ(icons[k]->getPositionY(), rest.y - hub::kRewardRiseFrom);
            EXPECT_NE(eng::dumpTree(icons[k]).find("text=\"" + c.amounts[k] + "\""), std::string::npos) << c.amounts[k];
        }
        EXPECT_EQ(blockerUp(), !icons.empty()) << "up for the icons; coins alone raise it when they fly";
        // 0.4 s for each icon and 0.4 s more: no icon gives 0.4, two give 1.2. With the 0.06 s
        // already stepped, the checks fall 0.04 s before the hand-over and 0.16 s after it.
        const double handOver = 0.4 * static_cast<double>(icons.size()) + 0.4;
        stepSeconds(handOver - 0.1);
        EXPECT_EQ(wallet->coin, before) << "coins wait for the flight";
        stepSeconds(0.2);
        EXPECT_EQ(wallet->coin, before + c.coins);
        if (c.coins > 0) {
            EXPECT_EQ(childrenNamed(home, LevelScene::kFlyingCoinName).size(), 10u);
            EXPECT_TRUE(LevelScene::rewarding) << "until the tenth coin lands";
            EXPECT_EQ(DataManager::getInstance()->getMoney(), before + c.coins) << "saved when the flight starts";
        }
        stepSeconds(4.0);
        EXPECT_FALSE(LevelScene::rewarding);
        EXPECT_FALSE(blockerUp());
        EXPECT_TRUE(childrenNamed(home, LevelScene::kRewardIconName).empty());
        for (int slot = 0; slot < LevelScene::kRewardKinds; ++slot) EXPECT_EQ(LevelScene::updateRew[slot], 0) << slot;
        EXPECT_EQ(home->getShownCoins(), wallet->coin) << "the label has counted up";
    }
}

TEST_F(HubServicesTest, TheCoinFlightEndsWithItsLastCoinAndWithoutItsPictureAtOnce) {
    for (bool picture : {true, false}) {
        SCOPED_TRACE(picture ? "ten coins fly" : "no coin picture");
        // The picture stays hidden for the rest of the test, so the run that needs it comes first.
        if (!picture) hidePicture("level/jinbi.png");
        LevelScene* home = openIdleHub();
        const int before = PropSystem::getInstance()->coin;
        queueCoins(40);
        stepSeconds(0.5);  // the hand-over after 0.4 s, the flight at the next tick
        EXPECT_EQ(childrenNamed(home, LevelScene::kFlyingCoinName).size(), picture ? 10u : 0u);
        // The wallet gets its 40 whether or not coins can fly.
        EXPECT_EQ(PropSystem::getInstance()->coin, before + 40);
        stepSeconds(1.1);  // the first coin has landed, the last is on its way
        // This is 1.6 s after the claim. With the picture the reward still runs; without it there
        // was no landing to wait for, and it ended at once.
        EXPECT_EQ(LevelScene::rewarding, picture);
        EXPECT_EQ(blockerUp(), picture);
        EXPECT_GT(home->getShownCoins(), before) << "the label counts from the first landing";
        stepSeconds(0.5);
        EXPECT_FALSE(LevelScene::rewarding);
        EXPECT_FALSE(blockerUp());
        stepSeconds(2.0);
        EXPECT_EQ(home->getShownCoins(), before + 40);
    }
}

TEST_F(HubServicesTest, CoinsQueuedUnderTheCoverReachTheNextHubsWallet) {
    openIdleHub();
    PropSystem* wallet = PropSystem::getInstance();
    const int before = wallet->coin;
    pressBack();  // the cover to the title
    stepSeconds(0.5);
    // The old hub is on its way out and does not pay this queue; the slots are static, so the
    // grant waits for the next hub.
    queueCoins(30);  // a video answer paid under the cover
    stepSeconds(0.3);
    ASSERT_NE(screen<StartScene>(), nullptr);
    LevelScene* next = openHub();
    EXPECT_EQ(wallet->coin, before + 30);
    EXPECT_EQ(next->getShownCoins(), before + 30);
    // 30 granted and 10 spent have to leave before + 20 in the save.
    wallet->coin -= 10;
    wallet->SaveData();
    EXPECT_EQ(DataManager::getInstance()->getMoney(), before + 20) << "the saved grant is kept";
}

TEST_F(HubServicesTest, RewardIconsLandOnThePlayButtonOnEveryScreenWidth) {
    for (float width : {720.0f, 960.0f, 640.0f}) {
        SCOPED_TRACE(width);
        director().setFrameSize({width, 1280});
        LevelScene* home = openIdleHub();
        const eng::ui::Button* play = MainLayer::paly_btn;
        // getPosition is in the parent's space and playButtonInHub in the hub's, so both are
        // turned into world space before they are compared.
        const eng::Vec2 world = play->getParent()->convertToWorldSpace(play->getPosition());
        const eng::Vec2 landing = home->convertToWorldSpace(home->playButtonInHub());
        EXPECT_NEAR(landing.x, world.x, 1e-3);
        EXPECT_NEAR(landing.y, world.y, 1e-3);
        EXPECT_NEAR(landing.x, width / 2, 1e-3) << "the button stands in the middle of the screen";
    }
}

TEST_F(HubServicesTest, AGoneHubLeavesNoPointerToItsPageViewOrPlayButton) {
    openHub();
    // Kept just for the comparison below; its hub is replaced by the next call, so it must not be
    // followed.
    eng::ui::Button* first = MainLayer::paly_btn;
    openHub();
    EXPECT_NE(MainLayer::paly_btn, first) << "the newer hub's button";
    // The replaced hub must not clear the pointers its successor has set; they become null when
    // the last hub goes.
    EXPECT_NE(LevelScene::m_pageview, nullptr);
    runScene(StartScene::createScene());
    EXPECT_EQ(MainLayer::paly_btn, nullptr);
    EXPECT_EQ(LevelScene::m_pageview, nullptr);
}

TEST_F(HubServicesTest, TheCoinLabelStepsTowardTheWallet) {
    struct Case {
        int shown, wallet, next;
    };
    // The step shrinks with the gap: a gap of 1001 moves 200, 1000 moves 100, 6 moves 2 and 5
    // moves 1. The last case counts down: a gap of 50 takes off 5, from 100 to 95.
    for (Case c : {Case{0, 1001, 200}, Case{0, 1000, 100}, Case{0, 101, 20}, Case{0, 51, 5}, Case{0, 6, 2},
                   Case{0, 5, 1}, Case{100, 50, 95}}) {
        SCOPED_TRACE(c.wallet);
        // The label takes the wallet's value when the hub opens, so this sets where the count
        // starts.
        PropSystem::getInstance()->coin = c.shown;
        LevelScene* home = openIdleHub();
        PropSystem::getInstance()->coin = c.wallet;
        home->updataCoin(0);
        EXPECT_EQ(home->getShownCoins(), c.next);
    }
}

TEST_F(HubServicesTest, TheBackKeyClosesHubPopupsByTagOrderThenLeavesForTheTitle) {
    LevelScene* home = openIdleHub();
    auto popup = [&](int tag) {
        // Bare nodes will do, because the key finds what to close by tag.
        eng::Node* node = eng::Node::create();
        home->addChild(node, hub::kPopupZOrder, tag);
    };
    // Added in reverse, so the popup that closes first was added last.
    for (auto tag = std::rbegin(hub::kBackKeyOrder); tag != std::rend(hub::kBackKeyOrder); ++tag) popup(*tag);
    // Written out as numbers and not taken from kBackKeyOrder, so a change of that order fails
    // here.
    for (int expected : {10004, 10003, 10002, 10005, 10000, 10008, 10010, 10011}) {
        ASSERT_NE(home->getChildByTag(expected), nullptr);
        pressBack();
        stepFrames(1);
        EXPECT_EQ(home->getChildByTag(expected), nullptr) << expected;
    }
    // A node under this tag is not closed by the key, and it also keeps the key from leaving the
    // hub.
    popup(hub::kWardrobeTag);
    pressBack();
    stepSeconds(1.0);
    EXPECT_EQ(screen<LevelScene>(), home) << "the wardrobe is left by its own button only";
    home->removeChildByTag(hub::kWardrobeTag);
    pressBack();
    stepSeconds(1.0);
    EXPECT_NE(screen<StartScene>(), nullptr);
}

TEST_F(HubServicesTest, TheBackKeyWaitsForTheBlockerAndForRewards) {
    // Not openIdleHub: the first press has to come while the blocker is still up.
    LevelScene* home = openHub();
    pressBack();
    stepSeconds(0.9);
    EXPECT_EQ(screen<LevelScene>(), home) << "within the first second";
    LevelScene::rewarding = true;
    pressBack();
    stepSeconds(1.0);
    EXPECT_EQ(screen<LevelScene>(), home);
}

TEST_F(HubServicesTest, TheStageListIsParsedWithEveryBadEntryReplacedByItsBlocksFirstLevel) {
    struct Case {
        const char* stored;
        std::vector<int> entries;
        bool logged;
    };
    // A bad entry i becomes 94 * i + 1, the first level of its block: 95 for entry 1 and 189 for
    // entry 2. The comma at the end of the second case makes a blank third entry, which counts as
    // bad. 0 and 1900 lie outside the levels, while 12x is read as 12. Of the twenty-two entries
    // in the last case the final two are dropped.
    const Case cases[] = {
        {"5,17", {5, 17, 0}, false},  // entry 2 keeps its value
        {"5,17,", {5, 17, 189}, true},
        {"37,abc,200", {37, 95, 200}, true},
        {"0,1900,12x", {1, 95, 12}, true},
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22", {1, 2, 19, 20}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Clears what an earlier case left, so entry 2 of the first case can be seen to keep its
        // 0.
        std::fill(std::begin(LevelScene::maxstage), std::end(LevelScene::maxstage), 0);
        eng::Log::clear();
        settings::set(settings::kStageLevelPlist, c.stored);
        EXPECT_TRUE(LevelScene::getStage());
        // Four expected values mark the long list, which is checked at its two ends and not entry
        // by entry.
        if (c.entries.size() == 4) {
            EXPECT_EQ(LevelScene::maxstage[0], 1);
            EXPECT_EQ(LevelScene::maxstage[19], 20) << "only the first twenty are taken";
        } else {
            for (std::size_t j = 0; j < c.entries.size(); ++j) EXPECT_EQ(LevelScene::maxstage[j], c.entries[j]) << j;
        }
        bool logged = false;
        for (const std::string& line : eng::Log::lines()) logged |= line.find("champion stage") != std::string::npos;
        EXPECT_EQ(logged, c.logged);
    }
    settings::set(settings::kStageLevelPlist, "");
    LevelScene::maxstage[0] = 42;
    EXPECT_FALSE(LevelScene::getStage());
    EXPECT_EQ(LevelScene::maxstage[0], 42);
}

TEST_F(HubServicesTest, TheFirstHubGeneratesOneStagePerBlockAndLaterHubsKeepIt) {
    openHub();
    const std::string stored = settings::get(settings::kStageLevelPlist);
    for (int i = 0; i < hub::kStageListLength; ++i) {
        // Entry i is a level of block i: 1 to 94, then 95 to 188 and so on.
        EXPECT_GE(LevelScene::maxstage[i], hub::kStageBlock * i + 1) << i;
        EXPECT_LE(LevelScene::maxstage[i], hub::kStageBlock * i + hub::kStageBlock) << i;
    }
    EXPECT_EQ(std::count(stored.begin(), stored.end(), ','), 19);
    openHub();
    EXPECT_EQ(settings::get(settings::kStageLevelPlist), stored);
    // Adds to the end of the stored text and leaves the twenty entries before it as they are.
    LevelScene::setStage(7);
    EXPECT_EQ(settings::get(settings::kStageLevelPlist), stored + ",7");
}

TEST_F(HubServicesTest, AChestGuideLetsOnlyItsHoleThrough) {
    LevelScene* home = openIdleHub();
    int levelChestTouches = 0;
    // Counts the touches that arrive at the button under the guide, whatever the button would
    // open.
    mapButton("Button_level")->addTouchEventListener([&](eng::Widget*, eng::TouchEventType type) {
        if (type == eng::TouchEventType::Ended) ++levelChestTouches;
    });
    home->fristchest(1);
    stepFrames(1);
    tapNode(mapButton("Button_play"));
    stepFrames(1);
    EXPECT_EQ(home->getChildByTag(hub::kLevelStartTag), nullptr) << "outside the hole";
    // The place of Button_level on a screen 720 wide, where the hole is cut.
    tap(180, 1080);
    stepFrames(1);
    EXPECT_EQ(levelChestTouches, 1) << "through the hole";
}

TEST_F(HubServicesTest, TheStarGuidesContinueOpensTheLevelStart) {
    LevelScene* home = openIdleHub();
    home->fristchest(2);
    stepFrames(1);
    eng::Node* guide = home->getChildByName(LevelScene::kChestGuideName);
    ASSERT_NE(guide, nullptr);
    eng::Node* next = guide->getChildByName("layer")->getChildByName("Button_continue");
    ASSERT_NE(next, nullptr);
    tapNode(next);
    stepFrames(1);
    EXPECT_EQ(home->getChildByName(LevelScene::kChestGuideName), nullptr);
    // Continue takes the guide away, marks it as passed and opens the level start, all from one
    // tap.
    EXPECT_TRUE(settings::get(settings::kFirstStarChest));
    EXPECT_NE(home->getChildByTag(hub::kLevelStartTag), nullptr);
}

TEST_F(HubServicesTest, ChestHolesFollowTheScreenWidth) {
    struct Case {
        float width;
        eng::Vec2 level, star;
        float scale;
    };
    // At 640 the numbers fit a page scaled by 640 / 720 around height 640: x is 180 * 0.889 = 160,
    // and y, first moved up 80 to 1160, becomes (1160 - 640) * 0.889 + 640 = 1102.2. At 800 the
    // page shifts right by 40 and the buttons spread by 40: 180 - 40 + 40 = 180 and 540 + 40 + 40
    // = 620, with y 20 lower.
    for (Case c : {Case{640, {160, 1102.2f}, {480, 1102.2f}, 640.0f / 720}, Case{800, {180, 1060}, {620, 1060}, 1},
                   Case{720, {180, 1080}, {540, 1080}, 1}}) {
        SCOPED_TRACE(c.width);
        director().setFrameSize({c.width, 1280});
        LevelScene* home = openIdleHub();
        for (int kind : {1, 2}) {
            home->fristchest(kind);
            auto* clip = home->getChildByName<eng::ClippingNode>(LevelScene::kChestGuideName);
            ASSERT_NE(clip, nullptr);
            const eng::Vec2 hole = kind == 1 ? c.level : c.star;
            EXPECT_NEAR(clip->getStencil()->getPositionX(), hole.x, 0.05);
            EXPECT_NEAR(clip->getStencil()->getPositionY(), hole.y, 0.05);
            EXPECT_FLOAT_EQ(clip->getStencil()->getScale(), c.scale);
            // Removed so that the next lookup by name finds the guide of the next kind and not
            // this one.
            home->removeChildByName(LevelScene::kChestGuideName);
        }
    }
}

TEST_F(HubServicesTest, ThePetGuideHidesTheRedDotAndLetsOnlyThePetTabThrough) {
    LevelScene* home = openIdleHub();
    eng::Node* dot = home->getTab(hub::kPetPage)->getChildByName(LevelScene::kRedDotName);
    ASSERT_NE(dot, nullptr);
    // Made visible first; otherwise a dot that was hidden anyway would pass.
    dot->setVisible(true);
    home->openpet();
    EXPECT_FALSE(dot->isVisible());
    tapNode(home->getTab(hub::kLifeCasePage));
    stepSeconds(0.5);
    EXPECT_EQ(home->getShownPage(), hub::kMapPage) << "outside the hole";
    tapNode(home->getTab(hub::kPetPage));
    stepSeconds(0.5);
    EXPECT_EQ(home->getShownPage(), hub::kPetPage);
}

TEST_F(HubServicesTest, AHubWithoutTheRedDotSkeletonBuildsEverythingElse) {
    SpinAnimation::destroy();
    // The shared skeleton store is rebuilt with the pet skin alone before the hub opens, so the
    // tab gets no red dot. openpet, which hides that dot, and the tab tap then have to work
    // without it.
    SpinAnimation::getInstance()->addSkeletonData("petskin", "ani/petskin/skeleton.atlas", "ani/petskin/skeleton.json");
    LevelScene* home = openIdleHub();
    EXPECT_EQ(home->getTab(hub::kPetPage)->getChildByName(LevelScene::kRedDotName), nullptr);
    home->openpet();
    tapNode(home->getTab(hub::kPetPage));
    stepSeconds(0.5);
    EXPECT_EQ(home->getShownPage(), hub::kPetPage);
}

TEST_F(HubServicesTest, EachChaptersFirstAndLastLevelShowItsBackground) {
    // Chapters count from 0 here and pictures from 1: chapter 16 shows bg17 and chapter 17 bg1
    // again. Testing both ends of a chapter catches a border that the level lookup and the table
    // place differently.
    for (int c = 0; c < hub::kChapterCount; ++c) {
        SCOPED_TRACE(c);
        const std::string picture = "level/bg" + std::to_string(c % 17 + 1) + ".png";
        for (int level : {hub::chapterFirstLevel(c), hub::chapterLastLevel(c)}) {
            EXPECT_EQ(hub::chapterBackground(hub::chapterOfLevel(level)), picture) << level;
        }
    }
    EXPECT_EQ(hub::chapterLastLevel(hub::kChapterCount - 1), 1890);
    EXPECT_EQ(hub::chapterFirstLevel(24), 1801);
    // Levels past the last chapter still get a picture: 1891 has that of chapter 24 (24 % 17 + 1 =
    // 8), and 2400 the one that a chapter 29 would have (29 % 17 + 1 = 13).
    EXPECT_EQ(hub::chapterBackground(hub::chapterOfLevel(1891)), "level/bg8.png");
    EXPECT_EQ(hub::chapterBackground(hub::chapterOfLevel(2400)), "level/bg13.png");
}

TEST_F(HubServicesTest, TheMapPageShowsTheChapterOfTheHighestLevel) {
    struct Case {
        int maxLevel;
        bool newMap;
        const char* picture;
    };
    // With NewMap set, level 21 still shows the picture of the chapter before the one just
    // reached.
    for (Case c : {Case{20, false, "level/bg1.png"}, Case{21, false, "level/bg2.png"}, Case{21, true, "level/bg1.png"},
                   Case{301, false, "level/bg10.png"}, Case{401, false, "level/bg11.png"},
                   Case{1891, false, "level/bg8.png"}}) {
        SCOPED_TRACE(c.maxLevel);
        DataManager::getInstance()->setMaxLv(0, c.maxLevel);
        LevelScene::NewMap = c.newMap;
        LevelScene* home = openHub();
        const auto* background = home->getMapPage()->getRoot()->getChildByName<eng::Sprite>("background");
        ASSERT_NE(background, nullptr);
        // The .png in the searched name keeps bg1 from matching bg10 or bg11.
        EXPECT_NE(eng::dumpTree(background).find(c.picture), std::string::npos);
        LevelScene::NewMap = false;
    }
}

TEST_F(HubServicesTest, TheCharacterWearsOnlyOwnedCostumes) {
    DataManager* data = DataManager::getInstance();
    data->setHat(3, 1);
    data->setHat(25, 1);
    LevelScene* home = openHub();
    auto* role = home->getMapPage()->getPage()->getChildByName<eng::SkeletonAnimation>(MainLayer::kRoleName);
    ASSERT_NE(role, nullptr);
    home->getMapPage()->setMainSkin(3);
    home->getMapPage()->setMainSkin(25);
    // Costume 30 was not given to the player, so this call must change nothing: the hat stays 3,
    // and the ribbon stays 25, which the same setter put in a slot of its own.
    home->getMapPage()->setMainSkin(30);
    EXPECT_EQ(role->getAttachment("hat"), "3");
    EXPECT_EQ(role->getAttachment("ribbon"), "25");
}

}  // namespace
