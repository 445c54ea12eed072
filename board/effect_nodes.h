// Small builders of the effect nodes the specials, combinations and clear effects place on the
// board. Each returns null, and adds nothing, when its skeleton, particle file or picture is not
// in the pack, so a caller only leaves that look out.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/geometry.h"

class GameKernel;

namespace eng {
class Node;
class ParticleSystem;
class SkeletonAnimation;
}  // namespace eng

namespace board::effects {

// A skeleton from the cache on `parent` at `z` and `at`, playing `animation` (looping or once),
// removed after `removeAfter` seconds.
eng::SkeletonAnimation* skeleton(eng::Node* parent, const std::string& name, const std::string& animation,
                                 bool loop, int z, const eng::Vec2& at, float removeAfter);
// A particle effect on `parent` at `z` and `at` that removes itself when it has finished.
eng::ParticleSystem* particle(eng::Node* parent, const std::string& file, int z, const eng::Vec2& at);
// A burst from the shared particle pool on `parent` at `z` and `at`, showing `texture`; after
// `seconds` it goes back to the pool and leaves the board. Without a parent the pool is not asked.
void pooledBurst(eng::Node* parent, int z, const eng::Vec2& at, const std::string& texture, float seconds);
// Runs `step` on `host` after `seconds`.
void after(eng::Node* host, float seconds, std::function<void()> step);

// Plays `file` unless `gate` is set; the gate then stays set for `seconds` (a timer on `host`,
// which must own the gate).
void gatedSound(eng::Node* host, bool& gate, const std::string& file, float seconds);

// A copy of the stripe of `type` and `special` at the cell, counted for a stripe target (it flies
// to the target panel).
void creditStripe(GameKernel& k, int col, int row, int type, int special);
// A colour bomb's flight from `from` to the cell: a picture that jumps there and fades, with a
// streak behind it (either may be missing). The jump draws its height, then its colour, from
// rand(); `onLanding` runs on the kernel when the jump ends.
void launchFlight(GameKernel& k, const eng::Vec2& from, int col, int row, std::function<void()> onLanding);
// The board node's own shake: it stops its actions and moves to `boardPos` plus each offset in
// turn (the first leg short, the others long), then back in a short leg.
void shakeBoardNode(GameKernel& k, const std::vector<eng::Vec2>& offsets);
// A landed flight shakes its target: a caged cell only raises the cage; a piece rises above the
// board, grows when `grow`, and rocks ten times by `degrees` each way, `legSeconds` a leg.
void rockTarget(GameKernel& k, int col, int row, bool grow, float degrees, float legSeconds);

}  // namespace board::effects
