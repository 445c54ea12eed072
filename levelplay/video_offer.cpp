#include "board/BaseBox.h"
#include "board/GameKernel.h"
#include "engine/actions.h"
#include "engine/easing.h"
#include "engine/particle.h"
#include "engine/sprite.h"
#include "engine/random.h"

#include <vector>

using namespace board;

namespace {
constexpr int kZGift = 20;                // the gift's effects on the board layer
constexpr float kGiftSparkleSeconds = 1.5f;
constexpr uint8_t kGiftFlashOpacity = 200;
constexpr float kGiftFlashScale = 3.5f;
constexpr float kGiftFlashGrowSeconds = 0.2f;
constexpr float kGiftFlashFadeSeconds = 0.3f;
constexpr float kGiftFlashEaseRate = 1.5f;
}  // namespace

// Out of moves, the out-of-moves offer opens; the mid-level offer button joins it later.
bool GameKernel::hasVideo(int videoReady) {
    if (moves < 1) showVideoOutofMove(videoReady);
    return true;
}

// Only the colour bomb is granted so far: it is how a board that five reshuffles left without a
// move is rescued. The coins-and-carrot reward comes with the mid-level video offer.
void GameKernel::rewardGift(int kind) {
    if (kind != kGiftColourBomb) return;
    std::vector<BaseBox*> candidates;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            BaseBox* b = boxes[c][r];
            if (b && matchStatus[c][r] <= kStatusIdle && b->type <= kColours && b->special == 0 && !cages[c][r] &&
                !paoPaos[c][r] && b->getLocalZOrder() != kZPicked)
                candidates.push_back(b);
        }
    }
    if (candidates.empty()) return;
    BaseBox* piece = candidates[static_cast<std::size_t>(eng::Random::next()) % candidates.size()];
    piece->setLocalZOrder(kZPicked);
    const eng::Vec2 at = getActualPoint(getPoint(piece->col, piece->row));
    if (eng::ParticleSystem* sparkle = eng::ParticleSystem::create("lizi/change.plist")) {
        sparkle->setPosition(at);
        addChild(sparkle, kZGift);
        sparkle->runAction(eng::Sequence::create(eng::DelayTime::create(kGiftSparkleSeconds), eng::RemoveSelf::create()));
    }
    piece->setLocalZOrder(kZPiece);
    piece->setSpecial(kSpecialColourBomb);
    if (eng::Sprite* flash = eng::Sprite::create("lizi/r.png")) {
        flash->setPosition(at);
        flash->setOpacity(kGiftFlashOpacity);
        addChild(flash, kZGift);
        flash->runAction(eng::Sequence::create(
            eng::EaseIn::create(eng::Sequence::create(eng::ScaleTo::create(kGiftFlashGrowSeconds, kGiftFlashScale),
                                                      eng::Spawn::create(eng::ScaleTo::create(kGiftFlashFadeSeconds, 0.0f),
                                                                         eng::FadeOut::create(kGiftFlashFadeSeconds))),
                                kGiftFlashEaseRate),
            eng::RemoveSelf::create()));
    }
}
