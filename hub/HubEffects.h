// The sparkle the hub bursts where a reward lands: a star in the star chest, the win-streak medal
// growing into its stage.
#pragma once

#include "engine/geometry.h"

namespace eng {
class Node;
class ParticleSystem;
}  // namespace eng

namespace hub {

// "lizi/xingxing02.plist" at `at` on `parent` (z-order `z`), removed when it is over; null when
// the effect is missing.
eng::ParticleSystem* sparkle(eng::Node* parent, const eng::Vec2& at, int z = 0);
// The same at the centre of `node`.
eng::ParticleSystem* sparkleAtCentre(eng::Node* node, int z = 0);

}  // namespace hub
