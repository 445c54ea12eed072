// Plays a sample of the arena's levels with the host's player through the real turn loop, from a
// fresh level scene in arena mode, and checks that each ends without a soft lock and that the
// player wins most of them, each win showing the arena win popup. The arena is the track's hard
// part, so the player is the greedy one (the random mover loses most of its later levels).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/GameScene.h"
#include "arena/Carnival.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "host/autoplayer.h"
#include "host/runner.h"
#include "level_play.h"
#include "soak/level_player_test.h"

namespace {

constexpr int kMoveCap = 60;
constexpr double kWatchdogSeconds = 60.0;
constexpr double kBonusSeconds = 60.0;
constexpr unsigned kSeeds = 3;

class ArenaSoakTest : public test::LevelPlayerTest {
protected:
    // The ending ("win", "loss" or "" at the cap), or "soft lock".
    std::string playArenaLevel(int level, unsigned seed) {
        eng::Clock::setManual(test::kTestEpoch + seed);
        eng::Log::clear();
        Carnival::g_curLevel = level;
        GameScene::g_sceneType = 1;
        runScene(GameScene::createScene());
        host::AutoPlayOptions options;
        options.seed = seed;
        options.watchdogSeconds = kWatchdogSeconds;
        host::AutoPlayer player(probe, input, [this] { stepFrames(1); }, options);
        host::PlayOutcome outcome = player.waitForInput();
        while (outcome == host::PlayOutcome::InputBack && player.movesMade() < kMoveCap) outcome = player.playMove();
        test::drainHostCalls();
        if (outcome == host::PlayOutcome::SoftLock || outcome == host::PlayOutcome::NoSwap) return "soft lock";
        if (outcome != host::PlayOutcome::LevelEnded) return "";
        const int frames = host::framesCovering(kBonusSeconds);
        for (int f = 0; f < frames && !probe.resultPopup(); ++f) stepFrames(1);
        eng::Node* popup = probe.resultPopup();
        if (probe.ending() == "win") return popup && std::string(popup->kindName()) == "CarnivalWinLayer" ? "win" : "no popup";
        return probe.ending();
    }

    levels::GreedyBoardProbe probe;
    host::InputSink input;
};

TEST_F(ArenaSoakTest, ASampleOfArenaLevelsIsWonThroughTheTurnLoop) {
    const int sample[] = {1, 3, 7, 10, 15, 20, 30, 40, 50};
    int won = 0;
    std::string winners;
    for (int level : sample) {
        bool levelWon = false;
        for (unsigned seed = 1; seed <= kSeeds && !levelWon; ++seed) {
            const std::string ending = playArenaLevel(level, seed);
            SCOPED_TRACE(testing::Message() << "arena level " << level << ", seed " << seed);
            EXPECT_NE(ending, "soft lock");
            EXPECT_NE(ending, "no popup") << "a win shows the arena win popup";
            levelWon = ending == "win";
        }
        won += levelWon;
        if (levelWon) winners += " " + std::to_string(level);
    }
    std::printf("arena soak: won arena levels%s\n", winners.c_str());
    EXPECT_GE(won, 7) << "of " << std::size(sample);
}

}  // namespace
