// The board's jolts: the pieces' layer (the clip node) moves and comes back to where it started.
// Only one shake runs at a time; one asked for meanwhile is dropped.
#include "board/GameKernel.h"
#include "engine/actions.h"
#include "engine/clipping_node.h"

using namespace board;

void GameKernel::MapShock(int kind, int direction) {
    if (shaking || !clipNode) return;
    shaking = true;
    auto done = eng::CallFunc::create([this]() { shaking = false; });
    if (kind == kShockPulse) {
        clipNode->runAction(eng::Sequence::create(eng::ScaleTo::create(kShockPulseOutSeconds, kShockPulseScale),
                                                  eng::ScaleTo::create(kShockPulseBackSeconds, 1.0f), done));
        clipNode->runAction(eng::Sequence::create(eng::MoveBy::create(kShockPulseOutSeconds, {-kShockPulsePoints, -kShockPulsePoints}),
                                                  eng::MoveBy::create(kShockPulseBackSeconds, {kShockPulsePoints, kShockPulsePoints})));
        return;
    }
    const eng::Vec2 step = direction == kShockHorizontal ? eng::Vec2{kShockJoltPoints, 0} : eng::Vec2{0, kShockJoltPoints};
    clipNode->runAction(eng::Sequence::create(eng::MoveBy::create(kShockJoltLegSeconds, step * -1.0f),
                                              eng::MoveBy::create(kShockJoltLegSeconds, step * 2.0f),
                                              eng::MoveBy::create(kShockJoltLegSeconds, step * -1.0f), done));
}
