// Plays the pack's levels with the host's player, one level scene after another, several seeds
// each, and checks that every move hands input back (or ends the level) on a board with a move,
// and nothing crashes. Play i is pack level i mod n (n pack levels) with seed s + i / n, so each
// round crosses every level once, after the wins and losses of the plays before it. The plays are
// split into slices, each a test of its own, so that a test runner runs them side by side.
// The environment sets a longer run, made by hand, which the first slice plays alone:
//   TILECORE_SOAK_LEVELS  how many plays; without it each slice plays one round
//   TILECORE_SOAK_FIRST   the index of the first play (to resume after an abort); default 0
//   TILECORE_SOAK_SEED    the seed s of the first round; default 1
// e.g. TILECORE_SOAK_LEVELS=2000 TILECORE_SOAK_FIRST=4000 build/dev/tilecore-tests --gtest_filter='*PackLevels*'
// Every play prints one line: its index, level, seed and how it ended.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/LoadingScene.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "board/BaseBox.h"
#include "board/board_test.h"
#include "board/GameKernel.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "host/autoplayer.h"
#include "host/runner.h"
#include "hub/LevelScene.h"
#include "jni/stand_ins.h"
#include "level_play.h"

namespace {

constexpr int kSlices = 8;              // the CI's soak: eight rounds of the pack, one a slice
constexpr int kMoveCap = 60;            // a level that is neither won nor lost by then is left
// A won level's bonus fires the board's specials a few at a time; on a board full of them (the
// big obstacles' level) it runs longer than the host's usual wait for a move.
constexpr double kWatchdogSeconds = 60.0;
constexpr long kMostPlays = 10000000;

// A count from the environment, or `fallback` (with a log line when the text is not a count).
long countFromEnvironment(const char* variable, long fallback) {
    const char* text = std::getenv(variable);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (*end != '\0' || n < 0 || n > kMostPlays) {
        eng::log("soak: %s=%s is not a count; using %ld", variable, text, fallback);
        return fallback;
    }
    return n;
}


struct LevelPlay {
    host::PlayOutcome outcome = host::PlayOutcome::NoBoard;
    int moves = 0;
    int unspent = 0;
    std::string ending;
    std::string state;  // the board's flags and the log's tail, when input did not come back
    // A win, from the winning move to its result.
    int movesAtWin = 0;
    int scoreAtWin = 0;
    int comets = 0;
    int finalScore = 0;
    std::string movesShown;  // the moves label under the result
    bool result = false;     // the level-complete popup (or the rating prompt before it) came
};

constexpr double kBonusSeconds = 60.0;  // long enough for any bonus to fire its last special
constexpr int kPointsPerComet = 1000;

class SoakTest : public test::StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        DataManager::getInstance()->init();
        // The loading scene fills the skeleton cache; the board's pieces use these.
        for (const char* name : {"color", "pizza", "yunzhongzi", "kala", "boliqiu", "banbanji", "paopaodiban",
                                 "fengmiguanzi", "girl"}) {
            const std::string folder = std::string("ani/") + name + "/skeleton";
            SpinAnimation::getInstance()->addSkeletonData(name, folder + ".atlas", folder + ".json");
        }
        // The player never watches a video: an offer button would take its drags.
        test::setHostAnswer("hasVideo", false);
        boardtest::markTutorialsDone();  // their own tests play them
        test::drainHostCalls();
    }
    void TearDown() override {
        while (LoadingScene::preloadThreadsRunning() > 0) std::this_thread::yield();
        StandInTest::TearDown();
    }

    // One level from a fresh level scene until it ends, its input fails to come back, or the cap.
    // The level scene seeds the game's generator from the wall clock, so the seed sets the clock.
    LevelPlay playLevel(int level, unsigned seed) {
        eng::Clock::setManual(test::kTestEpoch + seed);
        eng::Log::clear();
        LevelScene::curLevel = level;
        GameScene::g_sceneType = 0;
        runScene(GameScene::createScene());
        host::AutoPlayOptions options;
        options.seed = seed;
        options.watchdogSeconds = kWatchdogSeconds;
        host::AutoPlayer player(probe, input, [this] { stepFrames(1); }, options);
        LevelPlay play;
        play.outcome = player.waitForInput();
        while (play.outcome == host::PlayOutcome::InputBack && player.movesMade() < kMoveCap)
            play.outcome = player.playMove();
        play.moves = player.movesMade();
        play.unspent = player.unspentSwaps();
        play.ending = probe.ending();
        if (play.outcome == host::PlayOutcome::SoftLock || play.outcome == host::PlayOutcome::NoSwap)
            play.state = levels::lockReport();
        if (play.outcome == host::PlayOutcome::LevelEnded && play.ending == "win") {
            play.movesAtWin = probe.movesLeft();
            play.scoreAtWin = probe.score();
            const int frames = host::framesCovering(kBonusSeconds);
            for (int f = 0; f < frames && !probe.resultPopup(); ++f) stepFrames(1);
            eng::Node* popup = probe.resultPopup();
            play.result = popup && probe.ending() == "win";
            play.comets = probe.bonusComets();
            play.finalScore = probe.score();
            play.movesShown = probe.movesShown();
        }
        test::drainHostCalls();
        return play;
    }

    host::GameBoardProbe probe;
    host::InputSink input;
};

class PackSoakTest : public SoakTest, public ::testing::WithParamInterface<int> {};

TEST_P(PackSoakTest, PackLevelsPlayToTheirEndWithoutASoftLock) {
    const std::vector<int> levels = boardtest::packLevels();
    ASSERT_FALSE(levels.empty());
    const long packLevels = static_cast<long>(levels.size());
    // A run by hand plays in one slice, so that each play comes after all those before it.
    const bool byHand = std::getenv("TILECORE_SOAK_LEVELS") != nullptr;
    if (byHand && GetParam() > 0) GTEST_SKIP() << "the first slice plays the whole run";
    const long slices = byHand ? 1 : kSlices;
    const long plays = countFromEnvironment("TILECORE_SOAK_LEVELS", kSlices * packLevels);
    const long first = countFromEnvironment("TILECORE_SOAK_FIRST", 0);
    const long firstSeed = countFromEnvironment("TILECORE_SOAK_SEED", 1);
    const long slice = GetParam();
    const long from = first + plays * slice / slices;
    const long to = first + plays * (slice + 1) / slices;
    int ended = 0;
    int moves = 0;
    int withoutSwap = 0;
    int softLocks = 0;
    int unspent = 0;
    std::string winners;
    for (long i = from; i < to; ++i) {
        const int level = levels[static_cast<std::size_t>(i % packLevels)];
        const unsigned seed = static_cast<unsigned>(firstSeed + i / packLevels);
        const LevelPlay play = playLevel(level, seed);
        std::printf("soak play %ld: level %d, seed %u: %s, %s, %d moves\n", i, level, seed, host::describe(play.outcome),
                    play.ending.empty() ? "no ending" : play.ending.c_str(), play.moves);
        std::fflush(stdout);
        const std::string where =
            "play " + std::to_string(i) + ", level " + std::to_string(level) + ", seed " + std::to_string(seed);
        ASSERT_NE(play.outcome, host::PlayOutcome::NoBoard) << where;
        EXPECT_NE(play.outcome, host::PlayOutcome::SoftLock)
            << where << ": input did not come back within 60 s after move " << play.moves << "\n" << play.state;
        EXPECT_EQ(play.unspent, 0) << where << ": matching swaps that spent no move";
        EXPECT_NE(play.outcome, host::PlayOutcome::NoSwap)
            << where << ": input came back on a board without a move after move " << play.moves << "\n" << play.state;
        if (play.outcome == host::PlayOutcome::LevelEnded) ++ended;
        if (play.ending == "win") {
            EXPECT_TRUE(play.result) << where << ": the bonus never reached the result";
            EXPECT_EQ(play.movesShown, "0") << where << ": the moves label after the bonus";
            EXPECT_LE(play.comets, play.movesAtWin) << where;
            EXPECT_GE(play.finalScore, play.scoreAtWin + kPointsPerComet * play.comets)
                << where << ": the bonus's score, " << play.comets << " comets from " << play.scoreAtWin;
        }
        if (play.ending == "win") winners += " " + std::to_string(level);
        if (play.outcome == host::PlayOutcome::NoSwap) ++withoutSwap;
        if (play.outcome == host::PlayOutcome::SoftLock) ++softLocks;
        unspent += play.unspent > 0;
        moves += play.moves;
    }
    const long made = to - from;
    std::printf("soak: plays %ld..%ld, %d moves; %d ended in a win or a loss, %d boards left without a move, %d soft locks, "
                "%d with swaps that spent nothing, %ld at the move cap\n",
                from, to - 1, moves, ended, withoutSwap, softLocks, unspent, made - ended - withoutSwap - softLocks);
    std::printf("soak: won plays of levels%s\n", winners.c_str());
}

INSTANTIATE_TEST_SUITE_P(Slices, PackSoakTest, ::testing::Range(0, kSlices));

// Levels whose targets are obstacle targets: gift boxes, carrots and milk, honey, big obstacles,
// and the obstacles of every kind; and the sugar boxes with a jelly.
TEST_F(SoakTest, ObstacleTargetLevelsCanBeWon) {
    constexpr unsigned kSeeds = 3;
    for (int level : {32, 33, 35, 34, 13, 9}) {
        bool won = false;
        for (unsigned seed = 1; seed <= kSeeds && !won; ++seed) won = playLevel(level, seed).ending == "win";
        EXPECT_TRUE(won) << "level " << level << " is won with none of " << kSeeds << " seeds";
    }
}

// The generated levels are playable: the greedy player wins a spread of them along the track (the
// random mover loses many of the later ones, which are made to be hard).
TEST_F(SoakTest, TheGeneratedLevelsAreWonAlongTheTrack) {
    constexpr unsigned kSeeds = 3;
    const int sample[] = {60, 333, 777, 1234, 1890};
    int wins = 0;
    for (int level : sample) {
        bool won = false;
        for (unsigned seed = 1; seed <= kSeeds && !won; ++seed) {
            levels::PlayOptions options;
            options.player = levels::Player::Greedy;
            options.seed = seed;
            const levels::PlayResult play = levels::playLevel(level, options, input, [this] { stepFrames(1); });
            test::drainHostCalls();
            EXPECT_TRUE(play.won || play.lost) << "level " << level << ", seed " << seed << "\n" << play.state;
            won = play.won;
        }
        wins += won;
    }
    EXPECT_GE(wins, 4) << "of " << std::size(sample);
}

}  // namespace
