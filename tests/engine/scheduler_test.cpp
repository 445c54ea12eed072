/*
 * Checks when scheduled callbacks and actions run, by stepping the director a set number of frames
 * and comparing frame counts, call counts or the order of calls. A frame is a sixtieth of a second
 * here. Within one frame the per-frame updates come first, then the interval timers, then the
 * actions. Timers belong to a target and a key, and those of a node tick only while the node is in
 * the running scene.
 */
#include <gtest/gtest.h>

#include "engine/actions.h"
#include "engine/director.h"
#include "support/engine_test.h"

namespace {

using eng::Node;

class SchedulerTest : public test::EngineTest {};

TEST_F(SchedulerTest, IntervalTimersFireOnExactFrames) {
    Node* layer = runEmptyScene();
    std::vector<uint64_t> fast, slow, refill;
    layer->schedule([&](float) { fast.push_back(director().getFrameCount()); }, "fast", 0.05f);
    layer->schedule([&](float) { slow.push_back(director().getFrameCount()); }, "slow", 1.0f);
    layer->schedule([&](float) { refill.push_back(director().getFrameCount()); }, "seq", 0.06f);
    uint64_t start = director().getFrameCount();
    stepFrames(120);
    ASSERT_GE(fast.size(), 3u);
    EXPECT_EQ(fast[0] - start, 3u);  // 3 × 1/60 reaches 0.05 s
    EXPECT_EQ(fast[1] - start, 6u);
    EXPECT_EQ(fast.size(), 40u);
    ASSERT_EQ(slow.size(), 2u);
    EXPECT_EQ(slow[0] - start, 60u);
    EXPECT_EQ(slow[1] - start, 120u);
    // 0.06 s is 3.6 frames, and 120 / 3.6 gives 33 full intervals. The time left over after a call
    // therefore counts towards the next one; starting from zero each time would give 120 / 4 = 30.
    EXPECT_EQ(refill.size(), 33u);  // 0.06 s is not a whole number of frames: one call per 4 frames
}

TEST_F(SchedulerTest, ReschedulingResetsTheTimerAndNeverDuplicates) {
    Node* layer = runEmptyScene();
    int calls = 0;
    layer->schedule([&](float) { ++calls; }, "hint", 4.0f);
    stepSeconds(3.0);
    // Comes after 3 of the 4 seconds. The old timer would have fired one second later, so a count
    // of 0 after three more seconds shows that the wait began anew.
    layer->schedule([&](float) { ++calls; }, "hint", 4.0f);
    stepSeconds(3.0);
    EXPECT_EQ(calls, 0);
    stepSeconds(1.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, UnschedulingItselfAndOthersInsideACallbackIsSafe) {
    Node* layer = runEmptyScene();
    int a = 0, b = 0, c = 0;
    layer->schedule([&](float) {
        ++a;
        // The callback goes on using its captures after it has removed its own entry, so the
        // callable must outlive that removal.
        layer->unschedule("a");
        layer->unschedule("b");
    }, "a");
    layer->schedule([&](float) { ++b; }, "b");
    layer->schedule([&](float) { ++c; }, "c");
    stepFrames(3);
    EXPECT_EQ(a, 1);
    // b was due in the same frame but after a, and its removal takes effect at once. c stands
    // behind both and still misses no frame.
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 3);
}

TEST_F(SchedulerTest, ScheduleOnceFiresOnceAfterItsDelay) {
    Node* layer = runEmptyScene();
    int calls = 0;
    layer->scheduleOnce([&](float) { ++calls; }, 10.0f, "dog");
    // 10 s are 600 frames, so this stops one frame short.
    stepFrames(599);
    EXPECT_EQ(calls, 0);
    stepFrames(1);
    EXPECT_EQ(calls, 1);
    stepSeconds(20);
    EXPECT_EQ(calls, 1);
    // The key is given up once the call has been made, so it no longer counts as scheduled.
    EXPECT_FALSE(layer->isScheduled("dog"));
}

TEST_F(SchedulerTest, NodeSchedulesWaitUntilTheNodeRunsAndStopWithIt) {
    Node* layer = runEmptyScene();
    // The reference keeps the child alive before it has a parent and after it is removed.
    eng::RefPtr<Node> child = Node::create();
    int calls = 0;
    child->schedule([&](float) { ++calls; }, "t");
    stepFrames(2);
    EXPECT_EQ(calls, 0);
    layer->addChild(child.get());
    stepFrames(2);
    // Two frames in the scene, two calls: the frames stepped before the child was added are not
    // made up for.
    EXPECT_EQ(calls, 2);
    child->removeFromParent();
    stepFrames(2);
    EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerTest, PlainTargetsTickWithoutASceneAndUnscheduleByTargetAndKey) {
    class Ticker : public eng::Object {};
    Ticker ticker;
    int calls = 0;
    auto& s = director().getScheduler();
    s.schedule([&](float) { ++calls; }, &ticker, "tick", 1.0f, eng::kRepeatForever, 0.0f, false);
    stepSeconds(3.0);
    EXPECT_EQ(calls, 3);
    // The callback writes to a local counter and its target is a local object, so the entry must
    // not be left to tick beyond this test.
    s.unschedule("tick", &ticker);
    stepSeconds(2.0);
    EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerTest, PerFrameUpdatesRunBeforeIntervalTimers) {
    class Updater : public Node {
    public:
        std::vector<std::string>* order = nullptr;
        void update(float) override { order->push_back("update"); }
    };
    Node* layer = runEmptyScene();
    std::vector<std::string> order;
    // The timer is registered before the updater, so the expected order cannot come from the order
    // of registration.
    layer->schedule([&](float) { order.push_back("timer"); }, "t");
    auto* u = eng::make<Updater>();
    // update follows this pointer without a test, so it is set before the node can tick.
    u->order = &order;
    layer->addChild(u);
    u->scheduleUpdate();
    stepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"update", "timer"}));
}

// The frame runs the scheduler before the actions: a timer and an action due in the same frame
// run timer first.
TEST_F(SchedulerTest, TimersRunBeforeActionsInTheSameFrame) {
    Node* layer = runEmptyScene();
    std::vector<std::string> order;
    std::vector<uint64_t> frames;
    uint64_t start = director().getFrameCount();
    auto note = [&](const char* what) {
        order.push_back(what);
        frames.push_back(director().getFrameCount() - start);
    };
    // The action is started before the timer for the same reason: only the order within the frame
    // can put the timer first. Both are due after 0.05 s, which is the third frame.
    layer->runAction(eng::Sequence::create(eng::DelayTime::create(0.05), eng::CallFunc::create([&] { note("action"); })));
    layer->schedule([&](float) { note("timer"); }, "t", 0.05f, 1, 0.0f);
    stepFrames(3);
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "action"}));
    EXPECT_EQ(frames, (std::vector<uint64_t>{3, 3}));
}

// An action started from a scheduled callback takes its first step later in that same frame; one
// started from inside the action pass waits for the next frame.
TEST_F(SchedulerTest, AnActionStartedInATimerStepsInTheSameFrameAndOneStartedInAnActionInTheNext) {
    Node* layer = runEmptyScene();
    uint64_t timerFrame = 0, fromTimer = 0, actionFrame = 0, fromAction = 0;
    auto frame = [&] { return director().getFrameCount(); };
    layer->scheduleOnce([&](float) {
        timerFrame = frame();
        layer->runAction(eng::CallFunc::create([&] { fromTimer = frame(); }));
    }, 0.1f, "once");
    layer->runAction(eng::CallFunc::create([&] {
        actionFrame = frame();
        layer->runAction(eng::CallFunc::create([&] { fromAction = frame(); }));
    }));
    // Twelve frames, enough for the timer due after 0.1 s and the action it starts.
    stepSeconds(0.2);
    EXPECT_EQ(fromTimer, timerFrame);
    EXPECT_EQ(fromAction, actionFrame + 1);
}

}  // namespace
