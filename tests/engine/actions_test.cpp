/*
 * Runs the engine's actions on nodes in a live scene and checks, frame by frame, what state they
 * leave, when their calls fire and what ends them. The fixture supplies a scene with one layer and
 * one node; a test passes an action to runAction, advances the director with stepFrames or
 * stepSeconds, then reads the node, a local log or the manager's count. Timing assumes 60 frames a
 * second, so 0.2 s is 12 frames. The closures in calls write to locals of the test body, so those
 * locals must outlive the steps in which the calls can fire.
 */
#include "engine/actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/easing.h"
#include "support/engine_test.h"

namespace {

using eng::CallFunc;
using eng::DelayTime;
using eng::FiniteTimeAction;
using eng::Node;
using eng::Sequence;
using eng::Spawn;
using eng::Vec2;

// Counts destructions, to see when a node really goes.
class TrackedNode : public Node {
public:
    // Shared by the whole process, so a test that reads it sets it to 0 before making its own
    // nodes.
    static inline int destroyed = 0;
    ~TrackedNode() override { ++destroyed; }
};

class ActionsTest : public test::EngineTest {
protected:
    // The base set-up comes first because the scene is started on the director it prepares.
    void SetUp() override {
        EngineTest::SetUp();
        layer = runEmptyScene();
        node = Node::create();
        layer->addChild(node);
    }
    // The vector is captured by reference and must outlive the action; the text is copied, so a
    // temporary built from a literal will do.
    std::function<void()> record(std::vector<std::string>& out, const std::string& what) {
        return [&out, what] { out.push_back(what); };
    }
    // The counter does not start at 0 for a test's action, so timing tests save a start value and
    // compare differences.
    uint64_t frame() { return director().getFrameCount(); }

    // Neither pointer owns its object: the scene keeps the layer and the layer keeps the node. Do
    // not use them after the running scene has been replaced.
    eng::Layer* layer = nullptr;
    Node* node = nullptr;
};

// One row of the interval table. A null setup or atHalf is skipped; a row with atHalf needs an
// even frame count. The action comes from a factory because an unretained one made with the table
// would not survive the pool drains while earlier rows are stepped.
struct IntervalCase {
    const char* name;
    std::function<void(Node*)> setup;
    std::function<FiniteTimeAction*()> make;
    int frames;  // the frame on which the action ends
    std::function<void(Node*)> atHalf;
    std::function<void(Node*)> atEnd;
};

// The end values are compared exactly, while most half-way values get a tolerance: the last step
// has to land on the target itself, not on a sum of rounded increments.
TEST_F(ActionsTest, IntervalActionsReachTheirEndOnTheirLastFrameExactly) {
    // Half-way values follow from each path. Rotating from 350 to 10 the short way adds 20, so
    // half is 360, yet the end reads 10 and not 370. One jump peaks at half time, 100 + 30 = 130,
    // while two jumps touch the line there. The curve at half gives y = 3/8 * 100 + 3/8 * 100 = 75
    // and x = 3/8 * 100 + 1/8 * 100 = 50. A zero-length action still takes one step to finish,
    // hence frames = 1.
    const std::vector<IntervalCase> cases = {
        {"move-to", [](Node* n) { n->setPosition(0, 0); }, [] { return eng::MoveTo::create(0.2, {100, 50}); }, 12,
         [](Node* n) { EXPECT_NEAR(n->getPositionX(), 50.0f, 1e-3); EXPECT_NEAR(n->getPositionY(), 25.0f, 1e-3); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, 50)); }},
        {"move-by", [](Node* n) { n->setPosition(10, 10); }, [] { return eng::MoveBy::create(1.0, {60, -30}); }, 60,
         [](Node* n) { EXPECT_NEAR(n->getPositionX(), 40.0f, 1e-3); EXPECT_NEAR(n->getPositionY(), -5.0f, 1e-3); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(70, -20)); }},
        {"move-by 0 s", [](Node* n) { n->setPosition(10, 10); }, [] { return eng::MoveBy::create(0, {5, 5}); }, 1,
         nullptr, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(15, 15)); }},
        {"scale-to x/y from 0", [](Node* n) { n->setScale(0); }, [] { return eng::ScaleTo::create(0.5, 2.0f, 1.0f); }, 30,
         [](Node* n) { EXPECT_FLOAT_EQ(n->getScaleX(), 1.0f); EXPECT_FLOAT_EQ(n->getScaleY(), 0.5f); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 2.0f); EXPECT_EQ(n->getScaleY(), 1.0f); }},
        {"scale-to 0 s", nullptr, [] { return eng::ScaleTo::create(0, 0.0f); }, 1, nullptr,
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 0.0f); EXPECT_EQ(n->getScaleY(), 0.0f); }},
        {"rotate-to the short way", [](Node* n) { n->setRotation(350); }, [] { return eng::RotateTo::create(0.2, 10); }, 12,
         [](Node* n) { EXPECT_NEAR(n->getRotation(), 360.0f, 1e-3); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), 10.0f); EXPECT_EQ(n->getRotationSkewY(), 10.0f); }},
        {"rotate-by", [](Node* n) { n->setRotation(0); }, [] { return eng::RotateBy::create(4.0, -270); }, 240,
         [](Node* n) { EXPECT_NEAR(n->getRotation(), -135.0f, 1e-3); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), -270.0f); }},
        {"rotate-by about the vertical axis", [](Node* n) { n->setRotation(0); },
         [] { return eng::RotateYBy::create(0.3, 180); }, 18,
         [](Node* n) { EXPECT_NEAR(n->getRotationSkewY(), 90.0f, 1e-3); EXPECT_EQ(n->getRotationSkewX(), 0.0f); },
         [](Node* n) { EXPECT_EQ(n->getRotationSkewY(), 180.0f); EXPECT_EQ(n->getRotationSkewX(), 0.0f); }},
        {"fade-to", [](Node* n) { n->setOpacity(0); }, [] { return eng::FadeTo::create(0.5, 200); }, 30,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 100); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 200); }},
        {"fade-in", [](Node* n) { n->setOpacity(0); }, [] { return eng::FadeIn::create(0.2); }, 12, nullptr,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"fade-out", nullptr, [] { return eng::FadeOut::create(0.2); }, 12, nullptr,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"jump-by in place", [](Node* n) { n->setPosition(100, 100); },
         [] { return eng::JumpBy::create(0.3, {0, 0}, 30, 1); }, 18,
         [](Node* n) { EXPECT_NEAR(n->getPositionY(), 130.0f, 1e-3); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, 100)); }},
        {"jump-by with a negative height", [](Node* n) { n->setPosition(0, 0); },
         [] { return eng::JumpBy::create(0.5, {350, 0}, -20, 1); }, 30,
         [](Node* n) { EXPECT_NEAR(n->getPositionY(), -20.0f, 1e-3); EXPECT_NEAR(n->getPositionX(), 175.0f, 1e-3); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(350, 0)); }},
        {"jump-to, two jumps", [](Node* n) { n->setPosition(0, 0); },
         [] { return eng::JumpTo::create(1.0, {100, 40}, 250, 2); }, 60,
         [](Node* n) { EXPECT_NEAR(n->getPositionY(), 20.0f, 1e-3); },  // between hops: on the line
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, 40)); }},
        {"bezier-to", [](Node* n) { n->setPosition(0, 0); },
         [] { return eng::BezierTo::create(0.3, {0, 100}, {100, 100}, {100, 0}); }, 18,
         [](Node* n) { EXPECT_NEAR(n->getPositionX(), 50.0f, 1e-3); EXPECT_NEAR(n->getPositionY(), 75.0f, 1e-3); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, 0)); }},
    };
    // Each row gets a fresh node, so no position, opacity or action carries over from the row
    // before.
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        layer->addChild(n);
        if (c.setup) c.setup(n);
        n->runAction(c.make());
        if (c.atHalf) {
            // With an odd count no frame falls on exactly half the duration, and the half-way
            // numbers would not apply.
            ASSERT_EQ(c.frames % 2, 0);
            stepFrames(c.frames / 2);
            c.atHalf(n);
            // Stops one frame short of the end: for 12 frames, 6 and then 5 are stepped, leaving
            // the twelfth for the check below.
            stepFrames(c.frames / 2 - 1);
        } else {
            stepFrames(c.frames - 1);
        }
        // The action must still be counted here and gone after one more step, which pins its end
        // to a single frame.
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "ended a frame early";
        stepFrames(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        c.atEnd(n);
    }
}

// Both instants of the sequence finish within one step; neither uses up a frame of its own. The
// node starts hidden so that showing it has a visible effect.
TEST_F(ActionsTest, InstantsSetStateOnTheFirstFrame) {
    node->setVisible(false);
    node->runAction(Sequence::create(eng::Show::create(), eng::Place::create({7, 8})));
    stepFrames(1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
    node->runAction(eng::Hide::create());
    stepFrames(1);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionsTest, BlinkTogglesAndRestoresTheOriginalVisibilityWhenStopped) {
    // One blink in 1 s is 60 frames: hidden for 30, then shown for 30. The checks fall on frame 10
    // (hidden), frame 40 (shown) and frame 70, which is frame 10 of the second run (hidden again).
    node->runAction(eng::RepeatForever::create(eng::Blink::create(1.0, 1)));
    stepFrames(10);
    EXPECT_FALSE(node->isVisible());  // first half of a blink hidden
    stepFrames(30);
    EXPECT_TRUE(node->isVisible());
    stepFrames(30);
    EXPECT_FALSE(node->isVisible());  // the next run of the loop
    // Stopped in a hidden phase on purpose: the node would stay invisible if the blink did not put
    // back the visibility it found at its start.
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

// 0.5 s is 30 frames and 0.2 s is 12, so the call is due on frame 42; the empty step between them
// must not cost a frame.
TEST_F(ActionsTest, ASevenTenthsChainCallsOnFrame42) {
    uint64_t start = frame();
    uint64_t calledAt = 0;
    node->runAction(Sequence::create(eng::FadeOut::create(0.5), eng::EmptyStep::create(), DelayTime::create(0.2),
                                     CallFunc::create([&] { calledAt = frame(); })));
    // The fade has one frame to go at 29 and reaches 0 on frame 30, before the delay starts.
    stepFrames(29);
    EXPECT_GT(node->getOpacity(), 0);
    stepFrames(1);
    EXPECT_EQ(node->getOpacity(), 0);
    // Steps to frame 50, past the due frame, because the closure records when it ran and an early
    // or late call would show as a different number.
    stepFrames(20);
    EXPECT_EQ(calledAt - start, 42u);
}

// Steps without length share the frame in which they are reached. The 0.2 s move begins in frame 1
// with that frame's whole time, so it ends on frame 12, not 13, and both calls after it fire there
// too.
TEST_F(ActionsTest, ZeroLengthStepsAndInstantsRunInOrderInTheFrameTheyAreReached) {
    std::vector<std::string> log;
    std::vector<uint64_t> frames;
    uint64_t start = frame();
    // The label pointer is copied because the parameter is gone when the call runs; the log, the
    // frame list and the start value are captured by reference.
    auto mark = [&](const char* what) {
        return CallFunc::create([&, what] {
            log.push_back(what);
            frames.push_back(frame() - start);
        });
    };
    node->setPosition(0, 0);
    node->runAction(Sequence::create({mark("a"), eng::MoveBy::create(0, {1, 0}), mark("b"),
                                      eng::MoveTo::create(0.2, {50, 0}), CallFunc::create([&] {
                                          // Checked inside the call, since a look after the step
                                          // could not tell whether the move had reached its target
                                          // before the call or after it.
                                          EXPECT_EQ(node->getPosition(), Vec2(50, 0));  // the move has ended
                                          log.push_back("c");
                                          frames.push_back(frame() - start);
                                      }),
                                      mark("d")}));
    stepFrames(12);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 1, 12, 12}));
}

// Every ease, and a few nestings, over a spawn holding calls and nested sequences.
TEST_F(ActionsTest, InstantsUnderAnyEaseFireExactlyOnce) {
    using Maker = std::function<FiniteTimeAction*(FiniteTimeAction*)>;
    // Back and elastic curves leave the range 0 to 1 and turn round, so eased progress can pass
    // the moment of a call several times, forwards and backwards. The counters below show whether
    // a call fired again on such a return, or was jumped over.
    const std::vector<std::pair<const char*, Maker>> eases = {
        {"in", [](FiniteTimeAction* a) { return eng::EaseIn::create(a, 2.0f); }},
        {"out", [](FiniteTimeAction* a) { return eng::EaseOut::create(a, 1.2f); }},
        {"in-out", [](FiniteTimeAction* a) { return eng::EaseInOut::create(a, 2.0f); }},
        {"back-in", [](FiniteTimeAction* a) { return eng::EaseBackIn::create(a); }},
        {"back-out", [](FiniteTimeAction* a) { return eng::EaseBackOut::create(a); }},
        {"back-in-out", [](FiniteTimeAction* a) { return eng::EaseBackInOut::create(a); }},
        {"elastic-out 0.2", [](FiniteTimeAction* a) { return eng::EaseElasticOut::create(a, 0.2f); }},
        {"elastic-out 0.4", [](FiniteTimeAction* a) { return eng::EaseElasticOut::create(a, 0.4f); }},
        {"elastic-in-out", [](FiniteTimeAction* a) { return eng::EaseElasticInOut::create(a, 0.3f); }},
        {"sine-in", [](FiniteTimeAction* a) { return eng::EaseSineIn::create(a); }},
        {"sine-in-out", [](FiniteTimeAction* a) { return eng::EaseSineInOut::create(a); }},
        {"back-out of elastic-out",
         [](FiniteTimeAction* a) { return eng::EaseBackOut::create(eng::EaseElasticOut::create(a)); }},
    };
    for (const auto& [name, ease] : eases) {
        SCOPED_TRACE(name);
        Node* n = Node::create();
        layer->addChild(n);
        n->setPosition(0, 0);
        // Declared per ease, so the counts start at 0 and the closures' references stay valid
        // until this round's actions have ended.
        int first = 0, middle = 0, nested = 0, last = 0, repeated = 0, side = 0;
        // The chain lasts 0.2 + 0.05 + 0.1 + 3 * 0.02 = 0.41 s, longer than the 0.3 s fade beside
        // it, so it sets the length of the spawn. Calls sit at the very start, in the middle,
        // inside a nested sequence, inside a repeat and at the very end, the places where a jump
        // in progress could lose or double one.
        auto* chain = Sequence::create(
            {CallFunc::create([&] { ++first; }), eng::MoveTo::create(0.2, {100, 0}),
             CallFunc::create([&] { ++middle; }),
             Sequence::create(DelayTime::create(0.05), CallFunc::create([&] { ++nested; })),
             eng::MoveBy::create(0.1, {0, 10}), eng::Repeat::create(Sequence::create(DelayTime::create(0.02),
                                                                                       CallFunc::create([&] { ++repeated; })),
                                                                      3),
             CallFunc::create([&] { ++last; })});
        n->runAction(ease(Spawn::create(chain, CallFunc::create([&] { ++side; }), eng::FadeTo::create(0.3, 0))));
        // Well beyond the 0.41 s, so a stray second call would be counted as well.
        stepSeconds(1.0);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(middle, 1);
        EXPECT_EQ(nested, 1);
        EXPECT_EQ(repeated, 3);
        EXPECT_EQ(last, 1);
        EXPECT_EQ(side, 1);
        // The move-to gives x = 100 and the later move-by adds y = 10. Exact equality shows that
        // an overshooting curve leaves no remainder behind.
        EXPECT_EQ(n->getPosition(), Vec2(100, 10));
        EXPECT_EQ(n->getOpacity(), 0);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

// The call sits on the border between two runs, where it could be dropped at the last run or made
// twice at a change of run. Several values of n are tried because 0.1 s has no exact binary form
// and the rounding differs with the number of runs.
TEST_F(ActionsTest, RepeatOfASequenceEndingInACallCallsExactlyNTimes) {
    for (unsigned n : {2u, 3u, 5u, 10u}) {
        SCOPED_TRACE(n);
        Node* piece = Node::create();
        layer->addChild(piece);
        int moves = 0;
        piece->setPosition(0, 0);
        piece->runAction(eng::Repeat::create(
            Sequence::create(eng::MoveBy::create(0.1, {10, 0}), CallFunc::create([&] { ++moves; })), n));
        // The extra second gives a surplus run time to appear: for n = 3 the work ends after 0.3 s
        // and stepping goes on to 1.3 s.
        stepSeconds(0.1 * n + 1.0);
        EXPECT_EQ(moves, static_cast<int>(n));
        // Each run starts from where the last one ended, so the offsets add up: 5 runs of 10 give
        // 50.
        EXPECT_EQ(piece->getPositionX(), 10.0f * static_cast<float>(n));
    }
}

// Each run is 0.05 s, or 3 frames, so five runs end on frames 3 to 15. The fade is over by frame
// 6, and the spawn has to go on for its longer child.
TEST_F(ActionsTest, RepeatOfCallsInsideASpawnCallsOnSchedule) {
    std::vector<uint64_t> calls;
    uint64_t start = frame();
    node->runAction(Spawn::create(
        eng::FadeOut::create(0.1),
        eng::Repeat::create(Sequence::create(DelayTime::create(0.05), CallFunc::create([&] { calls.push_back(frame() - start); })),
                            5)));
    stepSeconds(1.0);
    EXPECT_EQ(calls, (std::vector<uint64_t>{3, 6, 9, 12, 15}));
}

// The repeated action has no length, so its runs cannot be told apart by elapsed time; all three
// must be finished in the step that reaches them.
TEST_F(ActionsTest, RepeatOfOnlyInstantsRunsAllItsRunsInOneFrame) {
    int calls = 0;
    node->runAction(eng::Repeat::create(CallFunc::create([&] { ++calls; }), 3));
    stepFrames(1);
    EXPECT_EQ(calls, 3);
}

// Remove-self cleans up its node, so it ends the sequence: later steps never run.
TEST_F(ActionsTest, RemoveSelfEndsTheSequenceAndTheNodeSurvivesTheStep) {
    // Cleared before the node is made, as destructions from other tests would be counted too.
    TrackedNode::destroyed = 0;
    Node* mask = eng::make<TrackedNode>();
    layer->addChild(mask);
    stepFrames(1);  // drains the pool: the layer is the mask's only owner
    bool before = false, after = false;
    mask->runAction(Sequence::create(CallFunc::create([&] { before = true; }), eng::RemoveSelf::create(),
                                     CallFunc::create([&] { after = true; })));
    // The mask is destroyed in this step and its pointer dangles afterwards, so the checks below
    // read only locals, the layer and the static counter.
    stepFrames(1);
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    EXPECT_EQ(layer->getChildrenCount(), 1u);  // only `node` is left
    EXPECT_EQ(TrackedNode::destroyed, 1);
    // More frames are run to catch a last call that was merely delayed and not dropped.
    stepFrames(5);
    EXPECT_FALSE(after);
}

// The child's own call takes away the parent that holds the child, in the middle of the child's
// step. The destruction counter is read inside the call and again after the step to see which node
// goes when.
TEST_F(ActionsTest, ACallThatRemovesTheParentOfTheRunningNodeIsSafe) {
    TrackedNode::destroyed = 0;
    Node* parent = eng::make<TrackedNode>();
    Node* child = eng::make<TrackedNode>();
    child->setName("child");
    parent->addChild(child);
    layer->addChild(parent);
    stepFrames(1);  // drains the pool: the layer is the parent's only owner
    bool later = false;
    child->runAction(Sequence::create(CallFunc::create([&] {
                                          // The layer held the last reference, so the parent is
                                          // destroyed before this call returns; its pointer must
                                          // not be used below.
                                          parent->removeFromParent();
                                          // The parent is gone; the running node lives until the step returns.
                                          EXPECT_EQ(TrackedNode::destroyed, 1);
                                          EXPECT_EQ(child->getName(), "child");
                                          EXPECT_EQ(child->getParent(), nullptr);
                                      }),
                                      CallFunc::create([&] { later = true; })));
    stepFrames(1);
    // The child follows once its step has returned. Its second call is dropped because the removal
    // cleaned up the whole subtree, including the running chain.
    EXPECT_EQ(TrackedNode::destroyed, 2);
    EXPECT_FALSE(later);
}

// Half of the 60 frames turn both nodes by 45 degrees. Stopping leaves the parent at that angle
// without finishing or undoing the turn, while the child's own action goes on to 90.
TEST_F(ActionsTest, StopAllActionsStopsTheNodeButNotItsChildren) {
    Node* child = Node::create();
    node->addChild(child);
    node->runAction(eng::RotateBy::create(1.0, 90));
    node->runAction(DelayTime::create(1.0));
    child->runAction(eng::RotateBy::create(1.0, 90));
    stepFrames(30);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
    stepFrames(30);
    EXPECT_NEAR(node->getRotation(), 45.0f, 1e-3);
    EXPECT_EQ(child->getRotation(), 90.0f);
}

TEST_F(ActionsTest, ActionsWaitUntilTheNodeRunsAndDieWithItsRemoval) {
    // The reference keeps the node alive while no parent holds it, both before it is added and
    // after it is removed.
    eng::RefPtr<Node> later = Node::create();
    // Moves one unit a frame, so x counts the frames for which the action was really stepped. The
    // 10 frames before the node joins the scene must not count.
    later->runAction(eng::MoveBy::create(1.0, {60, 0}));
    stepFrames(10);
    EXPECT_EQ(later->getPositionX(), 0.0f);
    layer->addChild(later.get());
    stepFrames(30);
    EXPECT_NEAR(later->getPositionX(), 30.0f, 1e-3);
    // Removal cleans up by default and discards the half-finished move, so adding the node again
    // starts nothing and x stays at 30.
    later->removeFromParent();
    EXPECT_EQ(later->getNumberOfRunningActions(), 0u);
    layer->addChild(later.get());
    stepFrames(30);
    EXPECT_NEAR(later->getPositionX(), 30.0f, 1e-3);
}

// The block ends the test's hold on the node before any frame is stepped, long before the 0.1 s
// delay could run out. The call must not fire, and the manager must hold no entry for the dead
// node.
TEST_F(ActionsTest, ActionsOfANodeDieWithTheNode) {
    bool called = false;
    {
        eng::RefPtr<Node> doomed = Node::create();
        layer->addChild(doomed.get());
        doomed->runAction(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { called = true; })));
        doomed->removeFromParent(false);  // no cleanup: only the destruction ends the action
    }
    stepSeconds(1.0);
    EXPECT_FALSE(called);
    EXPECT_EQ(director().getActionManager().totalActions(), 0u);
}

// One action sits on the scene and one on a node below it; the total of 0 at the end shows that
// replacing the scene dropped both.
TEST_F(ActionsTest, ActionsOnTheRunningSceneDieWhenItIsReplaced) {
    eng::Scene* old = director().getRunningScene();
    int calls = 0;
    old->runAction(eng::RepeatForever::create(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { ++calls; }))));
    node->runAction(eng::MoveBy::create(2.0, {100, 0}));
    // 0.1 s is 6 frames, enough for the first call. Another second would bring about ten more if
    // the loop lived on.
    stepSeconds(0.1);
    EXPECT_EQ(calls, 1);
    // The old scene may be gone from here on, so its pointer is not read again.
    director().replaceScene(eng::Scene::create());
    stepSeconds(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(director().getActionManager().totalActions(), 0u);
}

TEST_F(ActionsTest, ASceneSwitchFromInsideAnActionIsSafe) {
    // Retained because the scene waits about 6 frames before it is used, and pool drains happen in
    // between.
    eng::RefPtr<eng::Scene> next = eng::Scene::create();
    // The call replaces the scene that owns the layer whose action is being stepped. The delay
    // after it leaves the chain unfinished at that moment, so the manager has to drop a running
    // chain and not one that has just ended.
    layer->runAction(Sequence::create(DelayTime::create(0.1),
                                      CallFunc::create([&] { director().replaceScene(next.get()); }),
                                      DelayTime::create(1.0)));
    stepSeconds(0.1);
    EXPECT_EQ(director().getRunningScene(), next.get());
    // Steps the new scene for a while, so that anything left over from the old one would be
    // touched.
    stepFrames(10);
}

// Both chains end on frame 30, so only the order in which they were started can decide which call
// comes first.
TEST_F(ActionsTest, SeveralActionsOnOneNodeRunInParallelInStartOrder) {
    std::vector<std::string> order;
    node->setPosition(0, 0);
    node->runAction(Sequence::create(eng::MoveBy::create(0.5, {10, 0}), CallFunc::create(record(order, "first"))));
    node->runAction(Sequence::create(eng::MoveBy::create(0.5, {0, 20}), CallFunc::create(record(order, "second"))));
    stepFrames(30);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));  // concurrent move-bys add up
}

// A waiting chain sleeps in the manager and takes the time it slept when it wakes: its calls
// land on the frames of a chain that moves (and so is stepped every frame), whatever the frame
// length, including a stretch off the scene, where neither clock moves.
TEST_F(ActionsTest, WaitingChainsCallOnTheFramesOfChainsSteppedEveryFrame) {
    using Call = std::function<FiniteTimeAction*()>;
    // A delay, or a move by nothing that lasts as long.
    auto wait = [](bool moving, double seconds) -> FiniteTimeAction* {
        if (moving) return eng::MoveBy::create(seconds, {0, 0});
        return DelayTime::create(seconds);
    };
    // Each row is built twice, once with delays and once with moves by nothing. The call is passed
    // as a factory because every place in a chain needs an action object of its own.
    const std::vector<std::pair<const char*, std::function<FiniteTimeAction*(bool, const Call&)>>> chains = {
        {"waits first",
         [&](bool moving, const Call& call) {
             return Sequence::create(wait(moving, 0.7), call(), wait(moving, 0.35), call());
         }},
        {"waits after fades",
         [&](bool moving, const Call& call) {
             return Sequence::create(eng::FadeTo::create(0.25, 100), wait(moving, 0.4), call(),
                                     eng::FadeTo::create(0.1, 50), wait(moving, 0.9), call());
         }},
    };
    for (const auto& [name, chain] : chains) {
        SCOPED_TRACE(name);
        Node* holder = Node::create();
        layer->addChild(holder);
        // Holds the node during the 30 frames in which it has no parent; without it the removal
        // would destroy both chains.
        eng::RefPtr<Node> keep(holder);
        // Index 0 collects the frames of the delay chain, index 1 those of the moving chain.
        std::vector<uint64_t> calls[2];
        for (int moving = 0; moving < 2; ++moving) {
            Node* n = Node::create();
            holder->addChild(n);
            // The closure copies this pointer. Capturing the loop variable by reference would
            // leave it dangling when the calls run later.
            std::vector<uint64_t>* out = &calls[moving];
            n->runAction(chain(moving == 1, [this, out] { return CallFunc::create([this, out] { out->push_back(frame()); }); }));
        }
        // Unequal frames make the sleeping chain add up its time from different lengths, so a
        // count of frames instead of seconds would not match.
        const double frameLengths[] = {1.0 / 60, 1.0 / 30, 1.0 / 45};
        for (int i = 0; i < 150; ++i) {
            director().setAnimationInterval(frameLengths[i % 3]);
            // Without cleanup the actions stay attached and pause. About 0.48 s has passed by
            // then, inside the first wait of both rows, so the delay chain is asleep when it
            // leaves.
            if (i == 20) holder->removeFromParent(false);
            if (i == 50) layer->addChild(holder);
            stepFrames(1);
        }
        director().setAnimationInterval(1.0 / 60);
        // Guards the comparison below, as two empty lists would be equal too. The 120 frames on
        // the scene give about 2.9 s, more than the longest chain's 1.65 s.
        ASSERT_EQ(calls[1].size(), 2u);
        EXPECT_EQ(calls[0], calls[1]);
        holder->removeFromParent();
    }
}

// One turn of 180 degrees takes 18 frames, so ten runs in 180 frames give 1800. A run that threw
// away its leftover, or started a frame late, would fall behind a little more each time.
TEST_F(ActionsTest, RepeatForeverCarriesLeftoverTimeIntoTheNextRun) {
    node->runAction(eng::RepeatForever::create(eng::RotateYBy::create(0.3, 180)));
    stepFrames(18);
    EXPECT_EQ(node->getRotationSkewY(), 180.0f);
    stepFrames(18 * 9);
    EXPECT_NEAR(node->getRotationSkewY(), 1800.0f, 1e-2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// The inner fade is stepped through the action of the first node, so the second node changes
// although nothing is registered on it.
TEST_F(ActionsTest, ATargetedActionRunsOnAnotherNodeInsideASequence) {
    Node* glow = Node::create();
    layer->addChild(glow);
    bool done = false;
    node->runAction(Sequence::create(
        Spawn::create(eng::ScaleTo::create(0.2, 1.2f), eng::TargetedAction::create(glow, eng::FadeOut::create(0.2))),
        CallFunc::create([&] { done = true; })));
    stepFrames(6);
    // Halfway, 255 becomes 127.5; the tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(glow->getOpacity(), 128, 1);
    EXPECT_EQ(glow->getNumberOfRunningActions(), 0u);  // it runs as part of the button's action
    stepFrames(6);
    EXPECT_EQ(glow->getOpacity(), 0);
    EXPECT_EQ(node->getScale(), 1.2f);
    EXPECT_TRUE(done);
}

TEST_F(ActionsTest, ACallKeptAsAnObjectRunsLaterAndAgain) {
    int calls = 0;
    eng::RefPtr<CallFunc> leave = CallFunc::create([&] { ++calls; });
    stepFrames(3);  // survives the drain because it is retained
    node->runAction(Sequence::create(DelayTime::create(0.1), leave.get()));
    stepSeconds(0.2);
    // The sequence ended with the call on frame 6, so the object is no longer in use and can be
    // run again, this time on its own.
    node->runAction(leave.get());
    stepFrames(1);
    EXPECT_EQ(calls, 2);
}

// An action keeps its progress and target in itself, so one object cannot serve two nodes at once;
// the second start leaves the first one running.
TEST_F(ActionsTest, AnActionAlreadyRunningIsRefused) {
    auto* move = eng::MoveBy::create(1.0, {10, 0});
    node->runAction(move);
    Node* other = Node::create();
    layer->addChild(other);
    other->runAction(move);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(eng::Log::contains("ActionManager::addAction: action already running, ignored"));
}

TEST_F(ActionsTest, BadArgumentsGiveNullAndOneLogLine) {
    // One action serves all the rows. It is not retained, which holds because no frame is stepped,
    // and so no pool drained, until the loop is over.
    auto* ok = DelayTime::create(0.1);
    // The text is both the trace label and the expected log line. Positions in it count from 0, so
    // the second argument is reported as 1.
    const std::vector<std::pair<const char*, std::function<eng::Action*()>>> cases = {
        {"Sequence: null action at 1", [&] { return Sequence::create(ok, nullptr); }},
        {"Sequence: no actions given", [] { return Sequence::create(std::vector<FiniteTimeAction*>{}); }},
        {"Spawn: null action at 0", [&] { return Spawn::create(nullptr, ok); }},
        {"Repeat: needs an action and at least one run", [&] { return eng::Repeat::create(ok, 0); }},
        {"RepeatForever: null action", [] { return eng::RepeatForever::create(nullptr); }},
        {"TargetedAction: needs a node and an action", [&] { return eng::TargetedAction::create(nullptr, ok); }},
        {"JumpBy: 0 jumps, needs at least 1", [] { return eng::JumpBy::create(0.3, {0, 0}, 30, 0); }},
        {"Blink: 0 blinks, needs at least 1", [] { return eng::Blink::create(1.0, 0); }},
        {"EaseBackOut: null action", [] { return eng::EaseBackOut::create(nullptr); }},
        {"EaseIn: null action", [] { return eng::EaseIn::create(nullptr, 2.0f); }},
        {"EaseIn: parameter 0.000000 must be above 0", [&] { return eng::EaseIn::create(ok, 0.0f); }},
    };
    for (const auto& [line, make] : cases) {
        SCOPED_TRACE(line);
        // Cleared for each row, so the count of one line belongs to that row alone.
        eng::Log::clear();
        EXPECT_EQ(make(), nullptr);
        EXPECT_EQ(eng::Log::lines().size(), 1u);
        EXPECT_TRUE(eng::Log::contains(line));
    }
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    eng::Log::clear();
    auto* empty = CallFunc::create(nullptr);
    ASSERT_NE(empty, nullptr);  // a call that does nothing keeps the chain it sits in
    EXPECT_TRUE(eng::Log::contains("CallFunc: empty closure, the call does nothing"));
    // Calling an empty std::function throws, so running this action shows that the closure is
    // tested before it is called.
    node->runAction(empty);
    stepFrames(1);
}

}  // namespace
