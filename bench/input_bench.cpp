#include <benchmark/benchmark.h>

#include "engine/director.h"
#include "engine/event_dispatcher.h"

namespace {

// One tap through a running scene of `nodes` nodes (a tree ten wide), every tenth with a
// refusing listener, so the whole scene is walked and every listener is offered the touch.
void BM_TapThroughScene(benchmark::State& state) {
    eng::Director& d = eng::Director::instance();
    d.reset();
    eng::Scene* scene = eng::Scene::create();
    std::vector<eng::Node*> all{scene};
    const auto nodes = static_cast<std::size_t>(state.range(0));
    for (std::size_t i = 1; i < nodes; ++i) {
        eng::Node* n = eng::Node::create();
        all[(i - 1) / 10]->addChild(n, static_cast<int>(i % 3) - 1);
        all.push_back(n);
        if (i % 10 == 0) {
            eng::TouchListener* l = eng::TouchListener::create();
            l->onBegan = [](const eng::Touch&) { return false; };
            d.getEventDispatcher().addListener(l, n);
        }
    }
    d.runWithScene(scene);
    d.step();
    eng::EventDispatcher& events = d.getEventDispatcher();
    for (auto _ : state) {
        events.touchBegan({10, 10});
        events.touchEnded({10, 10});
    }
    d.reset();
}
BENCHMARK(BM_TapThroughScene)->Arg(1000)->Arg(5000);

}  // namespace
