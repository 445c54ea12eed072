/*
 * Drives the boot screen frame by frame and checks what it loads, in which order, and where it
 * leads. The fixture starts the scene and steps until a condition or the completion log line
 * appears; the tests then read the scene's counters, the log, the recorded audio and host calls,
 * and the stored settings. Settings that steer the boot are written before it starts. The later
 * tests deal with the preload thread, which runs beside the stepped frames and so has to be waited
 * for, and with a writable folder that does not exist yet.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <memory>

#include "app/AppDelegate.h"
#include "app/AudioUtils.h"
#include "app/GameScene.h"
#include "app/ParticalPool.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "app/StartScene.h"
#include "engine/armature.h"
#include "engine/audio_engine.h"
#include "engine/file_utils.h"
#include "engine/progress_timer.h"
#include "engine/ui_layout.h"
#include "hub/LevelScene.h"
#include "shell_test.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

// Matched as a whole log line and counted, so the tests can tell one completion from a repeated
// one.
constexpr const char* kCompleteLine = "------- loadComplete ------";
constexpr int kFrameBudget = 400;  // far more than a boot needs; stops a broken loop

class LoadingSceneTest : public test::ShellTest {
protected:
    LoadingScene* boot() {
        runScene(LoadingScene::createScene());
        return screen<LoadingScene>();
    }
    // Steps until `done` holds; false when the budget runs out first.
    template <class F>
    bool stepUntil(F done) {
        // The condition is tested before each step, so one that already holds costs no frame, and
        // the loop stops on the first frame where it becomes true. Callers rely on this when they
        // count exact frames afterwards.
        for (int i = 0; i < kFrameBudget; ++i) {
            if (done()) return true;
            stepFrames(1);
        }
        // The 400th step is followed by this last look, otherwise a condition met on the final
        // frame would be reported as a failure.
        return done();
    }
    bool stepUntilComplete() {
        return stepUntil([] { return eng::Log::count(kCompleteLine) > 0; });
    }
};

TEST_F(LoadingSceneTest, BarShowsPicturesThenArmaturesAndCompletesOnceOnTheTickAfterTheLast) {
    LoadingScene* loading = boot();
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->getLoadingBar(), nullptr);
    EXPECT_FLOAT_EQ(loading->getLoadingBar()->getPercentage(), 0.0f);

    ASSERT_TRUE(stepUntil([&] { return loading->getPicturesLoaded() == 47; }));
    EXPECT_EQ(loading->getAnimationsLoaded(), 0);
    // Pictures and armatures share one bar of 47 + 36 = 83 steps, so with the pictures done it
    // stands at 4700 / 83, about 56.6 percent.
    EXPECT_NEAR(loading->getLoadingBar()->getPercentage(), 47 * 100.0f / 83, 1e-4);

    ASSERT_TRUE(stepUntil([&] { return loading->getAnimationsLoaded() == 36; }));
    EXPECT_FLOAT_EQ(loading->getLoadingBar()->getPercentage(), 100.0f);
    // The bar is full on this frame but completion is not logged yet; it takes one more tick.
    // Stepping further before this check would break it.
    EXPECT_EQ(eng::Log::count(kCompleteLine), 0u);
    EXPECT_EQ(eng::ArmatureRegistry::instance().size(), 36u);

    stepFrames(1);
    EXPECT_EQ(eng::Log::count(kCompleteLine), 1u);
    // Two more seconds of frames show that completion does not fire again while later scenes run.
    stepFrames(120);
    EXPECT_EQ(eng::Log::count(kCompleteLine), 1u);
}

TEST_F(LoadingSceneTest, PicturesAreRequestedOnePerFrameFromAFifthOfASecondOn) {
    LoadingScene* loading = boot();
    // Fade 0.2 s and wait 0.1 s before the first request; its completion comes a frame later.
    stepFrames(17);
    EXPECT_EQ(loading->getPicturesLoaded(), 0);
    ASSERT_TRUE(stepUntil([&] { return loading->getPicturesLoaded() == 1; }));
    // One further frame brings exactly one further picture, which pins the pace at one per frame.
    stepFrames(1);
    EXPECT_EQ(loading->getPicturesLoaded(), 2);
}

TEST_F(LoadingSceneTest, FirstRunGoesUnderTheCoverIntoLevelOne) {
    boot();
    ASSERT_TRUE(stepUntilComplete());
    // Completion and the opening of the level are separate moments: the first-run flag is still
    // set here and is cleared by the time GameScene is on screen.
    EXPECT_TRUE(settings::get(settings::kIsOneComeOn1Level)) << "cleared only when the level opens";
    EXPECT_NE(screen<LoadingScene>(), nullptr) << "the cover runs on the boot scene first";

    stepSeconds(0.7);
    ASSERT_NE(screen<GameScene>(), nullptr);
    EXPECT_FALSE(settings::get(settings::kIsOneComeOn1Level));
    EXPECT_EQ(screen<StartScene>(), nullptr);
    EXPECT_EQ(LevelScene::curLevel, 1);
    EXPECT_TRUE(settings::get(settings::kNewPlayer));
    // Taken once into a local, so that the expectations below all look at the same batch of calls.
    std::vector<std::string> calls = test::drainHostCalls();
    EXPECT_THAT(calls, Contains("UMUserAgent(LEVEL,1)"));
    EXPECT_THAT(calls, Contains("FirebaselogEvent(level_up,1,1,)"));
    EXPECT_THAT(calls, Contains("UMStartLevel(1)"));
    EXPECT_THAT(callsStartingWith(calls, "dataPoint(new-Load_Complete,"), ::testing::SizeIs(1));
    EXPECT_THAT(calls, Contains("closeOpenAd()"));
}

TEST_F(LoadingSceneTest, LaterStartGoesStraightToTheTitleWithoutCoverOrSound) {
    // Has to be set before the boot, as it decides whether completion leads to level one or to the
    // title.
    settings::set(settings::kIsOneComeOn1Level, false);
    boot();
    ASSERT_TRUE(stepUntilComplete());
    // Drops the sounds recorded during loading, so the loop below judges just the frame that
    // changes the scene.
    eng::AudioEngine::clearCalls();
    stepFrames(1);
    ASSERT_NE(screen<StartScene>(), nullptr);
    EXPECT_EQ(eng::dumpTree(director().getRunningScene()).find("loading1.png"), std::string::npos);
    for (const auto& call : eng::AudioEngine::calls(eng::AudioEngine::Op::Play))
        EXPECT_NE(call.path, "music/guochang.mp3");
    EXPECT_THAT(test::drainHostCalls(), Not(Contains("UMUserAgent(LEVEL,1)")));
}

TEST_F(LoadingSceneTest, CompletionFillsThePoolAndTheSkeletonsAndReadsTheSwitchesFirst) {
    // Both switches are stored before the boot; AudioUtils::music being false afterwards shows
    // that the stored value was read on the way.
    settings::set(settings::kMusic, false);
    settings::set(settings::kIsOneComeOn1Level, false);
    boot();
    ASSERT_TRUE(stepUntilComplete());
    EXPECT_FALSE(AudioUtils::music);
    EXPECT_EQ(SpinAnimation::getInstance()->size(), 39u);
    EXPECT_NE(SpinAnimation::getInstance()->getSkeletonData("anipig"), nullptr);
    EXPECT_EQ(SpinAnimation::getInstance()->getSkeletonData("guochang"), nullptr) << "looked up by key, not folder";
    EXPECT_EQ(ParticalPool::getInstance()->count, 10);
    const std::size_t layouts = eng::FileUtils::listAssetFolder(LoadingScene::kLayoutFolder, ".csb").size();
    // Without this guard an empty layout folder would let the next comparison pass as 0 == 0.
    EXPECT_GT(layouts, 0u);
    EXPECT_EQ(eng::ui::LayoutLoader::parsedFileCount(), layouts) << "every popup layout read at boot";
    EXPECT_FALSE(eng::Log::containsSubstring("picture not found"));
}

TEST_F(LoadingSceneTest, PreloadRunsOnItsOwnDetachedThread) {
    boot();
    while (LoadingScene::preloadThreadsRunning() > 0) std::this_thread::yield();
    // Read after the running count has dropped to zero, since the thread itself writes this line
    // and the preload calls.
    EXPECT_TRUE(eng::Log::contains("updateInfo!!"));
    EXPECT_EQ(eng::AudioEngine::calls(eng::AudioEngine::Op::Preload).size(), AudioUtils::kPreloadCount);
}

// Quitting at once, while the thread has only just begun: what it writes to (the audio engine,
// the log) must outlive it, so the application's teardown waits for it.
TEST_F(LoadingSceneTest, TheApplicationsTeardownWaitsForThePreloadThread) {
    constexpr int kStarts = 20;
    // A race between teardown and thread shows up on some runs only, hence twenty starts in a row.
    for (int start = 0; start < kStarts; ++start) {
        SCOPED_TRACE(start);
        // Cleared per start, so the line found below must come from this start's thread and not
        // from an earlier one.
        eng::Log::clear();
        auto app = std::make_unique<AppDelegate>();
        ASSERT_TRUE(app->didFinishLaunching());
        // Destroys the delegate; the wait happens in here, which is why the count is checked right
        // after without any loop.
        app.reset();
        EXPECT_EQ(LoadingScene::preloadThreadsRunning(), 0);
        EXPECT_TRUE(eng::Log::contains("updateInfo!!"));
        // The director outlives the delegate, so it is reset by hand before the next start.
        director().reset();
    }
}

TEST_F(LoadingSceneTest, AMissingWritableFolderIsCreatedAtStartSoTheFirstSaveIsKept) {
    // Two levels are missing, so creating just the last folder would not be enough.
    const std::filesystem::path folder = writableDir() / "new" / "writable";
    eng::FileUtils::setWritablePath(folder.string());
    boot();
    EXPECT_TRUE(eng::Log::containsSubstring("FileUtils: created the writable folder"));
    ASSERT_TRUE(stepUntilComplete());
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "data.dat"));
}

}  // namespace
