/*
 * Checks the helpers of MyUtils in three groups: parsing of level strings, press feedback on
 * buttons, and the actions that show and hide popups. The parsing tests are tables of input and
 * expected output, with sentinel values around the output arrays to catch writes past the end. The
 * feedback and popup tests run on an empty scene and step whole frames at 60 a second, so scale,
 * tint and opacity can be compared at the joints of the animations. Popup scales are relative to a
 * factor taken from the window width, so these tests set the width first.
 */
#include "app/MyUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/AudioUtils.h"
#include "engine/actions.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/widget.h"
#include "support/engine_test.h"

namespace {

using Strings = std::vector<std::string>;
using eng::TouchEventType;

class MyUtilsTest : public test::EngineTest {
protected:
    // A window of `width` points at the design height of 1280.
    void setWindowWidth(float width) {
        // The frame is as tall as the design, so one pixel is one point and the window is exactly
        // the given width; the scale factor test confirms it through getWinSize.
        director().setDesignResolutionFixedHeight({720, 1280});
        director().setFrameSize({width, 1280});
    }
};

// One row of the split table: the input, the separator, which may be longer than one character,
// and the pieces in order.
struct SplitCase {
    const char* text;
    const char* separator;
    Strings pieces;
};

// Empty pieces at the start and in the middle are kept, but a separator at the very end adds none,
// so "a,b," gives two pieces and "," gives a single empty one. An empty text or an empty separator
// gives no pieces. Matches are taken from the left: "a---b" split at "--" leaves "-b".
TEST_F(MyUtilsTest, SplitTable) {
    const SplitCase cases[] = {
        {"", ",", {}},
        {"a,b", "", {}},
        {"a", ",", {"a"}},
        {"a,b", ",", {"a", "b"}},
        {"a,b,", ",", {"a", "b"}},
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {",", ",", {""}},
        {"a::b", ":", {"a", "", "b"}},
        {"a--b--", "--", {"a", "b"}},
        {"a---b", "--", {"a", "-b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(MyUtils::split(c.text, c.separator), c.pieces) << '"' << c.text << '"';
}

// Leading blanks and one sign are accepted, then digits up to the first other character; no digits
// give 0. A blank after the sign ends the number, so "- 4" is 0. Values outside the range of int
// stop at its limits.
TEST_F(MyUtilsTest, NumbersReadLikeTheCDecimalConversion) {
    // The smallest int is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // an int.
    const std::pair<const char*, int> cases[] = {
        {"42", 42},        {"  7", 7},     {"-3", -3},        {"+5", 5},      {"12ab", 12},
        {"ab", 0},         {"", 0},        {"- 4", 0},        {" \t-0", 0},   {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1}, {"2147483647", 2147483647},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(MyUtils::toNumber(text), value) << '"' << text << '"';
}

struct ConditionCase {
    const char* text;
    // May be larger than the number of targets below: it counts the items in the text, whatever
    // room the caller has.
    int itemCount;                       // getTargetNum
    std::vector<CollectTarget> targets;  // what getTarget writes into room for 4
};

// Used inside EXPECT_TRUE, so the operator is looked up from this namespace and not from within
// the gtest templates.
bool operator==(const CollectTarget& a, const CollectTarget& b) { return a.type == b.type && a.count == b.count; }

// Items are separated by commas, type and count by a colon. An empty item between two commas still
// counts and reads as {0, 0}, while a trailing comma adds nothing. A missing or unreadable half
// becomes 0, and a third field is ignored, so "11:30:9" is {11, 30}.
TEST_F(MyUtilsTest, ConditionTable) {
    const ConditionCase cases[] = {
        {"", 0, {}},
        {"11:30,31:12", 2, {{11, 30}, {31, 12}}},
        {"11:30,31:12,", 2, {{11, 30}, {31, 12}}},
        {"11:30,,31:12", 3, {{11, 30}, {0, 0}, {31, 12}}},
        {"11", 1, {{11, 0}}},
        {"11:", 1, {{11, 0}}},
        {":5", 1, {{0, 5}}},
        {" 12 : 7 ", 1, {{12, 7}}},
        {"-1:+4", 1, {{-1, 4}}},
        {"x:y", 1, {{0, 0}}},
        {"11:30:9", 1, {{11, 30}}},
        {"11:1,12:2,13:3,14:4,15:5", 5, {{11, 1}, {12, 2}, {13, 3}, {14, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MyUtils::getTargetNum(c.text), c.itemCount);
        // Five slots are set to -7 but a capacity of 4 is passed, so the fifth reveals a write
        // past the end.
        CollectTarget room[5] = {{-7, -7}, {-7, -7}, {-7, -7}, {-7, -7}, {-7, -7}};
        int written = MyUtils::getTarget(c.text, room, 4);
        ASSERT_EQ(written, static_cast<int>(c.targets.size()));
        for (std::size_t i = 0; i < c.targets.size(); ++i) EXPECT_TRUE(room[i] == c.targets[i]) << i;
        // Slots beyond the written ones must keep their old value; for the row with five items
        // this checks the fifth slot.
        for (std::size_t i = c.targets.size(); i < 5; ++i) EXPECT_TRUE(room[i] == (CollectTarget{-7, -7})) << i;
    }
}

TEST_F(MyUtilsTest, NullConditionAndNoRoomAreSafe) {
    EXPECT_EQ(MyUtils::getTargetNum(nullptr), 0);
    // Left uninitialised, since none of these calls may write to it and the test does not read it.
    CollectTarget room[1];
    EXPECT_EQ(MyUtils::getTarget(nullptr, room, 1), 0);
    EXPECT_EQ(MyUtils::getTarget("11:3", room, 0), 0);
    EXPECT_EQ(MyUtils::getTarget("11:3", nullptr, 4), 0);
    // A capacity of zero or a null array is answered with 0 and a log line, not with a write.
    EXPECT_TRUE(eng::Log::contains("MyUtils::getTarget: no room for the targets"));
}

TEST_F(MyUtilsTest, ShowFillsAtMostTenAndLeavesTheRest) {
    int weights[12];
    std::fill(std::begin(weights), std::end(weights), -1);
    EXPECT_EQ(MyUtils::getShow("10:10:10:10:10:0", weights), 6);
    // Index 6 is still -1, so the six values are not followed by any padding.
    EXPECT_EQ((std::vector<int>(weights, weights + 7)), (std::vector<int>{10, 10, 10, 10, 10, 0, -1}));
    // Twelve values are offered and ten taken: index 9 holds the tenth and index 10 is untouched.
    EXPECT_EQ(MyUtils::getShow("1:2:3:4:5:6:7:8:9:10:11:12", weights), 10);
    EXPECT_EQ(weights[9], 10);
    EXPECT_EQ(weights[10], -1);
    EXPECT_EQ(MyUtils::getShow("5::x:", weights), 3);
    // The empty and the unreadable piece both become 0, and the trailing colon adds nothing. The 4
    // at index 3 is left over from the call before, so callers have to use the returned count.
    EXPECT_EQ((std::vector<int>(weights, weights + 4)), (std::vector<int>{5, 0, 0, 4}));
}

// The fourth value in the text is dropped and the fourth slot stays -1. A caller therefore needs
// room for three, and a null array is refused with a log line.
TEST_F(MyUtilsTest, StarReadsThreeThresholds) {
    int stars[4] = {-1, -1, -1, -1};
    EXPECT_EQ(MyUtils::getStar("1000:3000:5000:7000", stars), 3);
    EXPECT_EQ((std::vector<int>(stars, stars + 4)), (std::vector<int>{1000, 3000, 5000, -1}));
    EXPECT_EQ(MyUtils::getStar("", stars), 0);
    EXPECT_EQ(MyUtils::getStar(nullptr, stars), 0);
    EXPECT_EQ(MyUtils::getStar("1:2", nullptr), 0);
    EXPECT_TRUE(eng::Log::contains("MyUtils::getStar: no room for the values"));
}

// Adds a plain widget to the running scene, so the scale actions started by the callbacks advance
// with the frames.
class PressFeedbackTest : public MyUtilsTest {
protected:
    void SetUp() override {
        MyUtilsTest::SetUp();
        eng::Layer* layer = runEmptyScene();
        button = eng::Widget::create();
        layer->addChild(button);
    }
    eng::Widget* button = nullptr;
};

TEST_F(PressFeedbackTest, PressScalesDownTwiceAndTints) {
    // A value other than 1 is planted in this global to show that a press sets it back to 1.
    sc_btn = 0.5f;
    MyUtils::TouchCallBack(button, TouchEventType::Began);
    EXPECT_FLOAT_EQ(sc_btn, 1.0f);
    EXPECT_EQ(button->getColor(), (eng::Color3B{250, 250, 255}));
    // Three moves of 0.1 s each: down to 0.95, up to 0.97, and down to 0.95 again, where the
    // button rests while held.
    stepFrames(6);
    EXPECT_FLOAT_EQ(button->getScale(), 0.95f);
    stepFrames(6);
    EXPECT_FLOAT_EQ(button->getScale(), 0.97f);
    stepFrames(6);
    EXPECT_FLOAT_EQ(button->getScale(), 0.95f);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
}

TEST_F(PressFeedbackTest, ReleaseClicksAndRestoresAtOnce) {
    MyUtils::TouchCallBack(button, TouchEventType::Began);
    // Half way through the first move, so the release has a running action to stop. If it were
    // left running, it would go on shrinking the button after the scale is restored.
    stepFrames(3);
    MyUtils::TouchCallBack(button, TouchEventType::Ended);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(button->getColor(), (eng::Color3B{255, 255, 255}));
    auto plays = eng::AudioEngine::calls(eng::AudioEngine::Op::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].path, "music/click.mp3");
}

TEST_F(PressFeedbackTest, CancelRestoresThenBouncesOnceWithoutClick) {
    MyUtils::TouchCallBack(button, TouchEventType::Began);
    stepFrames(3);
    MyUtils::TouchCallBack(button, TouchEventType::Cancelled);
    // The scale jumps back to 1 first, so the bounce that follows starts from full size and not
    // from where the press was interrupted.
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(button->getColor(), (eng::Color3B{255, 255, 255}));
    // The bounce is 0.1 s down to 0.95 and 0.1 s back, and it leaves no action behind.
    stepFrames(6);
    EXPECT_FLOAT_EQ(button->getScale(), 0.95f);
    stepFrames(6);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(eng::AudioEngine::calls(eng::AudioEngine::Op::Play).empty());
}

TEST_F(PressFeedbackTest, MoveAndNullButtonDoNothing) {
    MyUtils::TouchCallBack(button, TouchEventType::Moved);
    MyUtils::TouchCallBack2(button, TouchEventType::Moved);
    MyUtils::TouchCallBack(nullptr, TouchEventType::Began);
    MyUtils::TouchCallBack2(nullptr, TouchEventType::Ended);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(button->getColor(), (eng::Color3B{255, 255, 255}));
    EXPECT_TRUE(eng::AudioEngine::calls().empty());
}

// The second callback works on tint and opacity alone. Cancel and release both restore them, but
// only the release makes a sound.
TEST_F(PressFeedbackTest, LightFeedbackKeepsTheSize) {
    MyUtils::TouchCallBack2(button, TouchEventType::Began);
    EXPECT_EQ(button->getOpacity(), 230);
    EXPECT_EQ(button->getColor(), (eng::Color3B{240, 245, 255}));
    MyUtils::TouchCallBack2(button, TouchEventType::Cancelled);
    EXPECT_EQ(button->getOpacity(), 255);
    EXPECT_EQ(button->getColor(), (eng::Color3B{255, 255, 255}));
    EXPECT_TRUE(eng::AudioEngine::calls().empty());
    MyUtils::TouchCallBack2(button, TouchEventType::Began);
    MyUtils::TouchCallBack2(button, TouchEventType::Ended);
    EXPECT_EQ(button->getOpacity(), 255);
    EXPECT_EQ(button->getColor(), (eng::Color3B{255, 255, 255}));
    EXPECT_EQ(eng::AudioEngine::calls(eng::AudioEngine::Op::Play).size(), 1u);
    // Checked after both a cancelled and a completed press, as neither may touch the scale.
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
}

// Passes the function itself as the listener, which ties its signature to what the widget expects,
// and goes through real touch delivery instead of a direct call.
TEST_F(PressFeedbackTest, WorksAsAWidgetCallbackOnARealTap) {
    button->setContentSize({100, 100});
    button->setPosition(360, 640);
    button->setTouchEnabled(true);
    button->addTouchEventListener(MyUtils::TouchCallBack);
    touchBegin(360, 640);
    EXPECT_EQ(button->getColor(), (eng::Color3B{250, 250, 255}));
    touchEnd(360, 640);
    EXPECT_EQ(button->getColor(), (eng::Color3B{255, 255, 255}));
    EXPECT_EQ(eng::AudioEngine::calls(eng::AudioEngine::Op::Play).size(), 1u);
}

TEST_F(MyUtilsTest, ScaleFactorFollowsTheWindowWidth) {
    // The factor is width / 720 with an upper limit of 1: 640 gives about 0.889 and 360 gives 0.5,
    // while 1080 would give 1.5 and is held at 1.
    const std::pair<float, float> cases[] = {{1080, 1.0f}, {720, 1.0f}, {640, 640.0f / 720.0f}, {360, 0.5f}};
    for (const auto& [width, k] : cases) {
        setWindowWidth(width);
        EXPECT_FLOAT_EQ(director().getWinSize().width, width);
        EXPECT_FLOAT_EQ(MyUtils::scaleFactor(), k) << width;
    }
}

// Runs each popup test once per window width. Expected scales are multiples of k, so the same
// checks serve wide and narrow windows.
class PopupActionTest : public MyUtilsTest, public ::testing::WithParamInterface<float> {
protected:
    void SetUp() override {
        MyUtilsTest::SetUp();
        setWindowWidth(GetParam());
        parent = runEmptyScene();
        popup = eng::Node::create();
        parent->addChild(popup);
        // Read after the width is set, because the factor follows the current window.
        k = MyUtils::scaleFactor();
    }
    eng::Layer* parent = nullptr;
    eng::Node* popup = nullptr;
    float k = 1.0f;
};

TEST_P(PopupActionTest, PopLayerGrowsFadesInAndSettlesOnK) {
    // Prepares the node and starts the action itself, unlike hideLayer and showAction, which
    // return an action to run. The node is transparent and at 0.5 before the first frame; that
    // start is not multiplied by k.
    MyUtils::popLayer(popup);
    EXPECT_EQ(popup->getOpacity(), 0);
    EXPECT_FLOAT_EQ(popup->getScale(), 0.5f);
    stepFrames(1);
    EXPECT_LT(popup->getScale(), 0.6f) << "eased in: slow at first";
    stepFrames(14);  // 0.25 s, the whole entrance
    EXPECT_FLOAT_EQ(popup->getScale(), k);
    EXPECT_EQ(popup->getOpacity(), 255);
    EXPECT_EQ(popup->getNumberOfRunningActions(), 0u);
}

TEST_P(PopupActionTest, HideLayerShrinksFadesWaitsAndRemoves) {
    bool done = false;
    popup->runAction(MyUtils::hideLayer(0.5f, [&] {
        done = true;
        EXPECT_EQ(popup->getParent(), parent) << "the completion runs before the removal";
    }));
    // Six frames swell the popup to 1.1 k, and six more shrink it to 0.7 k while it fades out. The
    // requested wait of 0.5 s starts after that.
    stepFrames(6);
    EXPECT_FLOAT_EQ(popup->getScale(), 1.1f * k);
    stepFrames(6);
    EXPECT_FLOAT_EQ(popup->getScale(), 0.7f * k);
    EXPECT_EQ(popup->getOpacity(), 0);
    // Frame 41 of 42: 12 frames of movement and 30 of waiting, so neither completion nor removal
    // may have happened yet.
    stepFrames(29);
    EXPECT_FALSE(done);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    stepFrames(1);  // 0.2 s + 0.5 s
    EXPECT_TRUE(done);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_P(PopupActionTest, NothingAfterTheHideLayerRuns) {
    int calls = 0;
    popup->runAction(eng::Sequence::create(MyUtils::hideLayer(0.0f), eng::CallFunc::create([&] { ++calls; })));
    // Without a wait the hide lasts 12 frames, so 30 leave ample time for the counter to run if it
    // were ever reached.
    stepFrames(30);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(calls, 0) << "the removal ends the sequence; pass the completion to hideLayer";
}

TEST_P(PopupActionTest, ShowActionSquashesHoldsAndVanishesInPlace) {
    popup->runAction(MyUtils::showAction());
    // Stretched wide, then tall, then settled at k, in steps of 0.2 s. Both axes are checked
    // because they move in opposite directions.
    stepFrames(12);
    EXPECT_FLOAT_EQ(popup->getScaleX(), 1.25f * k);
    EXPECT_FLOAT_EQ(popup->getScaleY(), 0.95f * k);
    stepFrames(12);
    EXPECT_FLOAT_EQ(popup->getScaleX(), 0.95f * k);
    EXPECT_FLOAT_EQ(popup->getScaleY(), 1.2f * k);
    stepFrames(12);
    EXPECT_FLOAT_EQ(popup->getScale(), k);
    // 18 frames for k = 1 and 16 for k = 640 / 720. Rounding matters, as a product slightly below
    // 16 would be cut to 15 by a plain cast.
    const int holdFrames = static_cast<int>(std::lround(0.3 * k * 60));  // the hold shrinks with k
    stepFrames(holdFrames);
    EXPECT_FLOAT_EQ(popup->getScale(), k);
    stepFrames(12);
    EXPECT_FLOAT_EQ(popup->getScale(), 1.1f * k);
    EXPECT_EQ(popup->getOpacity(), 255);
    stepFrames(12);
    EXPECT_FLOAT_EQ(popup->getScale(), 0.5f * k);
    EXPECT_EQ(popup->getOpacity(), 0);
    // Unlike hideLayer, this action leaves the node in its parent, invisible and at half size;
    // whoever runs it has to remove it.
    EXPECT_EQ(popup->getParent(), parent);
    EXPECT_EQ(popup->getNumberOfRunningActions(), 0u);
}

// 1080 covers the limit, where k is 1, and 640 the scaled case, where k is about 0.889.
INSTANTIATE_TEST_SUITE_P(Widths, PopupActionTest, ::testing::Values(1080.0f, 640.0f));

}  // namespace
