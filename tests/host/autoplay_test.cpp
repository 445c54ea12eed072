/*
 * Runs play and drag-cells scripts against a fake board and checks the moves, the waiting and the
 * report they leave. The runner sends its touches to FakeBoard as an input sink and asks the same
 * object, as a board probe, whether input is back, so a finished touch changes the next answer.
 * Both sides measure time by the director's frame count, including the 30 second watchdog. Printed
 * text goes to a temporary file that the tests read back, while soft locks and early stops are
 * also looked for in the engine log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "host/autoplayer.h"
#include "host/runner.h"
#include "support/engine_test.h"

namespace {

using movefinder::CellSwap;
using ::testing::HasSubstr;
using ::testing::Not;

// A board that answers like a level: a swap ends with the touch, spends a move, and input comes
// back `settleFrames` frames later (never, for the moves listed in `neverSettles`).
class FakeBoard : public host::BoardProbe, public host::InputSink {
public:
    bool present() override { return true; }
    // A negative settledAt means input never returns; the initial 0 makes the board ready from the
    // start.
    bool inputReady() override { return settledAt >= 0 && frame() >= settledAt; }
    std::string ending() override { return moves <= endAtMoves ? "win" : ""; }
    // The popup shows only once the level has ended, and stays null after the end when a test sets
    // none.
    eng::Node* resultPopup() override { return ending().empty() ? nullptr : popup.get(); }
    std::vector<CellSwap> findSwaps() override { return swaps; }
    eng::Vec2 cellPoint(int col, int row) override { return {100.0f * col, 100.0f * row}; }
    int movesLeft() override { return moves; }
    // Ten points for each move spent from 20, so 17 moves left means a score of 30.
    int score() override { return 10 * (20 - moves); }

    void touchBegan(const eng::Vec2& p) override { events.push_back(describe("began", p)); }
    // Moves are only counted, which leaves events as plain began and ended pairs.
    void touchMoved(const eng::Vec2&) override { ++movedCount; }
    void touchEnded(const eng::Vec2& p) override {
        events.push_back(describe("ended", p));
        endedFrames.push_back(frame());
        if (spendsMoves) --moves;
        ++swapsDone;
        // swapsDone has already been raised, so neverSettles counts swaps from 1: {2} locks the
        // board after the second swap.
        const bool locks = std::find(neverSettles.begin(), neverSettles.end(), swapsDone) != neverSettles.end();
        settledAt = locks ? -1 : static_cast<long>(frame()) + settleFrames;
    }
    void keyReleased(int) override {}

    // Signed, so that it compares properly with a settledAt of -1 and two frames can be
    // subtracted.
    static long frame() { return static_cast<long>(eng::Director::instance().getFrameCount()); }
    static std::string describe(const char* what, const eng::Vec2& p) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %.0f,%.0f", what, p.x, p.y);
        return buf;
    }

    eng::RefPtr<eng::Node> popup;
    // Column and row of the first cell, then of the second: with cellPoint this drags from (100,
    // 200) to (100, 300).
    std::vector<CellSwap> swaps = {{1, 2, 1, 3}};
    int moves = 20;
    // Far below any count these scripts reach, so by default the level does not end.
    int endAtMoves = -100;
    bool spendsMoves = true;
    int settleFrames = 30;
    std::vector<int> neverSettles;
    long settledAt = 0;
    int swapsDone = 0;
    int movedCount = 0;
    std::vector<std::string> events;
    std::vector<long> endedFrames;
};

class AutoPlayTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        runEmptyScene();
        out = std::tmpfile();
    }
    void TearDown() override {
        std::fclose(out);
        EngineTest::TearDown();
    }
    // Plays a script against the fake board; true when it ended with quit or a soft lock.
    bool run(const std::string& text) {
        host::RunnerOptions options;
        options.fast = true;
        options.input = &board;
        options.board = &board;
        options.out = out;
        host::ScriptRunner runner(options);
        const bool stopped = runner.run(host::parseScript(text));
        // The runner lives only for this call, so its verdict is copied out for the checks that
        // follow.
        softLocked = runner.softLocked();
        return stopped;
    }
    std::string output() {
        // A stream needs a flush or a reposition between writing and reading. The rewind also
        // makes every call return the whole text since SetUp, so a test may call this repeatedly.
        std::fflush(out);
        std::rewind(out);
        std::string text;
        char buf[512];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) text.append(buf, n);
        return text;
    }

    FakeBoard board;
    std::FILE* out = nullptr;
    bool softLocked = false;
};

constexpr long kWatchdogFrames = 1800;  // 30 s at 60 frames per second

TEST_F(AutoPlayTest, PlayDragsEachSwapFromCellToNeighbourAndWaitsForInputBetweenMoves) {
    EXPECT_FALSE(run("play 3\n"));
    EXPECT_THAT(board.events, ::testing::ElementsAre("began 100,200", "ended 100,300", "began 100,200",
                                                     "ended 100,300", "began 100,200", "ended 100,300"));
    ASSERT_EQ(board.endedFrames.size(), 3u);
    // The drag takes its frames, and no drag starts before the last one has settled.
    EXPECT_EQ(board.endedFrames[1] - board.endedFrames[0], board.settleFrames + host::framesCovering(host::kPlayDragSeconds));
    EXPECT_GE(FakeBoard::frame(), board.endedFrames[2] + board.settleFrames);  // the last move is waited for too
    // One move event for each frame of a drag, over three drags.
    EXPECT_EQ(board.movedCount, 3 * host::framesCovering(host::kPlayDragSeconds));
    EXPECT_THAT(output(), HasSubstr("  move 3: (col 1, row 2) -> (col 1, row 3), 17 moves left, score 30\n"));
    EXPECT_THAT(output(), HasSubstr("> play: 3 moves made, input back\n"));
    EXPECT_FALSE(softLocked);
}

TEST_F(AutoPlayTest, WatchdogReportsASoftLockAfterThirtySecondsAndStopsTheScript) {
    board.neverSettles = {2};
    EXPECT_TRUE(run("play 5\necho after\n"));
    EXPECT_TRUE(softLocked);
    EXPECT_EQ(board.swapsDone, 2);
    // The wait is counted from the end of the second touch, and no frame is stepped after giving
    // up, so the current frame still marks that moment.
    EXPECT_EQ(FakeBoard::frame() - board.endedFrames[1], kWatchdogFrames);
    EXPECT_THAT(output(), HasSubstr("soft lock: input did not come back within 30 s after move 2\n"));
    EXPECT_THAT(output(), Not(HasSubstr("after\n")));
    EXPECT_TRUE(eng::Log::contains("host: soft lock: input did not come back within 30 s after move 2"));
}

TEST_F(AutoPlayTest, InputBackJustBeforeTheWatchdogIsNoSoftLock) {
    // Input returns on the very frame the watchdog runs out, so the board must be asked on that
    // frame before a lock is declared.
    board.settleFrames = kWatchdogFrames;
    run("play 2\n");
    EXPECT_FALSE(softLocked);
    EXPECT_EQ(board.swapsDone, 2);
}

TEST_F(AutoPlayTest, ABoardThatNeverTakesInputIsASoftLockBeforeTheFirstMove) {
    board.settledAt = -1;
    run("play 1\n");
    EXPECT_TRUE(softLocked);
    EXPECT_EQ(board.swapsDone, 0);
    EXPECT_THAT(output(), HasSubstr("soft lock: input did not come back within 30 s before the first move\n"));
}

TEST_F(AutoPlayTest, TheLevelsEndStopsPlayEarlyAndPrintsTheResultPopup) {
    // Starting from 20 moves, the second swap reaches 18 and ends the level, so eight of the ten
    // requested moves are not made.
    board.endAtMoves = 18;
    board.popup = eng::Node::create();
    board.popup->setName("result");
    run("play 10\n");
    EXPECT_EQ(board.swapsDone, 2);
    EXPECT_FALSE(softLocked);
    // The fake runs no bonus phase: its moves stay at 18 and its score at 20, hence a gain of +0
    // in the bonus line.
    EXPECT_THAT(output(), HasSubstr("> play: the level ended in a win after 2 moves: 18 moves left, score 20\n"
                                    "> bonus: 18 moves left became 0 specials, then the specials fired: +0, final "
                                    "score 20, 0 stars, 18 moves left\n"
                                    "> result popup:\n" + eng::dumpTree(board.popup.get())));
}

TEST_F(AutoPlayTest, AnEndWithoutAPopupIsLoggedAfterTheWatchdogsTime) {
    board.endAtMoves = 19;
    run("play 10\n");
    // The first swap reaches 19 and ends the level as its touch ends, so the wait for the popup
    // starts at that frame.
    EXPECT_EQ(FakeBoard::frame() - board.endedFrames[0], kWatchdogFrames);
    EXPECT_TRUE(eng::Log::contains("host: script line 1: play: no result popup within 30 s of the level's end"));
}

TEST_F(AutoPlayTest, ABoardWithoutASwapIsLoggedNotLocked) {
    board.swaps.clear();
    run("play 4\n");
    EXPECT_EQ(board.swapsDone, 0);
    EXPECT_FALSE(softLocked);
    EXPECT_TRUE(eng::Log::contains("host: script line 1: play: no swap makes a match after move 0"));
}

TEST_F(AutoPlayTest, TheSeedPicksAmongTheValidSwapsAndReplays) {
    board.swaps = {{0, 0, 1, 0}, {2, 2, 2, 3}, {4, 1, 3, 1}};
    board.settleFrames = 1;
    // Twelve moves with seed 5.
    run("play 12 5\n");
    std::vector<std::string> first = board.events;
    for (const std::string& e : first)
        EXPECT_THAT(e, ::testing::AnyOf("began 0,0", "ended 100,0", "began 200,200", "ended 200,300", "began 400,100",
                                        "ended 300,100"));
    board.events.clear();
    // This run takes the board from 8 moves to -4, still above endAtMoves. A fresh runner with the
    // same seed must repeat the same choices.
    run("play 12 5\n");
    EXPECT_EQ(board.events, first);
    // A single swap repeated twelve times gives exactly two distinct strings, so more than two
    // shows that the seed chose among the swaps.
    EXPECT_GT(std::set<std::string>(first.begin(), first.end()).size(), 2u);
}

TEST_F(AutoPlayTest, SwapsThatSpendNoMoveAreCounted) {
    board.spendsMoves = false;
    // The player is used without a script runner, so the test hands it the function that steps one
    // frame while it waits.
    host::AutoPlayer player(board, board, [] { eng::Director::instance().step(1); });
    EXPECT_EQ(player.playMove(), host::PlayOutcome::InputBack);
    EXPECT_EQ(player.playMove(), host::PlayOutcome::InputBack);
    EXPECT_EQ(player.unspentSwaps(), 2);
    // Each wait lasts the board's default 30 settling frames, which is half a second at 60 frames
    // per second.
    EXPECT_DOUBLE_EQ(player.longestWaitSeconds(), 30 * eng::kFrameSeconds);
}

TEST_F(AutoPlayTest, CellDragGoesFromTheFirstCellToTheSecondRowFirst) {
    // The script gives row before column: row 2, column 1 to row 3, column 1, so x stays at 100
    // and y goes from 200 to 300.
    run("drag-cells 2 1 3 1\n");
    EXPECT_THAT(board.events, ::testing::ElementsAre("began 100,200", "ended 100,300"));
}

}  // namespace
