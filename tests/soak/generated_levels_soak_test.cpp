// The auto-player wins a spread of the generated levels: the generator's boards are playable.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/LoadingScene.h"
#include "app/SpinAnimation.h"
#include "engine/clock.h"
#include "host/autoplayer.h"
#include "host/runner.h"
#include "hub/LevelScene.h"
#include "jni/stand_ins.h"

namespace {

// Moves the player may make on one level. A level still running at this cap leaves the loop in
// play() without an ending.
constexpr int kMoveCap = 60;

// Plays generated levels through the real scenes. SetUp must load the player data and skeletons
// before play() opens a level scene.
class GeneratedLevelsSoak : public test::StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        DataManager::getInstance()->init();
        // Each name serves both as the lookup key and as the folder under ani/, so "girl" loads
        // ani/girl/skeleton.atlas and ani/girl/skeleton.json.
        for (const char* name : {"color", "pizza", "yunzhongzi", "kala", "boliqiu", "banbanji", "paopaodiban",
                                 "fengmiguanzi", "girl"}) {
            const std::string folder = std::string("ani/") + name + "/skeleton";
            SpinAnimation::getInstance()->addSkeletonData(name, folder + ".atlas", folder + ".json");
        }
        // Drops the host calls made during loading, so they do not mix with those of the first
        // level.
        test::drainHostCalls();
    }
    // Preload threads may outlive the test body, so the teardown waits for their count to reach
    // zero before the base class takes its environment down.
    void TearDown() override {
        while (LoadingScene::preloadThreadsRunning() > 0) std::this_thread::yield();
        StandInTest::TearDown();
    }

    std::string play(int level) {
        // The level number sets both the clock and the player's seed, so a level starts from the
        // same inputs on each run.
        eng::Clock::setManual(test::kTestEpoch + static_cast<unsigned>(level));
        LevelScene::curLevel = level;
        GameScene::g_sceneType = 0;
        runScene(GameScene::createScene());
        host::GameBoardProbe probe;
        host::InputSink input;
        host::AutoPlayOptions options;
        options.seed = static_cast<uint32_t>(level);
        host::AutoPlayer player(probe, input, [this] { stepFrames(1); }, options);
        host::PlayOutcome outcome = player.waitForInput();
        while (outcome == host::PlayOutcome::InputBack && player.movesMade() < kMoveCap) outcome = player.playMove();
        test::drainHostCalls();
        return probe.ending();
    }
};

TEST_F(GeneratedLevelsSoak, TheAutoPlayerWinsASpreadOfGeneratedLevels) {
    int wins = 0;
    const int sample[] = {60, 333, 777, 1234, 1890};
    for (int level : sample) {
        const std::string ending = play(level);
        // An empty ending means neither a win nor a loss came within the move cap.
        EXPECT_NE(ending, "") << "level " << level << " did not end";
        if (ending == "win") ++wins;
    }
    // One of the five levels may be lost.
    EXPECT_GE(wins, 4) << "of " << std::size(sample);
}

}  // namespace
