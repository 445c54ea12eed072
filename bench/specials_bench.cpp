// What the costliest combinations cost: colour bomb with colour bomb, and colour bomb with a
// stripe, on pack level 20 (the largest board, 9 by 11, floored all over with cages on a quarter
// of its cells). Each iteration opens the level afresh on a fixed clock, hands the pair to the
// swap's judgement as the swap's animation leaves it, and steps frames until input is back. The
// whole turn is timed in thread CPU time; the single costliest frame is reported, in
// microseconds, as a counter (the core's goal: 1 % of a 60 fps frame, about 170 us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/SpinAnimation.h"
#include "board/GameKernel.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "host/autoplayer.h"
#include "hub/LevelScene.h"
#include "tilecore_build_paths.h"

namespace {

constexpr int kBenchLevel = 20;
constexpr int64_t kClock = 1767225600;
constexpr int kFrameCap = 60 * 60;   // a turn not over within a minute of game time is a lock
constexpr int kIntroFrameCap = 60 * 10;

double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Pair {
    int aCol, aRow, bCol, bRow;
};

// Every skeleton the loading scene caches that the board and its effects use.
void cacheSkeletons() {
    for (auto [name, folder] :
         {std::pair{"color", "color"}, {"girl", "girl"}, {"hengshuxiao", "hengshuxiao"}, {"hengshuxiao2", "hengshuxiao2"},
          {"boom", "boom_zhadan"}, {"danxiao", "danxiao"}, {"cage", "cage"}, {"color_zhong", "color_zhong"},
          {"colorcolor", "colorcolor"}, {"hetishandian", "hetishandian"}}) {
        const std::string path = std::string("ani/") + folder + "/skeleton";
        SpinAnimation::getInstance()->addSkeletonData(name, path + ".atlas", path + ".json");
    }
}

void runPair(benchmark::State& state, const Pair& pair) {
    eng::Director::instance().reset();
    char templ[] = "/tmp/tilecore-specials-bench-XXXXXX";
    const std::filesystem::path writable = mkdtemp(templ) ? templ : "";
    eng::FileUtils::setWritablePath(writable.string());
    eng::FileUtils::setAssetRoot(std::string(buildpaths::kSourceDir) + "/assets");
    DataManager::getInstance()->init();
    cacheSkeletons();
    double costliest = 0;
    long frames = 0;
    for (auto _ : state) {
        eng::Clock::setManual(kClock);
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
        const double start = cpuNow();
        k->resolveSwap(a, b);
        turn += cpuNow() - start;
        int frame = 0;
        for (; frame < kFrameCap && !k->canTouch; ++frame) {
            const double before = cpuNow();
            eng::Director::instance().step(1);
            const double spent = cpuNow() - before;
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
    eng::Director::instance().reset();
    eng::Clock::useRealTime();
    std::error_code ec;
    if (!writable.empty()) std::filesystem::remove_all(writable, ec);
}

void BM_ColourBombWithColourBomb(benchmark::State& state) { runPair(state, {4, 5, 5, 5}); }
void BM_ColourBombWithStripe(benchmark::State& state) { runPair(state, {3, 8, 4, 8}); }

BENCHMARK(BM_ColourBombWithColourBomb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ColourBombWithStripe)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
