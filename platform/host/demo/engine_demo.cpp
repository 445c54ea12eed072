// A headless run of the engine: a scene with a few nodes running real actions (a move, a fade, a
// sequence ending in a call, an endless turn), stepped for three seconds of game time, then the
// scene tree is printed.
#include <cstdio>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/log.h"

namespace {
constexpr double kDemoSeconds = 3.0;
}

int main() {
    eng::Director& director = eng::Director::instance();
    director.createView("Object01");
    director.setDesignResolutionFixedHeight({720, 1280});

    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer, 0, "demo");
    eng::Node* pieces[4];
    for (int i = 0; i < 4; ++i) {
        eng::Node* n = eng::Node::create();
        n->setContentSize({78, 78});
        n->setAnchorPoint({0.5f, 0.5f});
        n->setPosition(100.0f + 150.0f * static_cast<float>(i), 200.0f);
        layer->addChild(n, i, "piece" + std::to_string(i));
        pieces[i] = n;
    }
    pieces[0]->runAction(eng::EaseBackOut::create(eng::MoveTo::create(1.0, {100, 600})));
    pieces[1]->runAction(eng::FadeTo::create(2.0, 100));
    pieces[2]->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.5, 1.5f), eng::DelayTime::create(0.5),
        eng::CallFunc::create([] { eng::log("demo: the sequence reached its call"); }), eng::ScaleTo::create(0.5, 1.0f)));
    pieces[3]->runAction(eng::RepeatForever::create(eng::RotateBy::create(4.0, 360)));

    director.runWithScene(scene);
    director.advance(kDemoSeconds);

    for (const std::string& line : eng::Log::lines()) std::printf("log: %s\n", line.c_str());
    std::printf("after %.2f s (%llu frames):\n", director.getGameTime(),
                static_cast<unsigned long long>(director.getFrameCount()));
    std::fputs(eng::dumpTree(director.getRunningScene()).c_str(), stdout);
    director.reset();
    return 0;
}
