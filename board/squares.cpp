// Square specials: a 2 by 2 match leaves no special where it was matched; its cell sends a comet
// to another idle plain piece, preferably of the square's colour, which becomes a stripe when the
// comet lands.
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "board/BaseBox.h"
#include "board/BoardServices.h"
#include "board/GameKernel.h"
#include "board/effect_nodes.h"
#include "engine/actions.h"
#include "engine/particle.h"
#include "engine/random.h"

using namespace board;

// Scans from the bottom row up for cells whose piece is not marked for clearing, has no special
// and is free of cage and bubble. The caller's test sees only the type, so both searches of
// buildSquare share this scan; an empty list means that nothing fits.
std::vector<std::pair<int, int>> GameKernel::cometTargets(const std::function<bool(int)>& takes) {
    std::vector<std::pair<int, int>> found;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (const BaseBox* b = boxes[c][r]; b && matchStatus[c][r] <= kStatusIdle && !cages[c][r] && !paoPaos[c][r] &&
                                                b->special == kSpecialNone && takes(b->type))
                found.emplace_back(c, r);
    return found;
}

// Picks one target at random and changes it after timing.arrival. The comet is only the picture:
// if its particle cannot be created, the change still takes place. With no targets nothing is
// scheduled and landed is not called.
void GameKernel::sendComet(int col, int row, const std::vector<std::pair<int, int>>& targets, int special,
                           const CometTiming& timing, std::function<void(int, int)> landed) {
    const eng::Vec2 from = getPoint(col, row);
    eng::ParticleSystem* comet = eng::ParticleSystem::create("lizi/FX_Hero_Comet.plist");
    if (comet) {
        comet->setPosition(from);
        boardNode->addChild(comet, kZComet, "fly_sp");
    }
    if (targets.empty()) {
        if (comet) comet->removeFromParent();
        return;
    }
    const auto [tc, tr] = targets[eng::Random::next() % static_cast<int>(targets.size())];
    const eng::Vec2 to = getPoint(tc, tr);
    if (comet) {
        const eng::Vec2 bend{kCometBend, kCometBend};
        comet->runAction(eng::Sequence::create(
            eng::BezierTo::create(timing.flight, (from + to) * 0.5f + bend, (from + to) * (2.0f / 3.0f) - bend, to),
            eng::FadeOut::create(timing.fade), eng::RemoveSelf::create()));
    }
    // The callback keeps the cell, not the piece, since the board can change during the flight:
    // whatever stands there on arrival gets the special, and landed runs only after that.
    effects::after(this, timing.arrival, [this, tc, tr, special, landed = std::move(landed)]() {
        BaseBox* piece = boxes[tc][tr];
        // A colour bomb (type -1) has no colour for a stripe or a bomb.
        if (!piece || piece->type < 1 || piece->type > kColours) return;
        services::playSound("music/build.mp3");
        piece->setSpecial(special);
        if (landed) landed(tc, tr);
    });
}

void GameKernel::buildSquare(int col, int row, int type) {
    const int stripe = eng::Random::next() % 2 == 0 ? kSpecialRow : kSpecialColumn;
    std::vector<std::pair<int, int>> found = cometTargets([type](int t) { return t == type; });
    // Other colours are considered only when no plain idle piece of the square's own colour is
    // left.
    if (found.empty()) found = cometTargets([](int t) { return t <= kColours; });
    // Arrival is flight plus fade, so the stripe appears once the comet has faded out.
    sendComet(col, row, found, stripe, {kCometSeconds, kCometFadeSeconds, kCometSeconds + kCometFadeSeconds}, nullptr);
}
