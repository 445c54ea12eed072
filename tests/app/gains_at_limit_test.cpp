// Every gain the game pays, made with its count already at the int32 limit: the count stays there.
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/LifeSystem.h"
#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "arena/Carnival.h"
#include "board/GameKernel.h"
#include "engine/armature.h"
#include "engine/file_utils.h"
#include "hub/LevelScene.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/LifeLayer.h"
#include "levelplay/PropLayer.h"
#include "levelplay/WinLayer.h"
#include "rewards/ChestOpenLayer.h"
#include "rewards/PetLayer.h"
#include "rewards/reward_test.h"
#include "social/CloudSave.h"

namespace {

class GainsAtLimitTest : public rewardtest::RewardTest {
protected:
    // Registers the skeletons and armatures by name after the base set-up. Each armature base name
    // stands for three files, ending in 0.png, 0.plist and .ExportJson.
    void SetUp() override {
        RewardTest::SetUp();
        for (const char* name : {"winbtn", "yaojiang"})
            SpinAnimation::getInstance()->addSkeletonData(name, std::string("ani/") + name + "/skeleton.atlas",
                                                          std::string("ani/") + name + "/skeleton.json");
        for (const char* base : LoadingScene::aniNames) {
            const std::string files(base);
            eng::ArmatureRegistry::instance().addFiles(files + "0.png", files + "0.plist", files + ".ExportJson");
        }
    }
    static PropSystem* wallet() { return PropSystem::getInstance(); }
    static DataManager* data() { return DataManager::getInstance(); }

    // A running level scene, whose layer the level popups go on.
    GameScene* levelScene() {
        // Every call starts a new scene, so a popup has to be added to the scene returned by the
        // latest call.
        runScene(GameScene::createScene());
        return screen<GameScene>();
    }
    GameKernel* kernel() {
        // This goes through levelScene() and therefore also starts a new level each time; it is no
        // lookup in the scene already running.
        for (eng::Node* child : levelScene()->getChildren())
            if (auto* k = dynamic_cast<GameKernel*>(child)) return k;
        return nullptr;
    }
    // A win popup over a new level scene whose bonus is `kind`, found by trying seeds.
    WinLayer* win(int stars, int kind = -1) {
        GameScene* level = levelScene();
        // The bonus depends on rand(), so fixed seeds are tried in order until the wanted kind
        // comes up, and popups of another kind are removed. Without a kind the first popup is
        // taken. A win pays its own gains, also for the popups thrown away, so a row that tests
        // the popup's bonus sets its count to the limit only after this returns.
        for (unsigned seed = 1; seed < 200; ++seed) {
            std::srand(seed);
            WinLayer* popup = WinLayer::create();
            level->addChild(popup, levelplay::kZPopup);
            popup->setData(stars, 1000);
            if (kind < 0 || popup->getBonusKind() == kind) return popup;
            popup->removeFromParent();
        }
        return nullptr;
    }
};

TEST_F(GainsAtLimitTest, EveryGainAtTheLimitStaysThere) {
    struct Gain {
        const char* what;
        std::function<void()> pay;  // puts the count at the limit, then pays
        std::function<int32_t()> count;
    };
    const auto coins = [] { return wallet()->coin; };
    const auto stars = [] { return data()->getMaxStar(); };
    // The rows share one saved state and run in order, so each sets up the count it checks. A gain
    // that has not been paid yet also reads INT_MAX, so the seconds stepped in a row must outlast
    // the animation that pays it.
    const Gain gains[] = {
        {"coins of an arena milestone prize",
         [this] {
             // The scene pays on its own once it runs, so the track, the flag and the coins have
             // to be set before it is created.
             data()->setMaxLv(carnival::kArenaTrack, 4);
             Carnival::m_playNext = true;
             wallet()->coin = INT_MAX;
             runScene(Carnival::createScene());
             stepSeconds(6.0);
         },
         coins},
        {"coins of the win popup's bonus video",
         [this] {
             // videoResult() is called directly in place of a watched video, here and in the other
             // video rows.
             WinLayer* popup = win(2, levelplay::kBonusCoins);
             wallet()->coin = INT_MAX;
             popup->videoResult();
         },
         coins},
        {"stars of a won level",
         [this] {
             data()->setMaxLv(0, 10);
             // Here the win itself is the gain under test, so the limit is set before it.
             data()->setMaxStar(INT_MAX);
             win(3);
         },
         stars},
        {"stars of the win popup's star upgrade",
         [this] {
             data()->setMaxLv(0, 10);
             WinLayer* popup = win(1, levelplay::kBonusStar);
             // Set after win(), because the win already pays stars of its own; this row is about
             // the upgrade that follows.
             data()->setMaxStar(INT_MAX);
             popup->videoResult();
         },
         stars},
        {"the win streak",
         [this] {
             data()->setMaxLv(0, 60);
             settings::set(settings::kLianshengLevel, INT_MAX);
             win(3);
         },
         [] { return settings::get(settings::kLianshengLevel); }},
        {"the champion track",
         [this] {
             settings::set(settings::kIsRankModel, true);
             data()->setMaxLv(2, INT_MAX);
             win(3);
             // Switched back because the setting outlives this row, and later rows would otherwise
             // play in the champion mode too.
             settings::set(settings::kIsRankModel, false);
         },
         [] { return data()->getMaxLv(2); }},
        {"coins of the booster shop's free video",
         [this] {
             GameScene* level = levelScene();
             PropLayer* shop = PropLayer::create();
             level->addChild(shop, levelplay::kZPopup);
             shop->setTools(0);
             wallet()->coin = INT_MAX;
             shop->videoResult();
             // The coins arrive with a delay after the video, so time has to pass before the count
             // is read.
             stepSeconds(2.6);
         },
         coins},
        {"coins of the mid-level video gift",
         [this] {
             wallet()->coin = INT_MAX;
             kernel()->rewardGift(3);
             stepSeconds(3.0);
         },
         coins},
        {"carrots of the mid-level video gift",
         [this] {
             // setLoBo(1, n) adds to the count, so whatever earlier rows left there, the sum stops
             // at INT_MAX. The gift below then has no room left.
             data()->setLoBo(1, INT_MAX);
             kernel()->rewardGift(3);
             stepSeconds(3.0);
         },
         [] { return data()->getLobo(); }},
        {"a life of the lives popup's video",
         [this] {
             settings::set(settings::kLife, INT_MAX);
             GameScene* level = levelScene();
             LifeLayer* popup = LifeLayer::create();
             level->addChild(popup, levelplay::kZPopup);
             popup->videoResult();
         },
         [] { return settings::get(settings::kLife); }},
        {"coins flown in on the hub",
         [this] {
             // The hub has to be open and idle before the coins are announced through the static
             // fly_coin_num; it then adds them while time is stepped.
             home = openIdleHub();
             wallet()->coin = INT_MAX;
             LevelScene::fly_coin_num = 40;
             stepSeconds(0.2);
         },
         coins},
        {"coins of a pet intimacy level",
         [this] {
             home = openIdleHub();
             wallet()->coin = INT_MAX;
             petPage()->getcoin(0);
         },
         coins},
        {"coins of a chest card",
         [] {
             wallet()->coin = INT_MAX;
             ChestOpenLayer::grantCard({0, 15}, 1);
         },
         coins},
        {"tools", [] {
             wallet()->tool1 = INT_MAX;
             wallet()->addTool1(3);
         },
         [] { return wallet()->tool1; }},
        {"intimacy", [] { data()->setMaxIntimacy(INT_MAX); data()->setMaxIntimacy(5); },
         [] { return data()->getMaxIntimacy(); }},
        {"seconds of unlimited lives",
         [] {
             // Both calls add time: the first fills the count, and the second tries to add two
             // hours, 7200 seconds, on top.
             LifeSystem::getInstance()->setTwoHour(INT_MAX);
             LifeSystem::getInstance()->setTwoHour(7200);
         },
         [] { return settings::get(settings::kTimeOver); }},
    };
    for (const Gain& g : gains) {
        SCOPED_TRACE(g.what);
        g.pay();
        // An addition without a bound would typically wrap to a negative number here, and a bound
        // at kMaxCount would lower the count; both fail the check.
        EXPECT_EQ(g.count(), INT_MAX);
    }
}

// What the save file and the cloud copy hold above the largest count is taken as that count, so
// the next gain has room.
TEST_F(GainsAtLimitTest, CountsFromOutsideAreCappedSoAGainHasRoom) {
    struct Member {
        const char* key;
        std::function<int32_t()> read;
    };
    // Coins and tools are read from the wallet, not from DataManager, so these rows also show that
    // the capped value reaches PropSystem.
    const Member members[] = {
        {"money", [] { return wallet()->coin; }},
        {"maxstar", [] { return data()->getMaxStar(); }},
        {"intimacy", [] { return data()->getMaxIntimacy(); }},
        {"ranklevel", [] { return data()->getMaxLv(2); }},
        {"boxofstar", [] { return data()->getBoxChest(2); }},
        {"tool1", [] { return wallet()->tool1; }},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(m.key);
        commitFrame();  // the last run's saves land before the file is replaced by hand
        // 2147483647 still fits int32, so it is read as a valid number and then capped. One more
        // and the member would count as missing.
        const std::string text = std::string("{\"") + m.key + "\":2147483647}";
        std::ofstream(writableDir() / DataManager::kFileName, std::ios::binary) << text;
        director().reset();
        // The folder is set again after the reset and before init(), so that the load reads the
        // file just written.
        eng::FileUtils::setWritablePath(writableDir().string());
        data()->init();
        EXPECT_EQ(m.read(), DataManager::kMaxCount) << "from the save file";
        EXPECT_TRUE(eng::Log::containsSubstring(std::string("DataManager: ") + m.key + " 2147483647 is over"));

        // The empty object brings the count back to its default. Without this the value capped by
        // the first load would still be there, and the check after the merge would prove nothing.
        std::ofstream(writableDir() / DataManager::kFileName, std::ios::binary) << "{}";
        director().reset();
        eng::FileUtils::setWritablePath(writableDir().string());
        data()->init();
        // The same text now serves as the cloud copy. The ASSERT makes sure the merge accepted it
        // before the count is read.
        ASSERT_TRUE(cloudsave::merge(text.c_str()));
        EXPECT_EQ(m.read(), DataManager::kMaxCount) << "from the cloud copy";
    }
}

}  // namespace
