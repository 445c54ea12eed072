// A headless run of the engine: a scene with a few moving nodes, stepped for a few seconds of
// game time, then the scene tree is printed.
#include <cstdio>

#include "engine/director.h"
#include "engine/log.h"

int main() {
    eng::Director& director = eng::Director::instance();
    director.createView("Object01");
    director.setDesignResolutionFixedHeight({720, 1280});

    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer, 0, "demo");
    for (int i = 0; i < 3; ++i) {
        eng::Node* n = eng::Node::create();
        n->setContentSize({78, 78});
        n->setAnchorPoint({0.5f, 0.5f});
        n->setPosition(100.0f + 150.0f * static_cast<float>(i), 200.0f);
        layer->addChild(n, i, "piece" + std::to_string(i));
        n->schedule([n](float dt) { n->setPositionY(n->getPositionY() + 60.0f * dt); }, "rise");
    }
    director.runWithScene(scene);
    director.advance(3.0);

    std::printf("after %.2f s (%llu frames):\n", director.getGameTime(),
                static_cast<unsigned long long>(director.getFrameCount()));
    std::fputs(eng::dumpTree(director.getRunningScene()).c_str(), stdout);
    director.reset();
    return 0;
}
