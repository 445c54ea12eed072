// Every grant of the hub's reward screens killed at each of its disk steps: a restart finds the
// reward and its claim both as before the grant or both as after it, never a mix and never twice.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "app/TimeRecorder.h"
#include "engine/save_journal.h"
#include "engine/ui_list_view.h"
#include "hub/HubConstants.h"
#include "hub_rewards_test.h"
#include "rewards/ChestOpenLayer.h"
#include "rewards/DailyLayer.h"
#include "rewards/HatLayer.h"
#include "rewards/OffLineLayer.h"
#include "rewards/RewardConstants.h"
#include "rewards/RewardKeys.h"
#include "rewards/TaskLayer.h"
#include "rewards/TupLayer.h"
#include "rewards/WatchVideo.h"
#include "app/grant_crash.h"

namespace {

// Declared ahead because the row type is built on the fixture, and the fixture in turn takes the
// row type as its test parameter.
class GrantCrashTest;

using Grant = test::GrantRow<GrantCrashTest>;

// The preparations and grants in the table are free functions and lambdas, not members, so they
// reach the fixture only through what is public here. The using lines and the short wrappers open
// up the inherited protected helpers for them.
class GrantCrashTest : public rewardstest::HubRewardsTest, public ::testing::WithParamInterface<Grant> {
public:
    using HubRewardsTest::lifeCase;
    using HubRewardsTest::mapButton;
    using HubRewardsTest::openHubAt;
    using HubRewardsTest::openIdleHub;
    using HubRewardsTest::petPage;
    using HubRewardsTest::showPage;

    // Puts the popup straight on the current scene, without the button that opens it in play. The
    // caller must wait out the opening before it taps anything.
    template <class T>
    T* open(int tag) {
        T* popup = T::create();
        LevelScene::myLevelScene->addChild(popup, hub::kPopupZOrder, tag);
        return popup;
    }
    // A hub with the popup opened on it and its opening waited out.
    template <class T>
    T* openOnHub(int tag, double openingSeconds) {
        // Level 60 is past the pet house's 26, and openHubAt also turns the offline reward off, so
        // no other popup of that kind competes with this one.
        openHubAt(60);
        T* popup = open<T>(tag);
        stepSeconds(openingSeconds);
        return popup;
    }
    void tapIn(eng::Node* parent, const std::string& name) { tapButton(parent, name); }
    void step(double seconds) { stepSeconds(seconds); }
    void frames(int n) { stepFrames(n); }
    void tapAt(eng::Node* node) { tapNode(node); }

    // Carries the popup from a row's preparation to its grant. Rows that act on a page of the hub,
    // the pet house or the life case, leave it null and must not tap through it.
    eng::Node* popup = nullptr;
};

void videoReady(bool ready) { test::setHostAnswer("hasVideo", ready); }

// The last claim is dated exactly one gap back, so the next one is due when the popup opens. These
// settings have to be in place before the layer is created.
void dailyClaim(GrantCrashTest& t, int claims) {
    settings::set(rewards::kFirstDaily, true);
    settings::set(rewards::kDailySerialDay, claims);
    settings::set(settings::kDailyGetTimes, eng::Clock::now() - rewards::kDailyGapSeconds);
    t.popup = t.openOnHub<DailyLayer>(hub::kDailyTag, 3.3);
}

// The date is recorded together with the count, so that the count stands for today's videos.
void videoBox(GrantCrashTest& t, int left) {
    videoReady(true);
    TimeRecorder::recordCurrentDate(settings::kMapVideoLastDate);
    settings::set(settings::kMapVideoNum, left);
    t.popup = t.openOnHub<WatchVideo>(hub::kVideoBoxTag, 0.8);
}

// The chest is described by statics of LevelScene and not by arguments, so they are set before the
// popup is created.
void levelChest(GrantCrashTest& t) {
    DataManager::getInstance()->setMaxLv(0, 50);
    videoReady(true);
    LevelScene::chest_type = 1;
    LevelScene::chestnumoflevel = 3;
    t.popup = t.openOnHub<ChestOpenLayer>(hub::kChestOpeningTag, 0.8);
}

// The hub's first visit of the day sets the day's counters, so they are raised after it.
void quests(GrantCrashTest& t) {
    t.openHubAt(60);
    DataManager* data = DataManager::getInstance();
    data->setCompleteLevel(10);
    data->setUseTool(5);
    data->setWatchVideo(8);
    t.popup = t.open<TaskLayer>(hub::kQuestTag);
    t.step(0.5);
}

// Quests count from 0 here but their rows from 1, so quest 0 is found in "kuang1". The button is
// looked up inside the row because its name is the same in each of them.
void claimQuest(GrantCrashTest& t, int quest) {
    eng::Node* row = levelpopup::find<eng::Node>(t.popup, "kuang" + std::to_string(quest + 1));
    t.tapAt(levelpopup::find<eng::Node>(row, "Button_get"));
}

// The hub is opened twice on purpose. The first opening is the day's first visit, which sets the
// day's counters; the video count goes in after it, and the second opening starts with that count
// in place.
void petHouse(GrantCrashTest& t, int carrots, int videosLeft) {
    DataManager* data = DataManager::getInstance();
    data->setLoBo(-1, 0);
    data->setLoBo(1, carrots);
    t.openHubAt(30);
    settings::set(settings::kTodayPetVideo, videosLeft);
    t.openHubAt(30);
    t.showPage(hub::kPetPage);
}

// The tab is the number in the button's name, from 1, while costume ids start at ten times the tab
// counted from 0: tab 2 holds hat 11 and tab 3 holds costume 20. The wardrobe is opened by its
// button in the pet house, so the popup is fetched by tag afterwards.
void wardrobe(GrantCrashTest& t, int tab) {
    t.openHubAt(30);
    t.showPage(hub::kPetPage);
    t.tapIn(t.petPage()->getRoom(), "Button_hat");
    t.step(1.0);
    t.popup = LevelScene::myLevelScene->getChildByTag(hub::kWardrobeTag);
    t.tapIn(t.popup, "Button_" + std::to_string(tab));
}

// The video of the box with `left` videos left today.
Grant boxVideo(const char* name, int left, std::vector<std::string> keys) {
    // The count is captured by value because the row outlives this call.
    return {name, std::move(keys), [left](GrantCrashTest& t) { videoBox(t, left); },
            [](GrantCrashTest& t) {
                // The two frames belong to the grant, so that what the video's answer sets off in
                // them is cut as well as the tap itself.
                t.tapIn(t.popup, "Button_1");
                t.frames(2);
            }};
}

// The popup is kept as a plain node; this gives null when it is not a wardrobe.
HatLayer* hats(GrantCrashTest& t) { return dynamic_cast<HatLayer*>(t.popup); }

// Each row holds a name, the settings keys to read back after a restart, the preparation and the
// grant. Only the last is under test, so whatever a reward needs beforehand goes into the
// preparation. The name becomes part of the test's name and must be unique, made of letters and
// digits.
const Grant kGrants[] = {
    {"DailyReward", {"Daily_Reward_Serial_Day", "Daily_Get_Times"}, [](GrantCrashTest& t) { dailyClaim(t, 3); },
     [](GrantCrashTest& t) { t.tapIn(t.popup, "Button_get"); }},
    {"DailyRewardDoubled", {"Daily_Reward_Serial_Day", "Daily_Get_Times"},
     [](GrantCrashTest& t) {
         videoReady(true);
         dailyClaim(t, 6);
     },
     [](GrantCrashTest& t) {
         t.tapIn(t.popup, "Button_free");
         t.frames(2);
     }},
    boxVideo("BoxVideoFirst", 5, {"Map_Video_Num"}),
    boxVideo("BoxVideoSecond", 4, {"Map_Video_Num"}),
    boxVideo("BoxVideoThird", 3, {"Map_Video_Num"}),
    boxVideo("BoxVideoFourth", 2, {"Map_Video_Num"}),
    boxVideo("BoxVideoFifth", 1, {"Map_Video_Num", "istimeone", "timeOver", "timenow"}),
    {"ChestOpening", {}, levelChest, [](GrantCrashTest& t) { t.tapIn(t.popup, "Button_claim"); }},
    {"ChestVideoDeal", {},
     [](GrantCrashTest& t) {
         // Both claims and their shows run in the preparation, which leaves the video deal's own
         // button as the only thing cut.
         levelChest(t);
         t.tapIn(t.popup, "Button_claim");
         t.step(4.5);
         t.tapIn(t.popup, "Button_claim");
         t.step(2.0);
     },
     [](GrantCrashTest& t) { t.tapIn(t.popup, "Button_video"); t.frames(2); }},
    {"QuestClaim", {}, quests, [](GrantCrashTest& t) { claimQuest(t, 0); }},
    {"QuestAllThreeBonus", {},
     [](GrantCrashTest& t) {
         // Two quests are claimed and waited out beforehand, so the single tap of the grant
         // completes all three.
         quests(t);
         claimQuest(t, 0);
         t.step(2.0);
         claimQuest(t, 1);
         t.step(2.0);
     },
     [](GrantCrashTest& t) { claimQuest(t, 2); }},
    {"LikePage", {"has_thumbs_up"},
     [](GrantCrashTest& t) {
         t.openHubAt(40);
         t.tapAt(GrantCrashTest::mapButton("Button_rate"));
         t.step(1.0);
         // This page sits under the same tag as the quest popup.
         t.popup = LevelScene::myLevelScene->getChildByTag(hub::kQuestTag);
     },
     [](GrantCrashTest& t) {
         t.tapIn(t.popup, "Button_ok");
         t.step(0.3);
     }},
    {"OfflineGift", {"On_Line_Game"},
     [](GrantCrashTest& t) {
         DataManager::getInstance()->setMaxLv(0, 26);
         // openHubAt would set this flag to true and suppress the gift, so the level is set by
         // hand and the idle hub opened directly; the hub then brings up the popup by itself.
         settings::set(settings::kOnLineGame, false);
         videoReady(true);
         t.openIdleHub();
         t.popup = LevelScene::myLevelScene->getChildByTag(hub::kOfflineTag);
     },
     [](GrantCrashTest& t) {
         t.tapIn(t.popup, "Button_free");
         t.frames(2);
     }},
    {"PetFoodVideo", {"today_pet_video"},
     [](GrantCrashTest& t) {
         // With no carrots the button asks for a video; the next row taps the same button with 30
         // carrots in hand.
         petHouse(t, 0, 3);
         videoReady(true);
     },
     [](GrantCrashTest& t) {
         t.tapIn(t.petPage()->getRoom(), "Button_luobo");
         t.frames(2);
     }},
    {"PetLevelUpCoins", {}, [](GrantCrashTest& t) { petHouse(t, 30, 3); },
     [](GrantCrashTest& t) { t.tapIn(t.petPage()->getRoom(), "Button_luobo"); }},
    {"LifeCaseMove", {"life"},
     [](GrantCrashTest& t) {
         DataManager* data = DataManager::getInstance();
         // Writing at the index equal to the current count appends, so the case holds two lives.
         // With 2 lives of 5 in play there is room for the one moved.
         data->setLifeType(data->getMaxLife(), 1);
         data->setLifeType(data->getMaxLife(), 2);
         data->saveData();
         settings::set(settings::kLife, 2);
         t.openHubAt(10);
         t.showPage(hub::kLifeCasePage);
     },
     [](GrantCrashTest& t) {
         t.tapAt(t.lifeCase()->getList()->getItem(1)->getChildByName("Button_1"));
     }},
    {"HatPurchase", {},
     [](GrantCrashTest& t) {
         wardrobe(t, 2);
         // Exactly the price of hat 11, so the purchase leaves no coins.
         PropSystem::getInstance()->coin = 1000;
     },
     [](GrantCrashTest& t) { t.tapAt(hats(t)->getItem(11)->getChildByName("Button_get")); }},
    {"HatVideoUnlock", {},
     [](GrantCrashTest& t) {
         wardrobe(t, 3);
         videoReady(true);
     },
     [](GrantCrashTest& t) {
         t.tapAt(hats(t)->getItem(20)->getChildByName("Button_get"));
         t.frames(2);
     }},
};

// For the life case, a restart may find two stored lives with 2 in play, or one stored with 3 in
// play. One stored with 2 in play would be a life lost, and two stored with 3 a life doubled.
TEST_P(GrantCrashTest, AKillAtAnyStepLeavesTheGrantWholeOrAbsent) {
    const Grant& g = GetParam();
    test::expectWholeOrAbsent(test::crashAtEveryStep(
        writableDir(), [&] { g.prepare(*this); }, [&] { g.grant(*this); }, [&] { return test::readBack(g.keys); }));
}

INSTANTIATE_TEST_SUITE_P(RewardScreens, GrantCrashTest, ::testing::ValuesIn(kGrants),
                         [](const ::testing::TestParamInfo<Grant>& info) { return std::string(info.param.name); });

}  // namespace
