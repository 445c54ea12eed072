// What the frame that opens a result popup costs, in a temporary writable folder: the
// level-failed popup (a life spent, the win streak ended, the failure reported, its layout) and
// the level-complete popup (its layout, the streak grown, the progress saved to "data.dat" and
// uploaded), each built over a running scene and followed by the rest of its frame. Time is wall
// time, so a frame that waited for the disk would show it; the saves go to the save writer, which
// writes them beside the frames, and the upload follows its write at a later frame's end. The CPU
// column is the main thread's share, and max_frame_us the costliest single frame of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "app/GameScene.h"
#include "app/SettingsKeys.h"
#include "engine/director.h"
#include "engine/log.h"
#include "hub/LevelScene.h"
#include "levelplay/LoseLayer.h"
#include "levelplay/WinLayer.h"
#include "pack_engine.h"

namespace {

constexpr int kStreakLevel = 60;        // above 50, so a win grows the streak
constexpr int kStreak = 3;
constexpr int kLives = 4;               // counted lives, so the loss spends one
constexpr int kStars = 3;
constexpr int kScore = 12000;

// A fresh engine on the bundled pack, a loaded player and a running scene to hold the popups.
class Session {
public:
    Session() {
        GameScene::g_sceneType = 0;
        LevelScene::curLevel = kStreakLevel;
        eng::Scene* scene = eng::Scene::create();
        layer_ = eng::Layer::create();
        scene->addChild(layer_);
        eng::Director::instance().replaceScene(scene);
        eng::Director::instance().step(1);
    }
    bool ok() const { return !engine_.writable().empty(); }

    // Outside the timing: the last popup goes, the player is back to a streak and counted lives,
    // and a frame lands all of it.
    void prepare() {
        if (popup_) popup_->removeFromParent();
        popup_ = nullptr;
        settings::set(settings::kLife, kLives);
        settings::set(settings::kIsTimeOne, true);
        settings::set(settings::kLianshengLevel, kStreak);
        settings::set(settings::kLianshengNowLevel, kStreak);
        eng::Director::instance().step(1);
        eng::Log::clear();
    }
    void show(eng::Node* popup) {
        popup_ = popup;
        if (popup) layer_->addChild(popup, kPopupZOrder);
    }

private:
    static constexpr int kPopupZOrder = 100;
    bench::PackEngine engine_;
    eng::Layer* layer_ = nullptr;
    eng::Node* popup_ = nullptr;
};

template <class BuildPopup>
void runPopupFrames(benchmark::State& state, BuildPopup build) {
    Session session;
    if (!session.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    double costliest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        session.prepare();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        session.show(build());
        eng::Director::instance().step(1);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        costliest = std::max(costliest, spent.count());
    }
    state.counters["max_frame_us"] = costliest * 1e6;
}

void BM_LosePopupFrame(benchmark::State& state) {
    runPopupFrames(state, [] { return LoseLayer::create(); });
}
BENCHMARK(BM_LosePopupFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WinPopupFrame(benchmark::State& state) {
    runPopupFrames(state, [] {
        WinLayer* win = WinLayer::create();
        if (win) win->setData(kStars, kScore);
        return win;
    });
}
BENCHMARK(BM_WinPopupFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
