/*
 * Drives the app delegate through launch, background, foreground, teardown and the native entry,
 * then checks what each step leaves behind: host calls, the settings file, the ticker, the lives
 * and the audio calls. A test either calls launch() for a delegate with a running scene or builds
 * a bare one when the hooks alone matter. Time passes when a test advances the clock, so seconds
 * away and seconds of play are exact numbers. The delegate's hooks meet the tests through
 * process-wide statics, which is why several tests put scene pointers back by hand.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/AppDelegate.h"
#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/GlobalSchedule.h"
#include "app/LifeSystem.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "engine/audio_engine.h"
#include "engine/file_utils.h"
#include "engine/save_journal.h"
#include "engine/settings_store.h"
#include "hub/LevelScene.h"
#include "jni/native_entry.h"
#include "shell_test.h"
#include "support/child_process.h"

namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

constexpr const char* kBackToGame = "UMUserAgent(bonus,back_to_game)";
// A child forked from a process that runs the Java VM may block on one of its locks: it is given
// this long, and run again.
constexpr int kChildPatienceSeconds = 60;

class AppDelegateTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        DataManager::getInstance()->init();
    }
    void TearDown() override {
        // The delegate goes first, while the engine and settings its teardown writes to are still
        // up. tilecore_exit then drops a delegate made by tilecore_main, which the fixture's own
        // pointer does not hold.
        app.reset();
        tilecore_exit();
        ShellTest::TearDown();
    }
    // A failed ASSERT in here returns from this helper only, and the calling test runs on. The
    // final drain discards the host calls of the launch, so a test sees just those it causes
    // itself.
    void launch() {
        app = std::make_unique<AppDelegate>();
        app->initContextAttributes();
        ASSERT_TRUE(app->didFinishLaunching());
        stepFrames(1);
        test::drainHostCalls();
    }
    // Returns the host calls made since the last drain, so calls a test left undrained before the
    // trip would be in the result too.
    std::vector<std::string> awayAndBack(int64_t seconds = 5) {
        app->didEnterBackground();
        advanceClock(seconds);
        app->willEnterForeground();
        return test::drainHostCalls();
    }
    // Seconds of play with the wall clock moving along, one lives tick at each new second.
    void playSeconds(int n) {
        for (int i = 0; i < n; ++i) {
            advanceClock(1);
            stepSeconds(1);
        }
    }
    // A setting as a new process would read it from the file now; empty when it is not there.
    std::optional<eng::SettingsValue> onDisk(const std::string& key) const {
        // A separate backend reads the file itself and bypasses the live store, so a value that
        // was set but not yet written does not show up here.
        const eng::SettingsMap disk =
            eng::FileSettingsBackend((writableDir() / eng::FileSettingsBackend::kFileName).string()).load();
        auto it = disk.find(key);
        if (it == disk.end()) return std::nullopt;
        return it->second;
    }
    std::unique_ptr<AppDelegate> app;
};

TEST_F(AppDelegateTest, LaunchConfiguresTheEngineStartsTheTickerAndRunsTheBootScene) {
    launch();
    EXPECT_EQ(director().getViewName(), "Object01");
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(director().getDesignResolution().height, 1280);
    EXPECT_EQ(director().getContextAttributes().stencil, 8);
    EXPECT_NE(GlobalSchedule::m_pSchedule, nullptr);
    EXPECT_NE(screen<LoadingScene>(), nullptr);
}

TEST_F(AppDelegateTest, BackToGameDecisionTable) {
    // A report needs a background before the foreground, a live level or home scene, and no
    // activity opened by the game itself. The last three rows each break one of these conditions
    // and expect no report.
    struct Case {
        const char* name;
        bool levelLive;
        bool homeLive;
        bool ownActivity;
        bool background;
        bool sends;
    } cases[] = {
        {"ordinary return to a level", true, false, false, true, true},
        {"ordinary return to the home scene", false, true, false, true, true},
        {"return from the game's own advert", true, false, true, true, false},
        {"return to the title or boot scene", false, false, false, true, false},
        {"foreground without a background", true, false, false, false, false},
    };
    launch();
    // Lends its address as a non-null scene pointer. There is no scene behind it, so the hooks
    // under test may compare these pointers with null but must not follow them.
    int marker = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameScene::myGameScene = c.levelLive ? reinterpret_cast<GameScene*>(&marker) : nullptr;
        LevelScene::myLevelScene = c.homeLive ? reinterpret_cast<LevelScene*>(&marker) : nullptr;
        SDKUtil::getInstance()->ownActivity = c.ownActivity;
        if (c.background) app->didEnterBackground();
        app->willEnterForeground();
        std::vector<std::string> calls = test::drainHostCalls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), kBackToGame), c.sends ? 1 : 0);
        // Both flags must be down after every return, whether or not a report went out; a flag
        // left up would decide the next row's outcome.
        EXPECT_FALSE(SDKUtil::getInstance()->ownActivity);
        EXPECT_FALSE(SDKUtil::getInstance()->wentToBackground);
    }
    // These statics outlive the test, and the address in them dies with the local marker, so they
    // are cleared before teardown runs.
    GameScene::myGameScene = nullptr;
    LevelScene::myLevelScene = nullptr;
}

TEST_F(AppDelegateTest, AfterAnAdvertTheNextOrdinaryReturnReportsAgain) {
    launch();
    int marker = 0;
    GameScene::myGameScene = reinterpret_cast<GameScene*>(&marker);
    SDKUtil::getInstance()->ownActivity = true;
    // The first trip uses up the own-activity flag, so the second, identical trip counts as an
    // ordinary return. IsEmpty also rules out any other host call on the way back from the advert.
    EXPECT_THAT(awayAndBack(), IsEmpty());
    EXPECT_THAT(awayAndBack(), Contains(kBackToGame));
    GameScene::myGameScene = nullptr;
}

TEST_F(AppDelegateTest, TimeAwayIsAddedToPlaySecondsAndStamped) {
    launch();
    int before = GlobalSchedule::m_pSchedule->playTimes;
    app->didEnterBackground();
    EXPECT_EQ(settings::get(settings::kSecToBack), eng::Clock::now());
    EXPECT_FALSE(director().isAnimating());
    advanceClock(600);
    app->willEnterForeground();
    EXPECT_TRUE(director().isAnimating());
    EXPECT_EQ(GlobalSchedule::m_pSchedule->playTimes, before + 600);
    EXPECT_TRUE(eng::Log::contains("--------Background --------"));
    EXPECT_TRUE(eng::Log::contains("-------- rForeground --------"));
}

TEST_F(AppDelegateTest, MissingStampCountsAsNoTimeAway) {
    launch();
    int before = GlobalSchedule::m_pSchedule->playTimes;
    // No background came first, so there is no stamp to subtract. Taking a missing stamp as zero
    // would add the whole clock reading to the play seconds.
    app->willEnterForeground();
    EXPECT_EQ(GlobalSchedule::m_pSchedule->playTimes, before);
}

// The numbers are 400 s of play plus 400 s away, 800 s in all: one life is earned at 600 s, taking
// 3 to 4, and 200 s stay on the counter.
TEST_F(AppDelegateTest, ATripThroughTheBackgroundHooksCreditsLivesOnlyForTheTimeAway) {
    app = std::make_unique<AppDelegate>();
    settings::set(settings::kLife, 3);
    LifeSystem* lives = LifeSystem::getInstance();
    playSeconds(400);
    ASSERT_EQ(lives->timeNow, 400);
    app->didEnterBackground();
    advanceClock(400);
    app->willEnterForeground();
    // Counted again from the launch's stamp, the 400 s in the foreground would give a fifth life.
    EXPECT_EQ(lives->life, 4);
    EXPECT_EQ(lives->timeNow, 200);
}

TEST_F(AppDelegateTest, EnteringTheBackgroundSavesTheSettingsWithoutWaitingForAFrame) {
    app = std::make_unique<AppDelegate>();
    settings::set(settings::kMusic, false);
    app->didEnterBackground();
    // No frame is stepped between the hook and this read, so the value can only have been written
    // inside didEnterBackground.
    EXPECT_EQ(onDisk("music"), eng::SettingsValue(false));
    EXPECT_EQ(onDisk("sec_toback"), eng::SettingsValue(eng::Clock::now()));
}

TEST_F(AppDelegateTest, TeardownStampsTheLivesAndSavesTheSettings) {
    app = std::make_unique<AppDelegate>();
    settings::set(settings::kLife, 3);
    LifeSystem::getInstance();
    playSeconds(30);
    // Changes the stored count behind the last tick. A teardown that wrote back the count seen at
    // that tick would put 3 in the file instead of 2.
    settings::set(settings::kLife, 2);  // spent after the last frame
    app.reset();
    EXPECT_EQ(onDisk("life"), eng::SettingsValue(2));
    // The elapsed time is stored both whole and split: 30 s is 30 under "timenow", and 0 with 30
    // under "min" and "second".
    EXPECT_EQ(onDisk("timenow"), eng::SettingsValue(30));
    EXPECT_EQ(onDisk("min"), eng::SettingsValue(0));
    EXPECT_EQ(onDisk("second"), eng::SettingsValue(30));
}

// The save writer is free and slow (every disk step takes kSlowStep), so a kill right after the
// call would find the save and the settings unwritten had the call not waited for the writer.
TEST_F(AppDelegateTest, BackgroundTeardownAndResetLeaveBothFilesCompleteForAKillRightAfter) {
    constexpr auto kSlowStep = std::chrono::milliseconds(20);
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<AppDelegate>&)> leave;
    };
    const Case cases[] = {
        {"background", [](std::unique_ptr<AppDelegate>& a) { a->didEnterBackground(); }},
        {"teardown", [](std::unique_ptr<AppDelegate>& a) { a.reset(); }},
        {"director reset", [](std::unique_ptr<AppDelegate>&) { eng::Director::instance().reset(); }},
    };
    launch();
    // Each case saves its own amount, 4001 to 4003, so a file left by the case before cannot
    // satisfy the checks.
    int32_t coins = 4000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++coins;
        // A stuck child is replaced by a new one, at most three in all; if the last is stuck too,
        // the ASSERT below fails. The child works on a copy of this process's memory, so
        // destroying the delegate there leaves the parent's in place for the next case, while the
        // files it writes are the ones the parent reads afterwards.
        test::ChildEnd end = test::ChildEnd::Stuck;
        for (int tries = 0; end == test::ChildEnd::Stuck && tries < 3; ++tries)
            end = test::runChild(
                [&](const test::KillPoint& killHere) {
                    // Set inside the child, so the slow asynchronous writer does not carry over to
                    // the parent or to later cases.
                    eng::SaveJournal::setWriteThrough(false);
                    eng::FileUtils::setIoStepHook([kSlowStep](eng::IoStep) { std::this_thread::sleep_for(kSlowStep); });
                    DataManager::getInstance()->setMoney(coins);
                    DataManager::getInstance()->saveData();
                    settings::set(settings::kLife, 1);
                    eng::SettingsStore::instance().setInt("coins-check", coins);
                    c.leave(app);
                    killHere();
                },
                kChildPatienceSeconds);
        ASSERT_EQ(end, test::ChildEnd::Killed);
        // The closing comma makes the number match in full: 4001 would otherwise also be found at
        // the start of 40012.
        EXPECT_NE(writableFileText("data.dat").find("\"money\":" + std::to_string(coins) + ","), std::string::npos);
        EXPECT_EQ(onDisk("coins-check"), eng::SettingsValue(coins));
        EXPECT_EQ(onDisk("life"), eng::SettingsValue(1));
    }
}

TEST_F(AppDelegateTest, MusicSwitchDecidesWhetherTheTrackPausesAndResumes) {
    launch();
    for (bool music : {true, false}) {
        SCOPED_TRACE(music);
        AudioUtils::music = music;
        AudioUtils::sound = true;
        // Started through the engine directly, because AudioUtils would refuse to play music with
        // the switch off and there would be no track to leave alone. Sound stays on in both
        // rounds, so music is the one switch that differs.
        AudioUtils::nowid = eng::AudioEngine::play("music/level_bg.mp3", true);
        eng::AudioEngine::clearCalls();
        awayAndBack();
        EXPECT_EQ(eng::AudioEngine::calls(eng::AudioEngine::Op::Pause).size(), music ? 1u : 0u);
        EXPECT_EQ(eng::AudioEngine::calls(eng::AudioEngine::Op::Resume).size(), music ? 1u : 0u);
    }
}

TEST_F(AppDelegateTest, TeardownStopsTheTickerAndFreesTheCaches) {
    launch();
    SpinAnimation::getInstance()->addSkeletonData("color", "ani/color/skeleton.atlas", "ani/color/skeleton.json");
    app.reset();
    EXPECT_EQ(GlobalSchedule::m_pSchedule, nullptr);
    // The cache object must still answer after the teardown: it is emptied, and asking for it
    // again is allowed.
    EXPECT_EQ(SpinAnimation::getInstance()->size(), 0u);
}

TEST_F(AppDelegateTest, SecondNativeEntryReplacesTheDelegateAndLeavesTheServicesUsable) {
    tilecore_main(nullptr);
    AppDelegate* first = currentAppDelegate();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->didFinishLaunching());
    SpinAnimation::getInstance()->addSkeletonData("color", "ani/color/skeleton.atlas", "ani/color/skeleton.json");

    // The old delegate is torn down in this call, so `first` must not be used after it.
    tilecore_main(nullptr);
    AppDelegate* second = currentAppDelegate();
    EXPECT_NE(second, nullptr);
    // Both delegates share the one application pointer; the end of the old one must not leave it
    // null or stale.
    EXPECT_EQ(eng::Application::getInstance(), second);
    EXPECT_EQ(GlobalSchedule::m_pSchedule, nullptr) << "the old delegate's teardown stopped the ticker";
    // Called while there is no ticker, to show that setting the play time then does not crash.
    GlobalSchedule::setPlayTimes(10);
    EXPECT_EQ(SpinAnimation::getInstance()->getSkeletonData("color"), nullptr) << "an empty cache, not a freed one";
    EXPECT_TRUE(SpinAnimation::getInstance()->addSkeletonData("color", "ani/color/skeleton.atlas",
                                                              "ani/color/skeleton.json"));
    ASSERT_TRUE(second->didFinishLaunching());
    EXPECT_NE(GlobalSchedule::m_pSchedule, nullptr);
    second->didEnterBackground();
    second->willEnterForeground();
    // The fixture's TearDown calls tilecore_exit once more, so a second exit with no delegate left
    // has to be harmless.
    tilecore_exit();
    EXPECT_EQ(currentAppDelegate(), nullptr);
}

TEST_F(AppDelegateTest, NativeEntryWritesOneLineToThePlatformLog) {
    tilecore_main(nullptr);
    int mainLines = 0;
    // The comparison adds 1 for a line tagged "main" and 0 for others, so unrelated log lines do
    // not disturb the count.
    for (const eng::LogLine& line : eng::Log::entries()) mainLines += line.tag == "main";
    EXPECT_EQ(mainLines, 1);
}

}  // namespace
