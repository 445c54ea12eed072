/*
 * Checks a timeline that plays ranges of frames at 60 per second and calls back when a chosen
 * frame ends. The timeline is an action: it advances only while it runs on a node, and play then
 * picks the range. Most tests register callbacks through record, play a range, step the director
 * and compare the list of fired callbacks, which shows both what fired and in which order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/timeline.h"
#include "support/engine_test.h"

namespace {

using eng::Timeline;

class TimelineTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::Layer* layer = runEmptyScene();
        root_ = eng::Node::create();
        layer->addChild(root_);
        // Frames 0 to 120 are valid, so the longest range takes 120 steps.
        timeline_ = Timeline::create(120);
        root_->runAction(timeline_);
    }
    // Records "key@frame" each time a callback fires.
    void record(int frame, const std::string& key) {
        // The callback captures the fixture, which outlives the steps made in a test. A second
        // callback for the same frame and key replaces the first.
        timeline_->setFrameEndCallback(frame, key, [this, frame, key] { fired_.push_back(key + "@" + std::to_string(frame)); });
    }

    // Neither pointer owns its object: the layer keeps the root and the action manager keeps the
    // timeline. A test that ends either one must hold its own reference to look at the timeline
    // afterwards.
    eng::Node* root_ = nullptr;
    Timeline* timeline_ = nullptr;
    std::vector<std::string> fired_;
};

TEST_F(TimelineTest, FrameEndsAtItsOffsetFromTheRangeStart) {
    // Frame f ends (f - start) / 60 s after play: frame 65 of 50-65 ends after 15 frames.
    int at = -1;
    timeline_->setFrameEndCallback(65, "close", [&] { at = static_cast<int>(director().getFrameCount()); });
    auto start = static_cast<int>(director().getFrameCount());
    timeline_->play(50, 65);
    stepFrames(14);
    EXPECT_EQ(at, -1);
    EXPECT_TRUE(timeline_->isPlaying());
    stepFrames(1);
    EXPECT_EQ(at, start + 15);
    EXPECT_FALSE(timeline_->isPlaying());
    EXPECT_EQ(timeline_->getCurrentFrame(), 65);
}

TEST_F(TimelineTest, StartFrameEndsAtTheFirstStepNotInsidePlay) {
    record(39, "a");
    // Frame 39 has an offset of zero, so it is already due when play is called, but its callback
    // must wait for the first step.
    timeline_->play(39, 40);
    EXPECT_TRUE(fired_.empty());
    stepFrames(1);
    EXPECT_EQ(fired_, (std::vector<std::string>{"a@39"}));
}

TEST_F(TimelineTest, CallbacksAreKeptPerFrameAndKey) {
    record(50, "close");
    record(120, "close");
    record(50, "sound");
    // Same frame and key as the line above, so it replaces that callback: the count stays at 3 and
    // "sound@50" never fires.
    timeline_->setFrameEndCallback(50, "sound", [this] { fired_.push_back("sound2@50"); });
    EXPECT_EQ(timeline_->frameEndCallbackCount(), 3u);
    timeline_->play(0, 120);
    stepFrames(121);
    EXPECT_EQ(fired_, (std::vector<std::string>{"close@50", "sound2@50", "close@120"}));
    // Only the entry for frame 50 goes; "close" at frame 120 has the same key but stays.
    timeline_->removeFrameEndCallback(50, "close");
    EXPECT_EQ(timeline_->frameEndCallbackCount(), 2u);
}

TEST_F(TimelineTest, CallbacksOutsideTheRangeDoNotFire) {
    record(40, "before");
    record(80, "after");
    record(55, "inside");
    timeline_->play(50, 70);
    // The range needs only 20 steps. The other 80 would expose a timeline that ran on to frame 80.
    stepFrames(100);
    EXPECT_EQ(fired_, (std::vector<std::string>{"inside@55"}));
}

TEST_F(TimelineTest, ChainedRangeFromACallbackDoesNotRepeatItsStartFrame) {
    timeline_->setFrameEndCallback(50, "close", [this] {
        fired_.push_back("close@50");
        // Starting at 50 from within frame 50's own callback must not report frame 50 again, or
        // the callback would restart itself forever.
        timeline_->play(50, 120);
    });
    record(51, "next");
    record(120, "close");
    timeline_->play(0, 50);
    // Step 50 ends the first range and step 51 already ends frame 51, so no step is lost at the
    // join.
    stepFrames(51);
    EXPECT_EQ(fired_, (std::vector<std::string>{"close@50", "next@51"}));
    // Brings the total to 119 steps. Frame 120 must end on the next one, as if 0 to 120 had been
    // played in one go.
    stepFrames(68);
    EXPECT_EQ(fired_.size(), 2u);
    stepFrames(1);
    EXPECT_EQ(fired_, (std::vector<std::string>{"close@50", "next@51", "close@120"}));
    stepFrames(100);
    EXPECT_EQ(fired_.size(), 3u);
}

TEST_F(TimelineTest, ReplayingARangeFiresItsCallbackAgain) {
    record(30, "end");
    timeline_->play(0, 30);
    stepFrames(40);
    timeline_->play(0, 30);
    stepFrames(40);
    EXPECT_EQ(fired_.size(), 2u);
}

TEST_F(TimelineTest, BadRangesAreRefusedAndLogged) {
    struct Case { int start, end; };
    // A negative start, an end before the start, and an end one past the last frame.
    for (Case c : {Case{-1, 10}, Case{20, 10}, Case{0, 121}}) {
        EXPECT_FALSE(timeline_->play(c.start, c.end)) << c.start << "-" << c.end;
        EXPECT_FALSE(timeline_->isPlaying());
    }
    EXPECT_TRUE(eng::Log::contains("Timeline: range 20-10 outside 0-120 refused"));
    EXPECT_EQ(Timeline::create(-1), nullptr);
    EXPECT_EQ(Timeline::create(10, 0.0), nullptr);
}

TEST_F(TimelineTest, DiesWithItsRoot) {
    record(10, "x");
    timeline_->play(0, 20);
    // Keeps the timeline alive after the root has gone, so that its cleared target can still be
    // read.
    eng::RefPtr<Timeline> keep(timeline_);
    root_->removeFromParent();
    stepFrames(30);
    EXPECT_TRUE(fired_.empty());
    EXPECT_EQ(keep->getTarget(), nullptr);
}

TEST_F(TimelineTest, StoppingEveryActionOfTheRootStopsTheTimelineAndItsCloseCallback) {
    record(30, "close");
    eng::RefPtr<Timeline> keep(timeline_);  // the manager's reference goes with the stop
    timeline_->play(0, 30);
    stepFrames(10);
    root_->stopAllActions();
    EXPECT_EQ(timeline_->getTarget(), nullptr);
    // With no target nothing steps the timeline, so this call has no effect on the callbacks.
    timeline_->play(0, 30);
    stepFrames(60);
    EXPECT_TRUE(fired_.empty()) << "no longer stepped, however often it is played";

    root_->runAction(timeline_);
    timeline_->play(0, 30);
    stepFrames(31);
    EXPECT_EQ(fired_, (std::vector<std::string>{"close@30"}));
}

TEST_F(TimelineTest, OneLongStepReportsEveryFrameInOrder) {
    record(1, "a");
    record(2, "b");
    record(3, "c");
    timeline_->play(0, 3);
    // Steps the timeline directly, without the director, by three frames' time at once. Each frame
    // passed must be reported, not just the last.
    timeline_->step(3.0 / 60.0);
    EXPECT_EQ(fired_, (std::vector<std::string>{"a@1", "b@2", "c@3"}));
}

}  // namespace
