// What the costliest combinations cost: colour bomb with colour bomb, and colour bomb with a
// stripe, on pack level 20 (the largest board, 9 by 11, floored all over with cages on a quarter
// of its cells). Each iteration opens the level afresh on a fixed clock, hands the pair to the
// swap's judgement as the swap's animation leaves it, and steps frames until input is back. The
// whole turn is timed in thread CPU time; the single costliest frame is reported, in
// microseconds, as a counter (the core's goal: 1 % of a 60 fps frame, about 170 us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>

#include "app/GameScene.h"
#include "app/SpinAnimation.h"
#include "board/GameKernel.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/log.h"
#include "host/autoplayer.h"
#include "hub/LevelScene.h"
#include "pack_engine.h"

namespace {

constexpr int kBenchLevel = 20;
constexpr int kFrameCap = 60 * 60;   // a turn not over within a minute of game time is a lock
constexpr int kIntroFrameCap = 60 * 10;

struct Pair {
    int aCol, aRow, bCol, bRow;
};

// The effect skeletons the loading scene caches besides those of the board's pieces.
void cacheEffectSkeletons() {
    for (auto [name, folder] :
         {std::pair{"hengshuxiao", "hengshuxiao"}, {"hengshuxiao2", "hengshuxiao2"}, {"boom", "boom_zhadan"},
          {"danxiao", "danxiao"}, {"cage", "cage"}, {"color_zhong", "color_zhong"}, {"colorcolor", "colorcolor"},
          {"hetishandian", "hetishandian"}}) {
        const std::string path = std::string("ani/") + folder + "/skeleton";
        SpinAnimation::getInstance()->addSkeletonData(name, path + ".atlas", path + ".json");
    }
}

void runPair(benchmark::State& state, const Pair& pair) {
    bench::PackEngine engine;
    if (engine.writable().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    cacheEffectSkeletons();
    double costliest = 0;
    long frames = 0;
    for (auto _ : state) {
        eng::Clock::setManual(bench::kEpoch);
        LevelScene::curLevel = kBenchLevel;
        GameScene::g_sceneType = 0;
        eng::Director::instance().replaceScene(GameScene::createScene());
        GameKernel* k = nullptr;
        for (int i = 0; i < kIntroFrameCap && !(k && k->canTouch); ++i) {
            eng::Director::instance().step(1);
            k = host::GameBoardProbe::runningKernel();
        }
        if (!k || !k->canTouch) {
            state.SkipWithError("level 20 never hands input to the player");
            break;
        }
        eng::Log::clear();
        BaseBox* a = k->boxes[pair.aCol][pair.aRow];
        BaseBox* b = k->boxes[pair.bCol][pair.bRow];
        k->canTouch = false;
        double turn = 0;
        const double start = bench::threadCpuSeconds();
        k->resolveSwap(a, b);
        turn += bench::threadCpuSeconds() - start;
        int frame = 0;
        for (; frame < kFrameCap && !k->canTouch; ++frame) {
            const double before = bench::threadCpuSeconds();
            eng::Director::instance().step(1);
            const double spent = bench::threadCpuSeconds() - before;
            turn += spent;
            costliest = std::max(costliest, spent);
        }
        if (!k->canTouch) {
            state.SkipWithError("the combination never hands input back");
            break;
        }
        frames += frame;
        state.SetIterationTime(turn);
    }
    state.counters["costliest_frame_us"] = costliest * 1e6;
    state.counters["frames_per_turn"] = static_cast<double>(frames) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

void BM_ColourBombWithColourBomb(benchmark::State& state) { runPair(state, {4, 5, 5, 5}); }
void BM_ColourBombWithStripe(benchmark::State& state) { runPair(state, {3, 8, 4, 8}); }

BENCHMARK(BM_ColourBombWithColourBomb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ColourBombWithStripe)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
