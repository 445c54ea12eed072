/*
 * Runs short host scripts through ScriptRunner and checks the results: touches and keys at a
 * recording sink, frames on the director, hooks on the application, callbacks, printed text and
 * log lines. The fixture puts a layer named menu with a button named play into an empty scene, and
 * play() parses a script and runs it with a fresh runner. Events, callbacks and output collect in
 * the fixture over a whole test, so several play() calls add to the same lists. The cell tests
 * bring their own grid board, since play() sets none.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "host/runner.h"
#include "support/engine_test.h"

namespace {

using ::testing::ElementsAre;

class RecordingInput : public host::InputSink {
public:
    void touchBegan(const eng::Vec2& p) override { events.push_back(describe("began", p)); }
    void touchMoved(const eng::Vec2& p) override { events.push_back(describe("moved", p)); }
    void touchEnded(const eng::Vec2& p) override { events.push_back(describe("ended", p)); }
    void keyReleased(int key) override { events.push_back("key " + std::to_string(key)); }
    std::vector<std::string> events;

private:
    static std::string describe(const char* what, const eng::Vec2& p) {
        char buf[64];
        // Rounds to whole points, so events can be compared as text: 13.33 becomes 13 and 26.67
        // becomes 27.
        std::snprintf(buf, sizeof buf, "%s %.0f,%.0f", what, p.x, p.y);
        return buf;
    }
};

class RecordingApplication : public eng::Application {
public:
    bool didFinishLaunching() override { return true; }
    void didEnterBackground() override { hooks.push_back("background"); }
    void willEnterForeground() override { hooks.push_back("foreground"); }
    std::vector<std::string> hooks;
};

class ScriptRunnerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = runEmptyScene();
        layer->setName("menu");
        button = eng::Node::create();
        button->setName("play");
        button->setContentSize({200, 100});
        button->setPosition(100, 300);  // anchor (0,0): the box spans 100..300 x 300..400
        layer->addChild(button);
        out = std::tmpfile();
    }
    void TearDown() override {
        std::fclose(out);
        EngineTest::TearDown();
    }
    bool play(const std::string& text) {
        host::RunnerOptions options;
        options.fast = true;
        options.input = &input;
        options.out = out;
        // Notes only the kind and whether a thread was asked for. The numbers of a callback are
        // dropped, so tests using this check the routing and not the values.
        options.fireCallback = [this](const host::CallbackRequest& r) {
            fired.push_back(r.kind + (r.onThread ? " thread" : ""));
            return true;
        };
        // True when the script stopped at quit, false when it ran out of lines.
        return host::ScriptRunner(options).run(host::parseScript(text));
    }
    std::string output() {
        // Flushes and goes back to the start, so the result is everything printed since SetUp, not
        // just the last script's text.
        std::fflush(out);
        std::rewind(out);
        std::string text;
        char buf[512];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) text.append(buf, n);
        return text;
    }

    eng::Layer* layer = nullptr;
    eng::Node* button = nullptr;
    RecordingInput input;
    std::vector<std::string> fired;
    std::FILE* out = nullptr;
};

TEST_F(ScriptRunnerTest, TapTouchesTheCentreOfTheWorldBox) {
    layer->setPosition(10, 20);
    play("tap menu/play\n");
    // The layer's offset, the button's position and half its size add up: 10 + 100 + 100 = 210 and
    // 20 + 300 + 50 = 370.
    EXPECT_THAT(input.events, ElementsAre("began 210,370", "ended 210,370"));
}

TEST_F(ScriptRunnerTest, NamePathFindsTheFirstSegmentAnywhereThenDirectChildren) {
    eng::Node* label = eng::Node::create();
    label->setName("label");
    label->setContentSize({20, 20});
    button->addChild(label);
    EXPECT_EQ(host::findNodeByPath(director().getRunningScene(), "play/label"), label);
    EXPECT_EQ(host::findNodeByPath(director().getRunningScene(), "menu/play/label"), label);
    EXPECT_EQ(host::findNodeByPath(director().getRunningScene(), "label"), label);
    // Only the first segment is searched for at any depth. The label is a child of play, not of
    // menu, so this path fails at its second step.
    EXPECT_EQ(host::findNodeByPath(director().getRunningScene(), "menu/label"), nullptr);
    // An empty segment matches nothing; it is not skipped.
    EXPECT_EQ(host::findNodeByPath(director().getRunningScene(), "menu//play"), nullptr);
}

TEST_F(ScriptRunnerTest, TapOnAMissingNodeIsLoggedAndTouchesNothing) {
    play("tap menu/gone\n");
    EXPECT_TRUE(input.events.empty());
    EXPECT_TRUE(eng::Log::contains("host: tap: no node menu/gone in the running scene"));
}

TEST_F(ScriptRunnerTest, ATapOffTheScreenIsRefusedWithAComplaint) {
    director().setFrameSize({1080, 2400});  // 576 x 1280 points
    // One point beyond each edge: below, left, right of 576 and above 1280.
    for (eng::Vec2 at : {eng::Vec2{100, -72}, eng::Vec2{-32, 640}, eng::Vec2{600, 640}, eng::Vec2{288, 1290}}) {
        // A tap goes to the box's centre, so half the size of 200 x 100 is taken off to put that
        // centre at the wanted point.
        button->setPosition(at.x - 100, at.y - 50);
        play("tap menu/play\n");
    }
    EXPECT_TRUE(input.events.empty());
    EXPECT_TRUE(eng::Log::containsSubstring("host: tap at (100.0, -72.0) refused: outside the frame of 576x1280 points"));
    button->setPosition(476, 1180);  // the box's far corner on the frame's
    play("tap menu/play\n");
    // The centre is (476 + 100, 1180 + 50) = (576, 1230). Its x lies exactly on the right edge,
    // which still counts as inside.
    EXPECT_THAT(input.events, ElementsAre("began 576,1230", "ended 576,1230"));
}

TEST_F(ScriptRunnerTest, DragMovesOnceAFrameAndEndsAtTheTarget) {
    play("drag 0 0 40 0 0.05\n");  // three frames at 60 per second
    // The path is split evenly over the frames: 13.33, 26.67, 40. The last move already reaches
    // the target, and the touch ends at that same point.
    EXPECT_THAT(input.events, ElementsAre("began 0,0", "moved 13,0", "moved 27,0", "moved 40,0", "ended 40,0"));
    EXPECT_EQ(director().getFrameCount(), 4u);  // one for the scene, three for the drag
}

TEST_F(ScriptRunnerTest, BackKeyAndTimeAndQuit) {
    uint64_t start = director().getFrameCount();
    EXPECT_TRUE(play("back\nwait 0.5\nframes 2\nquit\nframes 100\n"));
    EXPECT_THAT(input.events, ElementsAre("key " + std::to_string(eng::kKeyBack)));
    // Half a second is 30 frames, and 2 more make 32. The back key takes no frame, and nothing
    // after quit is run.
    EXPECT_EQ(director().getFrameCount() - start, 32u);
}

TEST_F(ScriptRunnerTest, ScriptWithoutQuitReportsSo) { EXPECT_FALSE(play("frames 1\n")); }

TEST_F(ScriptRunnerTest, ASetClockMovesOnWithGameTimeInWholeSeconds) {
    host::RunnerOptions options;
    options.fast = true;
    options.input = &input;
    options.out = out;
    options.clockFollowsFrames = true;
    host::ScriptRunner runner(options);
    const int32_t start = eng::Clock::now();
    runner.run(host::parseScript("wait 2.5\n"));
    // 2.5 seconds of frames move the clock by 2 only; the half second left over stays with the
    // runner.
    EXPECT_EQ(eng::Clock::now(), start + 2);
    // These 30 frames add the other half second and complete the third one. This works only
    // because the same runner is used again.
    runner.run(host::parseScript("frames 30\n"));
    EXPECT_EQ(eng::Clock::now(), start + 3);
    play("wait 5\n");  // without the option the set clock stays
    EXPECT_EQ(eng::Clock::now(), start + 3);
}

TEST_F(ScriptRunnerTest, BackgroundAndForegroundReachTheApplication) {
    // The application is not passed to the runner. Constructing it makes it the current instance,
    // and the hooks are reached that way.
    RecordingApplication app;
    play("background\nforeground\n");
    EXPECT_THAT(app.hooks, ElementsAre("background", "foreground"));
}

TEST_F(ScriptRunnerTest, BackgroundWithoutAnApplicationIsLogged) {
    play("background\n");
    EXPECT_TRUE(eng::Log::contains("host: no application to send to the background"));
}

TEST_F(ScriptRunnerTest, CallbacksGoToTheSender) {
    play("callback ad\ncallback-thread video 1 7\n");
    // The numbers after video are not recorded, so this shows only the kind, the order and the
    // thread flag.
    EXPECT_THAT(fired, ElementsAre("ad", "video thread"));
}

TEST_F(ScriptRunnerTest, CellDragsAndPlayWithoutABoardAreLoggedAndTouchNothing) {
    play("drag-cells 0 0 0 1\nplay 3\n");
    EXPECT_TRUE(input.events.empty());
    EXPECT_TRUE(eng::Log::contains("host: script line 1: drag-cells: no level board is running"));
    EXPECT_TRUE(eng::Log::contains("host: script line 2: play: the host has no board to play"));
}

// A board whose cell (col, row) lies at (100 col, 10 row).
class GridBoard : public host::BoardProbe {
public:
    bool present() override { return true; }
    bool inputReady() override { return true; }
    std::string ending() override { return ""; }
    eng::Node* resultPopup() override { return nullptr; }
    std::vector<movefinder::CellSwap> findSwaps() override { return {}; }
    // The two axes are scaled differently, so a mix-up of column and row shows in the coordinates.
    eng::Vec2 cellPoint(int col, int row) override { return {100.0f * col, 10.0f * row}; }
    int movesLeft() override { return 0; }
    int score() override { return 0; }
};

// Runner options that play on `board`, fast, into the fixture's input and output.
host::RunnerOptions gridOptions(GridBoard& board, RecordingInput& input, std::FILE* out) {
    host::RunnerOptions options;
    options.fast = true;
    options.input = &input;
    options.out = out;
    options.board = &board;
    return options;
}

TEST_F(ScriptRunnerTest, CellDragsTakeTheRowFirstAndPrintTheColumnFirstWithTheAxesNamed) {
    GridBoard board;
    host::ScriptRunner(gridOptions(board, input, out)).run(host::parseScript("drag-cells 2 1 3 1\n"));
    // Row 2, column 1 lies at (100, 20); read the other way round it would be (200, 10). Only the
    // first and last events are checked because the moves lie between them.
    EXPECT_EQ(input.events.front(), "began 100,20");
    EXPECT_EQ(input.events.back(), "ended 100,30");
    EXPECT_EQ(output(), "> drag-cells (col 1, row 2) -> (col 1, row 3)\n");
}

TEST_F(ScriptRunnerTest, CellTapsTakeTheColumnFirst) {
    GridBoard board;
    // Here the column comes first, the opposite of drag-cells: column 2, row 1 lies at (200, 10).
    // The tool command finds no tool bar, so it is logged and adds no touch.
    host::ScriptRunner(gridOptions(board, input, out)).run(host::parseScript("tap-cell 2 1\ntool 0\n"));
    ASSERT_EQ(input.events.size(), 2u);
    EXPECT_EQ(input.events.front(), "began 200,10");
    EXPECT_EQ(input.events.back(), "ended 200,10");
    EXPECT_EQ(output(), "> tap-cell (col 2, row 1) at (200.0, 10.0)\n");
    EXPECT_TRUE(eng::Log::contains("host: script line 2: tool: no tool bar is running"));
}

TEST_F(ScriptRunnerTest, DumpPrintsTheRunningScene) {
    play("dump\n");
    std::string text = output();
    // Frame 1 is the one the fixture's empty scene took; the dump itself steps none before
    // printing.
    EXPECT_NE(text.find("> dump at frame 1"), std::string::npos);
    EXPECT_NE(text.find(eng::dumpTree(director().getRunningScene())), std::string::npos);
}

}  // namespace
