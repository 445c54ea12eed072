/*
 * Builds short-lived effect nodes, hangs them on a parent and gives them the action that ends
 * them, so callers need not track what is running. The node builders stop early on a null parent
 * or a failed load. Timing lives in actions, so stopping a node's actions also cancels its
 * removal, a pending step or the reopening of a sound gate. launchFlight keeps the landing step,
 * timed on the kernel, apart from the pictures on the board node.
 */
#include "board/effect_nodes.h"

#include <cstdlib>
#include <functional>
#include <vector>

#include "app/ParticalPool.h"
#include "board/BaseBox.h"
#include "board/BoardServices.h"
#include "board/Cage.h"
#include "board/GameKernel.h"
#include "board/StepChain.h"
#include "engine/actions.h"
#include "engine/motion_streak.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"

namespace board::effects {

eng::SkeletonAnimation* skeleton(eng::Node* parent, const std::string& name, const std::string& animation,
                                 bool loop, int z, const eng::Vec2& at, float removeAfter) {
    if (!parent) return nullptr;
    eng::SkeletonData* data = services::skeletonData(name);
    if (!data) return nullptr;
    eng::SkeletonAnimation* node = eng::SkeletonAnimation::createWithData(data);
    if (!node) return nullptr;
    node->setPosition(at);
    parent->addChild(node, z);
    node->setAnimation(0, animation, loop);
    node->runAction(StepChain::create()->wait(removeAfter)->removeSelf());
    return node;
}

eng::ParticleSystem* particle(eng::Node* parent, const std::string& file, int z, const eng::Vec2& at) {
    if (!parent) return nullptr;
    eng::ParticleSystem* system = eng::ParticleSystem::create(file);
    if (!system) return nullptr;
    system->setPosition(at);
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system, z);
    return system;
}

void pooledBurst(eng::Node* parent, int z, const eng::Vec2& at, const std::string& texture, float seconds) {
    if (!parent) return;
    ParticalPool* pool = ParticalPool::getInstance();
    eng::ParticleSystem* burst = pool->getPartical();
    if (!burst) return;
    burst->setPosition(at);
    parent->addChild(burst, z);
    burst->resetSystem();
    burst->setTexturePath(texture);
    // The callback captures nothing and gets the pool through its `void*` argument. The system
    // goes to the pool while its parent still holds it and is detached last; detaching first could
    // release it before the pool has the pointer.
    burst->runAction(StepChain::create()->wait(seconds)->call(
        [](eng::Node* system, void* from) {
            static_cast<ParticalPool*>(from)->recoverPartical(static_cast<eng::ParticleSystem*>(system));
            system->removeFromParent();
        },
        pool));
}

void after(eng::Node* host, float seconds, std::function<void()> step) {
    host->runAction(eng::Sequence::create(eng::DelayTime::create(seconds), eng::CallFunc::create(std::move(step))));
}

void gatedSound(eng::Node* host, bool& gate, const std::string& file, float seconds) {
    if (gate) return;
    services::playSound(file);
    gate = true;
    // The gate is reopened through its address, so it must stay in place until the timer fires.
    // Calls made while it is shut do not extend the wait: with 0.2 seconds, calls at 0, 0.1 and
    // 0.25 play at 0 and 0.25.
    host->runAction(StepChain::create()->wait(seconds)->call([](eng::Node*, void* flag) { *static_cast<bool*>(flag) = false; },
                                                             &gate));
}

namespace {

constexpr float kStreakFade = 0.5f;
constexpr float kStreakMinSegment = 1.0f;
constexpr float kStreakWidth = 30.0f;
constexpr float kStreakLinger = 0.8f;       // after the landing, before the streak goes
constexpr float kFlightFadeSeconds = 0.5f;
constexpr float kTargetGrowSeconds = 0.05f;
constexpr float kTargetGrow = 1.1f;
constexpr unsigned kTargetRocks = 10;

// Indexed by the same draw as the flight picture: entry 0 goes with D1.png and entry 7 with
// D8.png, so both sets must keep one order.
const eng::Color3B kStreakColours[kFlightColours] = {{215, 2, 40},   {255, 144, 54}, {251, 231, 51}, {69, 233, 69},
                                                     {29, 198, 232}, {3, 101, 253},  {140, 112, 255}, {233, 92, 193}};

}  // namespace

void creditStripe(GameKernel& k, int col, int row, int type, int special) {
    BaseBox* copy = BaseBox::create(type, col, row);
    if (!copy) return;
    copy->setSpecial(special);
    copy->setPosition(k.getPoint(col, row));
    k.setTarget(col, row, kStripeTarget, copy);
}

void launchFlight(GameKernel& k, const eng::Vec2& from, int col, int row, std::function<void()> onLanding) {
    const float height = static_cast<float>(kFlightMinHeight + eng::Random::next() % kFlightHeightSpread);
    const int colour = eng::Random::next() % kFlightColours;
    const eng::Vec2 to = k.getPoint(col, row);
    // Queued before the board node is looked at, so the landing step still runs when there is no
    // board node or no picture to show.
    after(&k, kFlightSeconds, std::move(onLanding));
    if (!k.boardNode) return;
    if (eng::Sprite* flight = eng::Sprite::create("ani/color/D" + std::to_string(colour + 1) + ".png")) {
        flight->setPosition(from);
        k.boardNode->addChild(flight, kZFlight);
        flight->runAction(eng::Sequence::create(eng::JumpTo::create(kFlightSeconds, to, height, 1),
                                                eng::FadeOut::create(kFlightFadeSeconds), eng::RemoveSelf::create()));
    }
    if (eng::MotionStreak* streak = eng::MotionStreak::create(kStreakFade, kStreakMinSegment, kStreakWidth,
                                                              kStreakColours[colour], "streak2.png")) {
        streak->setAdditiveBlend(true);
        streak->setPosition(from);
        k.boardNode->addChild(streak, kZStreak);
        // Repeating the picture's jump keeps the streak on its path. It then waits 0.8 seconds,
        // longer than the 0.5 second fade of its tail, so the tail is gone before the node is
        // removed.
        streak->runAction(eng::Sequence::create(eng::JumpTo::create(kFlightSeconds, to, height, 1),
                                                eng::DelayTime::create(kStreakLinger), eng::RemoveSelf::create()));
    }
}

void shakeBoardNode(GameKernel& k, const std::vector<eng::Vec2>& offsets) {
    if (!k.boardNode) return;
    // A shake cut short leaves the node off its place, but the legs go to absolute points, so
    // shakes do not add up or drift. Other actions on the board node stop too; a timer that must
    // survive needs another host.
    k.boardNode->stopAllActions();
    std::vector<eng::FiniteTimeAction*> legs;
    for (std::size_t i = 0; i < offsets.size(); ++i)
        legs.push_back(eng::MoveTo::create(i == 0 ? kBoardShakeShortSeconds : kBoardShakeLongSeconds, k.boardPos + offsets[i]));
    legs.push_back(eng::MoveTo::create(kBoardShakeShortSeconds, k.boardPos));
    k.boardNode->runAction(eng::Sequence::create(legs));
}

void rockTarget(GameKernel& k, int col, int row, bool grow, float degrees, float legSeconds) {
    BaseBox* piece = k.boxes[col][row];
    if (!piece) return;
    if (Cage* cage = k.cages[col][row]) {
        cage->setLocalZOrder(kZFlight);
        return;
    }
    piece->setLocalZOrder(kZFlight);
    if (grow) piece->runAction(eng::ScaleTo::create(kTargetGrowSeconds, kTargetGrow));
    // Runs side by side with the growth. A pair of legs ends at the angle it began with, so no
    // turn is left behind; at 0.05 seconds a leg, ten rocks last one second. The raised order and
    // grown scale are not put back here.
    piece->runAction(eng::Repeat::create(
        eng::Sequence::create(eng::RotateBy::create(legSeconds, degrees), eng::RotateBy::create(legSeconds, -degrees)),
        kTargetRocks));
}

}  // namespace board::effects
