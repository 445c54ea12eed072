// Removal while the frame runs: timers and actions taken away from inside the scheduler's or the
// action manager's own pass, and nodes that leave with timers and actions still running.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "support/engine_test.h"

namespace {

using eng::CallFunc;
using eng::DelayTime;
using eng::Node;
using eng::Sequence;

class Tracked : public Node {
public:
    static inline int destroyed = 0;
    ~Tracked() override { ++destroyed; }
};

class FrameRemovalTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Tracked::destroyed = 0;
        layer = runEmptyScene();
    }
    // A child of the layer that notes `name` in `calls` every frame from a timer, a per-frame
    // update and an endless action.
    Node* busyNode(const std::string& name) {
        class Updating : public Tracked {
        public:
            FrameRemovalTest* test = nullptr;
            std::string name;
            void update(float) override { test->note(name + ":update"); }
        };
        auto* n = eng::make<Updating>();
        n->test = this;
        n->name = name;
        layer->addChild(n);
        n->scheduleUpdate();
        n->schedule([this, name](float) { note(name + ":timer"); }, "tick");
        n->runAction(eng::RepeatForever::create(Sequence::create(
            DelayTime::create(eng::kFrameSeconds), CallFunc::create([this, name] { note(name + ":action"); }))));
        return n;
    }
    void note(const std::string& call) {
        calls.push_back(call);
        if (afterCall) afterCall(call);
    }
    std::vector<std::string> oneFrame() {
        calls.clear();
        stepFrames(1);
        return calls;
    }

    eng::Layer* layer = nullptr;
    std::vector<std::string> calls;
    std::function<void(const std::string&)> afterCall;
};

// Whatever pass the removal happens in, the removed node's callbacks still ahead in that frame
// do not run, the others keep their order, and the node's timers and actions are all gone.
TEST_F(FrameRemovalTest, ANodeRemovedDuringAnyPassStopsAtOnceAndTheOthersKeepTheirOrder) {
    struct Case {
        const char* trigger;  // a's call that removes b
        std::vector<std::string> frame;
    };
    const std::vector<Case> cases = {
        {"a:update", {"a:update", "c:update", "a:timer", "c:timer", "a:action", "c:action"}},
        {"a:timer", {"a:update", "b:update", "c:update", "a:timer", "c:timer", "a:action", "c:action"}},
        {"a:action", {"a:update", "b:update", "c:update", "a:timer", "b:timer", "c:timer", "a:action", "c:action"}},
    };
    const std::vector<std::string> survivors = {"a:update", "c:update", "a:timer", "c:timer", "a:action", "c:action"};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.trigger);
        afterCall = nullptr;
        layer->removeAllChildren();
        stepFrames(1);
        const std::size_t timersBefore = director().getScheduler().timerCount();
        const std::size_t actionsBefore = director().getActionManager().totalActions();
        Tracked::destroyed = 0;
        busyNode("a");
        Node* b = busyNode("b");
        busyNode("c");
        EXPECT_EQ(oneFrame(), (std::vector<std::string>{"a:update", "b:update", "c:update", "a:timer", "b:timer",
                                                        "c:timer", "a:action", "b:action", "c:action"}));
        bool removed = false;
        afterCall = [&, b](const std::string& call) {
            if (call != test.trigger || removed) return;
            removed = true;
            b->removeFromParent();
        };
        EXPECT_EQ(oneFrame(), test.frame);
        EXPECT_EQ(Tracked::destroyed, 1);  // the pool had let go of b: the parent was its owner
        EXPECT_EQ(oneFrame(), survivors);
        EXPECT_EQ(director().getScheduler().timerCount(), timersBefore + 4);
        EXPECT_EQ(director().getActionManager().totalActions(), actionsBefore + 2);
    }
}

// A node that dies with timers and actions running takes them all with it; the survivors still
// run, in order, and nothing of the dead node is called again.
TEST_F(FrameRemovalTest, ANodeRemovedWithRunningActionsAndTimersTakesThemAll) {
    Node* a = busyNode("a");
    Node* b = busyNode("b");
    busyNode("c");
    b->schedule([this](float) { calls.push_back("b:slow"); }, "slow", 0.5f);
    b->runAction(eng::MoveBy::create(2.0, {100, 0}));
    a->runAction(eng::MoveBy::create(2.0, {100, 0}));
    stepFrames(2);
    EXPECT_EQ(b->getNumberOfRunningActions(), 2u);
    const std::size_t timers = director().getScheduler().timerCount();
    const std::size_t actions = director().getActionManager().totalActions();
    b->removeFromParent();
    stepFrames(1);  // the pool lets go of b
    EXPECT_EQ(Tracked::destroyed, 1);
    EXPECT_EQ(director().getScheduler().timerCount(), timers - 3);
    EXPECT_EQ(director().getActionManager().totalActions(), actions - 2);
    std::vector<std::string> frames;
    for (int i = 0; i < 40; ++i) {
        std::vector<std::string> f = oneFrame();
        frames.insert(frames.end(), f.begin(), f.end());
    }
    for (const std::string& call : frames) EXPECT_NE(call[0], 'b') << call;
    EXPECT_EQ(frames.size(), 40u * 6);
    EXPECT_GT(a->getPositionX(), 0.0f);
}

// What a pass removes stays out of what the same pass starts: a node added right after one left
// (the node whose action is running, or the last one the pass would reach) runs from the next
// frame, after the survivors, and keeps doing so.
TEST_F(FrameRemovalTest, ANodeStartedRightAfterARemovalInOnePassRunsFromTheNextFrameInOrder) {
    struct Case {
        const char* trigger;
        const char* leaving;
        std::vector<std::string> frame, after;
    };
    const std::vector<Case> cases = {
        {"b:action", "b",
         {"a:update", "b:update", "c:update", "a:timer", "b:timer", "c:timer", "a:action", "b:action", "c:action"},
         {"a:update", "c:update", "d:update", "a:timer", "c:timer", "d:timer", "a:action", "c:action", "d:action"}},
        {"a:action", "c",
         {"a:update", "b:update", "c:update", "a:timer", "b:timer", "c:timer", "a:action", "b:action"},
         {"a:update", "b:update", "d:update", "a:timer", "b:timer", "d:timer", "a:action", "b:action", "d:action"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.trigger);
        layer->removeAllChildren();
        stepFrames(1);
        std::map<std::string, Node*> nodes;
        for (const char* name : {"a", "b", "c"}) nodes[name] = busyNode(name);
        Node* leaving = nodes[test.leaving];
        bool done = false;
        afterCall = [&, leaving](const std::string& call) {
            if (call != test.trigger || done) return;
            done = true;
            leaving->removeFromParent();
            busyNode("d");
        };
        EXPECT_EQ(oneFrame(), test.frame);
        for (int i = 0; i < 30; ++i) EXPECT_EQ(oneFrame(), test.after) << "frame " << i;
        EXPECT_EQ(director().getActionManager().totalActions(), 3u);
        afterCall = nullptr;
    }
}

// A timer or an action that removes its own node, and with it the rest of the node's timers and
// actions due later in the same pass.
TEST_F(FrameRemovalTest, ACallbackThatRemovesItsOwnNodeEndsEverythingOfThatNode) {
    Node* a = busyNode("a");
    busyNode("b");
    int selfCalls = 0;
    a->schedule([&, a](float) {
        ++selfCalls;
        a->removeFromParent();
    }, "leave", 0.0f);
    EXPECT_EQ(oneFrame(), (std::vector<std::string>{"a:update", "b:update", "a:timer", "b:timer", "b:action"}));
    EXPECT_EQ(selfCalls, 1);
    stepFrames(1);
    EXPECT_EQ(Tracked::destroyed, 1);
    EXPECT_EQ(oneFrame(), (std::vector<std::string>{"b:update", "b:timer", "b:action"}));
    EXPECT_EQ(selfCalls, 1);
}

}  // namespace
