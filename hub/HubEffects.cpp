#include "hub/HubEffects.h"

#include "engine/node.h"
#include "engine/particle.h"

namespace hub {

void sparkle(eng::Node* parent, const eng::Vec2& at, int z) {
    if (!parent) return;
    if (eng::ParticleSystem* burst = eng::ParticleSystem::create("lizi/xingxing02.plist")) {
        burst->setAutoRemoveOnFinish(true);
        burst->setPosition(at);
        parent->addChild(burst, z);
    }
}

void sparkleAtCentre(eng::Node* node, int z) {
    if (node) sparkle(node, {node->getContentSize().width / 2, node->getContentSize().height / 2}, z);
}

}  // namespace hub
