// What a turn costs in fast-forward: frames stepped without waiting, from the drag of a matching
// swap to the board handing input back, on the pack's levels as the host's player plays them.
// All figures are thread CPU time.
// - BM_Turn: whole turns, the game and the player together.
// - BM_TurnGameFrames: the game's share of a turn: its frames and the delivery of the drag's
//   touches to the board.
// - BM_TurnGameFramesBigBoard: the same on pack level 20, the largest board (9 by 11, floored all
//   over, cages on a quarter of its cells, colour bombs and a stripe placed), opened afresh with
//   the next seed every few moves so that obstacles and specials stay on the board.
// - BM_TurnPlayer: the player's share: looking at the board every frame, finding the swaps and
//   driving the drag, i.e. the turn without the game's share.
// - BM_CostliestFrame: a soak-like run (every pack level with two seeds, each played to its end
//   and 10 s past it) and its single costliest frame, in microseconds, with where it was; the
//   frames above 1 % of the 60 fps budget are counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/log.h"
#include "host/autoplayer.h"
#include "host/runner.h"
#include "hub/LevelScene.h"
#include "pack_engine.h"

namespace {

constexpr int kPackLevels = 14;
constexpr int kMoveCap = 60;          // as in the soak: a level not over by then is left
constexpr int kBigBoardLevel = 20;
constexpr int kBigBoardMoveCap = 8;   // before most of its cages and specials are gone
// The big board's longest chains (seventeen cascades with three colour bombs fired) hand input
// back after some 31 s, past the host's usual wait; the soak waits as long.
constexpr double kBigBoardWatchdogSeconds = 60.0;
constexpr int kSoakLevelPlays = 28;   // every pack level with two seeds
constexpr double kPastTheEndSeconds = 10.0;
constexpr double kFrameBudgetShare = 0.01;  // the game's own work per frame: 1 % of the budget
constexpr double kFrameBudget = 1.0 / 60;

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Reading the thread's CPU clock is a system call of about a microsecond, as much as a light
// frame's own work: timed spans subtract what one read adds to them (the median of batches).
double clockReadSeconds() {
    constexpr int kReads = 200;
    constexpr int kBatches = 21;
    std::vector<double> batches;
    for (int batch = 0; batch < kBatches; ++batch) {
        const double start = bench::threadCpuSeconds();
        for (int i = 0; i < kReads; ++i) bench::threadCpuSeconds();
        batches.push_back((bench::threadCpuSeconds() - start) / (kReads + 1));
    }
    std::nth_element(batches.begin(), batches.begin() + kBatches / 2, batches.end());
    return batches[kBatches / 2];
}

// What the game spends, gathered while the player plays: its frames and its touch handling.
struct GameTime {
    bool on = false;
    double readCost = 0;
    double seconds = 0;
    long spans = 0;

    template <class F>
    double time(F&& work) {
        if (!on) {
            work();
            return 0;
        }
        const double start = bench::threadCpuSeconds();
        work();
        const double spent = std::max(0.0, bench::threadCpuSeconds() - start - readCost);
        seconds += spent;
        ++spans;
        return spent;
    }
};

// The drag's touches reach the board here, on the game's time.
class TimedInput : public host::InputSink {
public:
    explicit TimedInput(GameTime& time) : time_(time) {}
    void touchBegan(const eng::Vec2& p) override { time_.time([&] { InputSink::touchBegan(p); }); }
    void touchMoved(const eng::Vec2& p) override { time_.time([&] { InputSink::touchMoved(p); }); }
    void touchEnded(const eng::Vec2& p) override { time_.time([&] { InputSink::touchEnded(p); }); }

private:
    GameTime& time_;
};

// Where the costliest frame of a run was.
struct Costliest {
    double seconds = 0;
    double wall = 0;
    int level = 0;
    unsigned seed = 0;
    long frame = 0;       // frames since its level scene opened
    int moves = 0;        // moves the player had made
    bool pastTheEnd = false;
    std::string ending;   // the level's end as the player saw it after that frame
};

// A fresh engine on the bundled pack, playing level scenes with the host's player.
class Session {
public:
    Session() : input_(game) { game.readCost = clockReadSeconds(); }

    // A fresh level scene of pack level 1 + i % 14, its seed 1 + i / 14; true when the player may move.
    bool open(int i) { return openLevel(1 + i % kPackLevels, 1 + static_cast<unsigned>(i / kPackLevels)); }

    bool openLevel(int level, unsigned seed, double watchdogSeconds = host::kWatchdogSeconds) {
        seed_ = seed;
        eng::Clock::setManual(bench::kEpoch + seed_);  // the level scene seeds the game's generator from the clock
        LevelScene::curLevel = level;
        GameScene::g_sceneType = 0;
        levelFrames_ = 0;
        pastTheEnd_ = false;
        eng::Director::instance().replaceScene(GameScene::createScene());
        step();
        host::AutoPlayOptions options;
        options.seed = seed_;
        options.watchdogSeconds = watchdogSeconds;
        player_.emplace(probe_, input_, [this] { step(); }, options);
        eng::Log::clear();  // the in-memory log would grow over a long run
        return player_->waitForInput() == host::PlayOutcome::InputBack;
    }
    host::AutoPlayer& player() { return *player_; }

    // The level has ended (or was left): the frames after it are still the game's.
    void playPastTheEnd() {
        pastTheEnd_ = true;
        for (int i = host::framesCovering(kPastTheEndSeconds); i > 0; --i) step();
    }

    void step() {
        ++frames;
        ++levelFrames_;
        if (!trackCostliest) {
            game.time([] { eng::Director::instance().step(1); });
            return;
        }
        const double wallStart = wallSeconds();
        const double spent = game.time([] { eng::Director::instance().step(1); });
        const double wall = wallSeconds() - wallStart;
        if (spent >= kFrameBudget * kFrameBudgetShare) ++framesOverBudget;
        if (spent <= costliest.seconds) return;
        costliest = {spent,
                     wall,
                     LevelScene::curLevel,
                     seed_,
                     levelFrames_,
                     player_ ? player_->movesMade() : 0,
                     pastTheEnd_,
                     probe_.ending()};
    }

    GameTime game;
    bool trackCostliest = false;  // needs the game's time on
    Costliest costliest;
    long framesOverBudget = 0;
    long frames = 0;

private:
    bench::PackEngine engine_;
    host::GameBoardProbe probe_;
    TimedInput input_;
    std::optional<host::AutoPlayer> player_;
    unsigned seed_ = 1;
    long levelFrames_ = 0;
    bool pastTheEnd_ = false;
};

enum class TurnShare { Whole, Game, Player };

// Each iteration is one turn that ends with input back or the level's end. A turn that locks (or a
// level left without a swap or at the cap) is not timed: the next level is opened and the turn
// played there; soft locks are counted.
void timeTurns(benchmark::State& state, TurnShare share, bool bigBoard = false) {
    Session session;
    session.game.on = share != TurnShare::Whole;
    int level = 0;
    const int moveCap = bigBoard ? kBigBoardMoveCap : kMoveCap;
    auto open = [&](int i) {
        return bigBoard ? session.openLevel(kBigBoardLevel, 1 + static_cast<unsigned>(i), kBigBoardWatchdogSeconds)
                        : session.open(i);
    };
    bool ready = open(level);
    long turns = 0;
    long turnFrames = 0;
    int softLocks = 0;
    for (auto _ : state) {
        double seconds = -1;
        for (int tries = 0; seconds < 0 && tries <= kPackLevels; ++tries) {
            if (!ready || session.player().movesMade() >= moveCap) {
                ready = open(++level);
                continue;
            }
            const long frames = session.frames;
            const double gameBefore = session.game.seconds;
            const long spansBefore = session.game.spans;
            const double start = bench::threadCpuSeconds();
            const host::PlayOutcome outcome = session.player().playMove();
            const double whole = bench::threadCpuSeconds() - start - session.game.readCost;
            if (outcome == host::PlayOutcome::InputBack || outcome == host::PlayOutcome::LevelEnded) {
                const double game = session.game.seconds - gameBefore;
                // Each timed span of the game read the clock twice inside the turn's own span.
                const double reads = 2.0 * static_cast<double>(session.game.spans - spansBefore) * session.game.readCost;
                switch (share) {
                case TurnShare::Whole: seconds = whole; break;
                case TurnShare::Game: seconds = game; break;
                case TurnShare::Player: seconds = std::max(0.0, whole - game - reads); break;
                }
                turnFrames += session.frames - frames;
            }
            if (outcome == host::PlayOutcome::SoftLock) ++softLocks;
            ready = outcome == host::PlayOutcome::InputBack;
        }
        if (seconds < 0) {
            state.SkipWithError("no level hands input back after a move");
            return;
        }
        state.SetIterationTime(seconds);
        ++turns;
    }
    state.counters["frames_per_turn"] = static_cast<double>(turnFrames) / static_cast<double>(std::max(1L, turns));
    state.counters["soft_locks"] = softLocks;
}

void BM_Turn(benchmark::State& state) { timeTurns(state, TurnShare::Whole); }
void BM_TurnGameFrames(benchmark::State& state) { timeTurns(state, TurnShare::Game); }
void BM_TurnPlayer(benchmark::State& state) { timeTurns(state, TurnShare::Player); }
void BM_TurnGameFramesBigBoard(benchmark::State& state) { timeTurns(state, TurnShare::Game, true); }
BENCHMARK(BM_Turn)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnGameFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnGameFramesBigBoard)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnPlayer)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CostliestFrame(benchmark::State& state) {
    for (auto _ : state) {
        Session session;
        session.game.on = true;
        session.trackCostliest = true;
        int moves = 0;
        int softLocks = 0;
        for (int i = 0; i < kSoakLevelPlays; ++i) {
            if (session.open(i)) {
                host::PlayOutcome outcome = host::PlayOutcome::InputBack;
                while (outcome == host::PlayOutcome::InputBack && session.player().movesMade() < kMoveCap)
                    outcome = session.player().playMove();
                moves += session.player().movesMade();
                if (outcome == host::PlayOutcome::SoftLock) ++softLocks;
            }
            session.playPastTheEnd();
        }
        if (moves == 0) {
            state.SkipWithError("the board never hands input to the player");
            return;
        }
        const Costliest& c = session.costliest;
        state.counters["costliest_frame_us"] = c.seconds * 1e6;
        state.counters["costliest_wall_us"] = c.wall * 1e6;
        state.counters["frames_over_1pct"] = static_cast<double>(session.framesOverBudget);
        state.counters["frames"] = static_cast<double>(session.frames);
        state.counters["moves"] = moves;
        state.counters["soft_locks"] = softLocks;
        char where[160];
        std::snprintf(where, sizeof where, "level %d seed %u frame %ld, after move %d%s%s%s", c.level, c.seed, c.frame,
                      c.moves, c.pastTheEnd ? ", past the end" : "", c.ending.empty() ? "" : ", ", c.ending.c_str());
        state.SetLabel(where);
    }
}
BENCHMARK(BM_CostliestFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
