// Square specials: a 2 by 2 match leaves no special where it was matched; its cell sends a comet
// to another idle plain piece, preferably of the square's colour, which becomes a stripe when the
// comet lands.
#include <cstdlib>
#include <vector>

#include "board/BaseBox.h"
#include "board/BoardServices.h"
#include "board/GameKernel.h"
#include "board/effect_nodes.h"
#include "engine/actions.h"
#include "engine/particle.h"
#include "engine/random.h"

using namespace board;

void GameKernel::buildSquare(int col, int row, int type) {
    const int stripe = eng::Random::next() % 2 == 0 ? kSpecialRow : kSpecialColumn;
    const eng::Vec2 from = getPoint(col, row);
    eng::ParticleSystem* comet = eng::ParticleSystem::create("lizi/FX_Hero_Comet.plist");
    if (comet) {
        comet->setPosition(from);
        boardNode->addChild(comet, kZComet, "fly_sp");
    }
    auto candidates = [this](auto takes) {
        std::vector<std::pair<int, int>> found;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (const BaseBox* b = boxes[c][r]; b && matchStatus[c][r] <= kStatusIdle && !cages[c][r] &&
                                                    !paoPaos[c][r] && b->special == kSpecialNone && takes(b->type))
                    found.emplace_back(c, r);
        return found;
    };
    std::vector<std::pair<int, int>> found = candidates([type](int t) { return t == type; });
    if (found.empty()) found = candidates([](int t) { return t <= kColours; });
    if (found.empty()) {
        if (comet) comet->removeFromParent();
        return;
    }
    const auto [tc, tr] = found[eng::Random::next() % static_cast<int>(found.size())];
    const eng::Vec2 to = getPoint(tc, tr);
    if (comet) {
        const eng::Vec2 bend{kCometBend, kCometBend};
        comet->runAction(eng::Sequence::create(
            eng::BezierTo::create(kCometSeconds, (from + to) * 0.5f + bend, (from + to) * (2.0f / 3.0f) - bend, to),
            eng::FadeOut::create(kCometFadeSeconds), eng::RemoveSelf::create()));
    }
    effects::after(this, kCometSeconds + kCometFadeSeconds, [this, tc, tr, stripe]() {
        BaseBox* piece = boxes[tc][tr];
        if (!piece || piece->type < 1 || piece->type > kColours) return;
        services::playSound("music/build.mp3");
        piece->setSpecial(stripe);
    });
}
