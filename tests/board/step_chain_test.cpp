// A step chain against the engine actions it stands in for: the same node values on every frame,
// with another mover on the node, the same frame for its calls and its removal.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "board/StepChain.h"
#include "engine/actions.h"
#include "engine/easing.h"
#include "engine/node.h"
#include "support/engine_test.h"

namespace {

using board::StepChain;

// What a node shows on one frame.
struct Look {
    // The floats are compared exactly by the defaulted operator below, with no tolerance. A chain
    // must therefore round as the engine actions do, not just end at the same place.
    float x, y, scaleX, scaleY;
    int opacity;
    // False once the node has no parent, which is how a removal shows up on its frame.
    bool onBoard;
    int calls;
    bool operator==(const Look&) const = default;
};

std::string describe(const Look& l) {
    return std::to_string(l.x) + "," + std::to_string(l.y) + " scale " + std::to_string(l.scaleX) + "," +
           std::to_string(l.scaleY) + " opacity " + std::to_string(l.opacity) + (l.onBoard ? "" : " removed") +
           " calls " + std::to_string(l.calls);
}

// A chain's call takes a plain function and a data pointer instead of a closure, so the counter is
// passed as void*. The int must outlive the running chain.
void count(eng::Node*, void* calls) { *static_cast<int*>(calls) += 1; }

// Both sides are stored as factories, because the table is filled during static initialisation,
// before a test has set up the engine. Each run then gets fresh actions.
struct ChainCase {
    const char* name;
    // The engine actions, calling `onCall` where the chain calls.
    std::function<eng::FiniteTimeAction*(std::function<void()> onCall)> engineActions;
    std::function<StepChain*(int* calls)> chain;
};

const eng::Vec2 kAway{0, 10};
const eng::Vec2 kRun{0, -234};

const ChainCase kCases[] = {
    {"nudge",
     [](auto) {
         // The easing wraps the whole way out and back, 0.3 s in all, not each move by itself. On
         // the chain side easedInOut comes last and has to cover both moves before it.
         return eng::EaseInOut::create(
             eng::Sequence::create(eng::MoveBy::create(0.15f, kAway), eng::MoveBy::create(0.15f, kAway * -1.0f)), 2.0f);
     },
     [](int*) { return StepChain::create()->moveBy(0.15f, kAway)->moveBy(0.15f, kAway * -1.0f)->easedInOut(2.0f); }},
    {"grow, shrink and leave",
     [](auto) {
         // The engine's ScaleTo takes one factor for both axes, while the chain is given x and y
         // separately. The node starts at scale 0.5, so the first step grows it to 1.1 before it
         // shrinks to 0 and is removed.
         return eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.1f), eng::ScaleTo::create(0.1f, 0.0f),
                                      eng::RemoveSelf::create());
     },
     [](int*) { return StepChain::create()->scaleTo(0.1f, 1.1f, 1.1f)->scaleTo(0.1f, 0.0f, 0.0f)->removeSelf(); }},
    {"glow",
     [](auto) {
         return eng::Sequence::create(eng::FadeTo::create(0.1, 150), eng::DelayTime::create(0.2), eng::FadeTo::create(0.1, 0));
     },
     [](int*) { return StepChain::create()->fadeTo(0.1, 150)->wait(0.2)->fadeTo(0.1, 0); }},
    {"wait, then call",
     [](auto onCall) { return eng::Sequence::create(eng::DelayTime::create(1.0f), eng::CallFunc::create(onCall)); },
     [](int* calls) { return StepChain::create()->wait(1.0f)->call(count, calls); }},
    {"straight fall and landing",
     [](auto onCall) {
         // The fade and the scale end after 0.1 s, while the move they run beside lasts 0.3252 s.
         // The easing is applied to the time of the whole group, so the two short steps are bent
         // by it as well. The landing moves add up to zero: -8 + 12 - 4.
         return eng::Sequence::create(
             eng::DelayTime::create(0.228f),
             eng::EaseOut::create(eng::Spawn::create(eng::FadeIn::create(0.1), eng::ScaleTo::create(0.1, 1.0f),
                                                     eng::MoveBy::create(0.3252f, kRun)),
                                  1.2f),
             eng::CallFunc::create(onCall), eng::MoveBy::create(0.1, eng::Vec2(0, -8)),
             eng::MoveBy::create(0.15, eng::Vec2(0, 12)), eng::MoveBy::create(0.15, eng::Vec2(0, -4)));
     },
     [](int* calls) {
         return StepChain::create()
             ->wait(0.228f)
             ->fallRun(0.3252f, kRun, 0.1, 1.2f)
             ->call(count, calls)
             ->moveBy(0.1, eng::Vec2(0, -8))
             ->moveBy(0.15, eng::Vec2(0, 12))
             ->moveBy(0.15, eng::Vec2(0, -4));
     }},
    {"a fall of engine steps",
     [](auto onCall) {
         // The move of zero duration is a jump within a fall: the node slides by (78, -78), is
         // lifted by 156 at once and then fades in, ending 78 right and 78 up. The easing spans
         // all three steps, 0.18 s together.
         return eng::Sequence::create(
             eng::EaseOut::create(eng::Sequence::create(eng::MoveBy::create(0.12f, eng::Vec2(78, -78)),
                                                        eng::MoveBy::create(0, eng::Vec2(0, 156)),
                                                        eng::FadeIn::create(0.06)),
                                  1.2f),
             eng::CallFunc::create(onCall), eng::MoveBy::create(0.1, eng::Vec2(0, -8)));
     },
     [](int* calls) {
         // Here the chain takes in a finished engine action through then, so the call and the
         // landing must still follow on the same frame as in a plain sequence.
         return StepChain::create()
             ->then(eng::EaseOut::create(eng::Sequence::create(eng::MoveBy::create(0.12f, eng::Vec2(78, -78)),
                                                               eng::MoveBy::create(0, eng::Vec2(0, 156)),
                                                               eng::FadeIn::create(0.06)),
                                         1.2f))
             ->call(count, calls)
             ->moveBy(0.1, eng::Vec2(0, -8));
     }},
};

// Lets googletest print a case by its name instead of dumping the bytes of the struct.
void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.name; }

class StepChainTest : public test::EngineTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(StepChainTest, EveryFrameShowsWhatTheEngineActionsShow) {
    eng::Layer* layer = runEmptyScene();
    eng::Node* nodes[2] = {eng::Node::create(), eng::Node::create()};
    int calls[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // A case may remove its node from the layer, which would free it while the loop still
        // reads it. The extra reference is given back at the end of the test.
        nodes[i]->retain();
        nodes[i]->setPosition(300, 500);
        nodes[i]->setScale(0.5f);
        // Starts invisible and at half size, so that the fades and scales in the cases have
        // something to change.
        nodes[i]->setOpacity(0);
        layer->addChild(nodes[i]);
    }
    const ChainCase& c = GetParam();
    int* engineCalls = &calls[0];
    nodes[0]->runAction(c.engineActions([engineCalls]() { *engineCalls += 1; }));
    nodes[1]->runAction(c.chain(&calls[1]));
    // Another mover on the same node, starting one frame in.
    stepFrames(1);
    // The second mover shifts the node while the chain runs. A chain that wrote absolute positions
    // from its own start would wipe out that shift, so each of its moves has to add to where the
    // node is now.
    for (eng::Node* node : nodes) node->runAction(eng::MoveBy::create(0.25, eng::Vec2(7, -3)));
    // Eighty frames are about 1.33 s, longer than the longest case, which waits 1.0 s before its
    // call. The loop therefore also covers frames after the end.
    for (int frame = 1; frame <= 80; ++frame) {
        Look looks[2];
        for (int i = 0; i < 2; ++i)
            looks[i] = {nodes[i]->getPositionX(), nodes[i]->getPositionY(),  nodes[i]->getScaleX(),
                        nodes[i]->getScaleY(),    nodes[i]->getOpacity(),    nodes[i]->getParent() != nullptr,
                        calls[i]};
        ASSERT_EQ(looks[0], looks[1]) << c.name << ", frame " << frame << ": " << describe(looks[0]) << " against "
                                      << describe(looks[1]);
        stepFrames(1);
    }
    // A finished chain must leave the node's list of actions, even when it has removed the node
    // from its parent.
    EXPECT_EQ(nodes[1]->getNumberOfRunningActions(), 0u);
    for (eng::Node* node : nodes) node->release();
}

INSTANTIATE_TEST_SUITE_P(Chains, StepChainTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name;
                             // Test names may hold only letters, digits and underscores, so "grow,
                             // shrink and leave" becomes growshrinkandleave. Two cases must still
                             // differ after this. The cast is needed because isalnum is undefined
                             // for negative char values.
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
