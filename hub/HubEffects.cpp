/*
 * Attaches a one-shot particle burst to a node; the centred variant only works out the position
 * and leaves the rest to the general one.
 */
#include "hub/HubEffects.h"

#include "engine/node.h"
#include "engine/particle.h"

namespace hub {

eng::ParticleSystem* sparkle(eng::Node* parent, const eng::Vec2& at, int z) {
    if (!parent) return nullptr;
    eng::ParticleSystem* burst = eng::ParticleSystem::create("lizi/xingxing02.plist");
    if (!burst) return nullptr;
    // Otherwise the spent system would stay on the parent.
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(at);
    parent->addChild(burst, z);
    return burst;
}

eng::ParticleSystem* sparkleAtCentre(eng::Node* node, int z) {
    return node ? sparkle(node, {node->getContentSize().width / 2, node->getContentSize().height / 2}, z) : nullptr;
}

}  // namespace hub
