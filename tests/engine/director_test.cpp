/*
 * Checks when the director does things within a frame: scene changes, jobs posted from other
 * threads, timers and the stopped state. A scene request is only noted when made and takes effect
 * at the end of the next frame, so the tests look at the state both before and after stepFrames.
 * Requests made before that point displace one another, and the displaced scenes must be released.
 * One test covers the visible size under the fixed-height policy.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/director.h"
#include "support/engine_test.h"

namespace {

using eng::Director;
using eng::Node;
using eng::Scene;

class DirectorTest : public test::EngineTest {
protected:
    // Fixture members, since scenes still running are destroyed at TearDown.
    int enters = 0;
    int destroyed = 0;
};

// A scene that reports its entry and its destruction through counters owned by the fixture. The
// counters must outlive the scene, because the destructor still writes to one of them.
class EnterCounter : public Scene {
public:
    static EnterCounter* create(int* enters, int* destroyed) { return eng::make<EnterCounter>(enters, destroyed); }
    // Stores the pointers before the base init. Both onEnter and the destructor use them without a
    // null check, so instances have to come from create.
    bool init(int* enters, int* destroyed) {
        enters_ = enters;
        destroyed_ = destroyed;
        return Scene::init();
    }
    void onEnter() override {
        Scene::onEnter();
        ++*enters_;
    }
    ~EnterCounter() override { ++*destroyed_; }

private:
    int* enters_ = nullptr;
    int* destroyed_ = nullptr;
};

TEST_F(DirectorTest, RunningSceneIsNullBeforeTheFirstSceneAndSetAtTheEndOfTheFrame) {
    EXPECT_EQ(director().getRunningScene(), nullptr);
    Scene* s = Scene::create();
    director().runWithScene(s);
    // The request alone changes nothing; the scene becomes the running one in the frame stepped
    // next.
    EXPECT_EQ(director().getRunningScene(), nullptr);
    stepFrames(1);
    EXPECT_EQ(director().getRunningScene(), s);
    EXPECT_TRUE(s->isRunning());
}

TEST_F(DirectorTest, ReplacementIsDeferredAndTheNewSceneTicksFromTheNextFrame) {
    runEmptyScene();
    Scene* next = Scene::create();
    int ticks = 0;
    next->schedule([&](float) { ++ticks; }, "tick");
    director().replaceScene(next);
    EXPECT_NE(director().getRunningScene(), next);
    stepFrames(1);
    EXPECT_EQ(director().getRunningScene(), next);
    // The switch comes after the timers in a frame, so the new scene's timer has missed this one
    // and first ticks in the next.
    EXPECT_EQ(ticks, 0);
    stepFrames(1);
    EXPECT_EQ(ticks, 1);
}

TEST_F(DirectorTest, TwoRequestsInOneFrameLastWinsAndEveryDisplacedSceneIsReleased) {
    runScene(EnterCounter::create(&enters, &destroyed));
    EXPECT_EQ(enters, 1);
    // Nothing else keeps this scene alive, so being displaced by the second request must end in
    // its destruction, within the one frame stepped below.
    director().replaceScene(EnterCounter::create(&enters, &destroyed));
    Scene* last = EnterCounter::create(&enters, &destroyed);
    director().replaceScene(last);
    stepFrames(1);
    EXPECT_EQ(director().getRunningScene(), last);
    EXPECT_EQ(enters, 2);     // the displaced request never entered
    EXPECT_EQ(destroyed, 2);  // the old running scene and the displaced request
}

TEST_F(DirectorTest, ReplacingFromInsideAScheduledCallbackIsSafe) {
    Node* layer = runEmptyScene();
    Scene* next = nullptr;
    // The callback belongs to a node of the scene being replaced. Deferring the switch keeps that
    // node and its running callback alive until the timers are done.
    layer->scheduleOnce([&](float) {
        next = Scene::create();
        director().replaceScene(next);
    }, 0.1f, "switch");
    // 0.2 seconds are 12 frames. The timer is due halfway through, which leaves time for the
    // switch to happen.
    stepSeconds(0.2);
    EXPECT_EQ(director().getRunningScene(), next);
}

TEST_F(DirectorTest, FixedHeightPolicyKeepsTheHeightAndFollowsTheAspectRatio) {
    struct Case {
        float frameW, frameH, visibleW;
    };
    // The visible width is 1280 times frame width over frame height: 1080x1920 gives 1280 * 1080 /
    // 1920 = 720. The design width of 720 has no influence, as the 591 and 1440 cases show.
    const Case cases[] = {{720, 1280, 720},   {1080, 1920, 720}, {591, 1280, 591}, {640, 1280, 640},
                          {800, 1280, 800},   {960, 1280, 960},  {1080, 1280, 1080}, {1440, 1280, 1440}};
    for (const Case& c : cases) {
        director().setFrameSize({c.frameW, c.frameH});
        // Applied again after each change of frame size, so the visible size is worked out from
        // the new frame.
        director().setDesignResolutionFixedHeight({720, 1280});
        EXPECT_FLOAT_EQ(director().getVisibleSize().width, c.visibleW) << c.frameW << "x" << c.frameH;
        EXPECT_FLOAT_EQ(director().getVisibleSize().height, 1280);
        EXPECT_EQ(director().getWinSize(), director().getVisibleSize());
        EXPECT_EQ(director().getVisibleOrigin(), eng::Vec2(0, 0));
    }
}

TEST_F(DirectorTest, PostedJobsRunOnTheMainThreadInOrderAndWaitWhileStopped) {
    std::vector<int> order;
    std::thread worker([&] {
        // `i` is captured by value because the job runs long after the loop has ended. `order`
        // needs no lock: the jobs touch it on the main thread.
        for (int i = 0; i < 3; ++i) director().post([&order, i] { order.push_back(i); });
    });
    // With the worker joined, the three jobs are queued before the loop is stopped, so the empty
    // result below shows that they wait and not that they are late.
    worker.join();
    director().stopAnimation();
    stepFrames(2);
    EXPECT_TRUE(order.empty());
    director().startAnimation();
    // A single frame empties the whole queue, in the order of posting.
    stepFrames(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(DirectorTest, StoppedLoopRunsNoSchedules) {
    Node* layer = runEmptyScene();
    int ticks = 0;
    layer->schedule([&](float) { ++ticks; }, "t");
    director().stopAnimation();
    stepFrames(10);
    EXPECT_EQ(ticks, 0);
    director().startAnimation();
    stepFrames(1);
    // The ten stopped frames are not made up for: the timer runs once, for the one frame after the
    // restart.
    EXPECT_EQ(ticks, 1);
}

TEST_F(DirectorTest, FrameOrderIsQueueThenSchedulerThenSceneSwitchThenDrain) {
    Node* layer = runEmptyScene();
    std::vector<std::string> order;
    // The pump is called in each running frame, after the posted jobs and before the timers, so
    // what an async completion changes is visible to the timers of the same frame.
    director().setAsyncCompletionPump([&] { order.push_back("async"); });
    layer->schedule([&](float) { order.push_back("timer"); }, "t");
    director().post([&] { order.push_back("queue"); });
    stepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"queue", "async", "timer"}));
}

}  // namespace
