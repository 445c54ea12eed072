// The frame budget baseline: what one director frame costs with 2,000 nodes in a running scene,
// each running its own endless move-and-turn loop.
#include <benchmark/benchmark.h>

#include "engine/actions.h"
#include "engine/director.h"

namespace {

constexpr int kNodes = 2000;

void BM_DirectorFrameWithBusyNodes(benchmark::State& state) {
    eng::Director& director = eng::Director::instance();
    director.reset();
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < kNodes; ++i) {
        eng::Node* n = eng::Node::create();
        n->setPosition(static_cast<float>(i % 50) * 14.0f, static_cast<float>(i / 50) * 30.0f);
        layer->addChild(n);
        n->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::MoveBy::create(0.5, {20, 0}), eng::RotateBy::create(0.25, 90), eng::MoveBy::create(0.5, {-20, 0}))));
    }
    director.runWithScene(scene);
    director.step(1);
    for (auto _ : state) director.step(1);
    state.counters["actions"] = static_cast<double>(director.getActionManager().totalActions());
    director.reset();
}
BENCHMARK(BM_DirectorFrameWithBusyNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
