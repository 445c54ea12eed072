// What a turn costs in fast-forward: frames stepped without waiting, from the drag of a matching
// swap to the board handing input back, on the pack's levels as the host's player plays them.
// BM_Turn times whole turns (thread CPU time); BM_CostliestFrame plays a soak-like run (every pack
// level with two seeds) and reports its single costliest frame, in microseconds, as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/SpinAnimation.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "host/autoplayer.h"
#include "host/runner.h"
#include "hub/LevelScene.h"
#include "tilecore_build_paths.h"

namespace {

constexpr int kPackLevels = 14;
constexpr int kMoveCap = 60;          // as in the soak: a level not over by then is left
constexpr int kSoakLevelPlays = 28;   // every pack level with two seeds
constexpr int64_t kEpoch = 1767225600;  // a fixed wall clock, as in the tests

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A fresh engine on the bundled pack with a temporary writable folder.
class Session {
public:
    Session() {
        eng::Director::instance().reset();
        eng::Log::clear();
        eng::Clock::setManual(kEpoch);
        char templ[] = "/tmp/tilecore-bench-XXXXXX";
        if (const char* dir = mkdtemp(templ)) writable_ = dir;
        eng::FileUtils::setWritablePath(writable_.string());
        eng::FileUtils::setAssetRoot(std::string(buildpaths::kSourceDir) + "/assets");
        DataManager::getInstance()->init();
        for (const char* name : {"color", "pizza", "yunzhongzi", "kala", "boliqiu", "banbanji", "paopaodiban",
                                 "fengmiguanzi", "girl"}) {
            const std::string folder = std::string("ani/") + name + "/skeleton";
            SpinAnimation::getInstance()->addSkeletonData(name, folder + ".atlas", folder + ".json");
        }
    }
    ~Session() {
        eng::Director::instance().reset();
        eng::Clock::useRealTime();
        std::error_code ec;
        if (!writable_.empty()) std::filesystem::remove_all(writable_, ec);
    }

    // A fresh level scene of pack level 1 + i % 14, its seed 1 + i / 14; true when the player may move.
    bool open(int i) {
        const unsigned seed = 1 + static_cast<unsigned>(i / kPackLevels);
        eng::Clock::setManual(kEpoch + seed);  // the level scene seeds the game's generator from the clock
        LevelScene::curLevel = 1 + i % kPackLevels;
        GameScene::g_sceneType = 0;
        eng::Director::instance().replaceScene(GameScene::createScene());
        step();
        host::AutoPlayOptions options;
        options.seed = seed;
        player_.emplace(probe_, input_, [this] { step(); }, options);
        eng::Log::clear();  // the in-memory log would grow over a long run
        return player_->waitForInput() == host::PlayOutcome::InputBack;
    }
    host::AutoPlayer& player() { return *player_; }

    void step() {
        if (!timeFrames) {
            eng::Director::instance().step(1);
        } else {
            const double start = threadCpuSeconds();
            eng::Director::instance().step(1);
            costliestFrame = std::max(costliestFrame, threadCpuSeconds() - start);
        }
        ++frames;
    }

    bool timeFrames = false;  // off where whole turns are timed, so the clock reads stay out of them
    double costliestFrame = 0;
    long frames = 0;

private:
    std::filesystem::path writable_;
    host::GameBoardProbe probe_;
    host::InputSink input_;
    std::optional<host::AutoPlayer> player_;
};

// Each iteration is one turn that ends with input back or the level's end, timed in thread CPU
// time. A turn that locks (or a level left without a swap or at the cap) is not timed: the next
// level is opened and the turn played there; soft locks are counted.
void BM_Turn(benchmark::State& state) {
    Session session;
    int level = 0;
    bool ready = session.open(level);
    long turns = 0;
    long turnFrames = 0;
    int softLocks = 0;
    for (auto _ : state) {
        double seconds = -1;
        for (int tries = 0; seconds < 0 && tries <= kPackLevels; ++tries) {
            if (!ready || session.player().movesMade() >= kMoveCap) {
                ready = session.open(++level);
                continue;
            }
            const long frames = session.frames;
            const double start = threadCpuSeconds();
            const host::PlayOutcome outcome = session.player().playMove();
            const double spent = threadCpuSeconds() - start;
            if (outcome == host::PlayOutcome::InputBack || outcome == host::PlayOutcome::LevelEnded) {
                seconds = spent;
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
BENCHMARK(BM_Turn)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CostliestFrame(benchmark::State& state) {
    for (auto _ : state) {
        Session session;
        session.timeFrames = true;
        int moves = 0;
        int softLocks = 0;
        for (int i = 0; i < kSoakLevelPlays; ++i) {
            if (!session.open(i)) continue;
            host::PlayOutcome outcome = host::PlayOutcome::InputBack;
            while (outcome == host::PlayOutcome::InputBack && session.player().movesMade() < kMoveCap)
                outcome = session.player().playMove();
            moves += session.player().movesMade();
            if (outcome == host::PlayOutcome::SoftLock) ++softLocks;
        }
        if (moves == 0) {
            state.SkipWithError("the board never hands input to the player");
            return;
        }
        state.counters["costliest_frame_us"] = session.costliestFrame * 1e6;
        state.counters["frames"] = static_cast<double>(session.frames);
        state.counters["moves"] = moves;
        state.counters["soft_locks"] = softLocks;
    }
}
BENCHMARK(BM_CostliestFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
