/*
 * Checks the easing curves as plain functions first, then through actions that run on a node. One
 * table of curves feeds the tests of end points, shape and out-of-range input. The action tests
 * step frames of 1/60 second and compare the node's position or scale with the value the curve
 * gives at that progress. End values are compared exactly, because an action must land on its
 * target without a rounding error.
 */
#include "engine/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/actions.h"
#include "support/engine_test.h"

namespace {

namespace easing = eng::easing;

struct Curve {
    const char* name;
    std::function<double(double)> f;
    double atQuarter;  // a reference value, to catch a wrong formula
    bool overshoots;   // leaves 0..1 somewhere inside
};

const std::vector<Curve>& curves() {
    // At a rate of 2 the quarter values can be worked out by hand: in gives 0.25 squared, 0.0625;
    // out gives its square root, 0.5; in-out squares the doubled progress and halves it, 0.5 * 0.5
    // / 2 = 0.125.
    static const std::vector<Curve> all = {
        {"in 2", [](double t) { return easing::in(t, 2); }, 0.0625, false},
        {"out 2", [](double t) { return easing::out(t, 2); }, 0.5, false},
        {"in-out 2", [](double t) { return easing::inOut(t, 2); }, 0.125, false},
        {"back-in", easing::backIn, -0.0641365625, true},
        {"back-out", easing::backOut, 0.8174096875, true},
        {"back-in-out", easing::backInOut, -0.09968184375, true},
        {"elastic-out 0.3", [](double t) { return easing::elasticOut(t, 0.3); }, 0.9116116523516815, true},
        {"elastic-in-out 0.3", [](double t) { return easing::elasticInOut(t, 0.3); }, -0.0078125, true},
        {"sine-in", easing::sineIn, 0.07612046748871326, false},
        {"sine-in-out", easing::sineInOut, 0.14644660940672627, false},
    };
    return all;
}

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndMatchesItsShape) {
    for (const Curve& c : curves()) {
        SCOPED_TRACE(c.name);
        // Exact on purpose, unlike the quarter value: a curve that only came close to 0 or 1 would
        // leave a finished action slightly off its target.
        EXPECT_EQ(c.f(0.0), 0.0);
        EXPECT_EQ(c.f(1.0), 1.0);
        EXPECT_NEAR(c.f(0.25), c.atQuarter, 1e-9);
        bool left = false;
        // Samples the 99 inner hundredths. One value outside 0..1 marks the curve as overshooting,
        // and a curve listed as not overshooting must have none.
        for (int i = 1; i < 100; ++i) {
            double v = c.f(i / 100.0);
            left = left || v < 0.0 || v > 1.0;
        }
        EXPECT_EQ(left, c.overshoots);
    }
}

TEST(Easing, CurvesStayDefinedOutsideZeroToOneBecauseEasesNest) {
    for (const Curve& c : curves()) {
        SCOPED_TRACE(c.name);
        // An outer ease can hand such values to an inner one: back-in at a quarter is already
        // about -0.064.
        for (double t : {-0.3, -0.01, 1.01, 1.4}) EXPECT_TRUE(std::isfinite(c.f(t))) << t;
    }
    // A plain pow of a negative number with the exponent 1.5 is NaN, so negative progress needs
    // its own handling. The result must also stay on the negative side.
    EXPECT_LT(easing::in(-0.5, 1.5), 0.0);
    EXPECT_GT(easing::out(1.5, 1.5), 1.0);
}

TEST(Easing, EaseOutWithARateIsTheRootOfProgress) {
    struct Case { double t, rate, expected; };
    // The expected value is t to the power 1 / rate: 0.64 at rate 2 is its square root, 0.8, and
    // 0.125 at rate 3 is its cube root, 0.5. A rate of 1 leaves the progress unchanged.
    for (Case c : {Case{0.5, 2, 0.7071067811865476}, Case{0.5, 1.2, 0.5612310241546865}, Case{0.64, 2, 0.8},
                   Case{0.5, 1, 0.5}, Case{0.125, 3, 0.5}}) {
        EXPECT_NEAR(easing::out(c.t, c.rate), c.expected, 1e-12) << c.t << " at rate " << c.rate;
    }
}

class EaseActionTest : public test::EngineTest {};

TEST_F(EaseActionTest, AnEaseKeepsTheDurationAndFeedsEasedProgress) {
    eng::Node* layer = runEmptyScene();
    eng::Node* n = eng::Node::create();
    layer->addChild(n);
    n->setPosition(0, 0);
    auto* ease = eng::EaseIn::create(eng::MoveBy::create(1.0, {100, 0}), 2.0f);
    EXPECT_DOUBLE_EQ(ease->getDuration(), 1.0);
    n->runAction(ease);
    // 30 frames are half of the second, and 0.5 squared is 0.25, hence 25 of the 100 units.
    stepFrames(30);
    EXPECT_NEAR(n->getPositionX(), 25.0f, 1e-3);
    stepFrames(30);
    EXPECT_EQ(n->getPositionX(), 100.0f);
    // The action is removed in the same frame that brings it to its end.
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(EaseActionTest, AnEaseOutMoveIsSeventyOnePercentThereAtHalfTime) {
    eng::Node* layer = runEmptyScene();
    eng::Node* n = eng::Node::create();
    layer->addChild(n);
    n->runAction(eng::EaseOut::create(eng::MoveBy::create(0.2, {100, 0}), 2.0f));
    // 6 frames are 0.1 of the 0.2 seconds; the square root of 0.5 is 0.7071.
    stepFrames(6);
    EXPECT_NEAR(n->getPositionX(), 70.71f, 1e-2);
    stepFrames(6);
    EXPECT_EQ(n->getPositionX(), 100.0f);
}

TEST_F(EaseActionTest, ABackOutScaleOvershootsAndSettlesOnItsEnd) {
    eng::Node* layer = runEmptyScene();
    eng::Node* n = eng::Node::create();
    layer->addChild(n);
    // Starting from 0 and scaling to 1 makes the node's scale equal to the eased progress, so the
    // curve's overshoot can be read from it directly.
    n->setScale(0);
    n->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(0.3, 1.0f)));
    float peak = 0;
    // 18 frames cover the whole 0.3 seconds. The peak has to be collected on the way, as the final
    // scale no longer shows it.
    for (int i = 0; i < 18; ++i) {
        stepFrames(1);
        peak = std::max(peak, n->getScale());
    }
    EXPECT_GT(peak, 1.05f);
    EXPECT_EQ(n->getScale(), 1.0f);
}

}  // namespace
