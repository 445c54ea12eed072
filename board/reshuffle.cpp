// Reshuffle and combo praise. A settled board without a move is not handed to the player: every
// plain piece gets a new random colour in a wave from the centre, and the reshuffle's own tail
// clears what the new colours match, reshuffles again (five times in a row at most, then one
// piece becomes a colour bomb) or gives the turn back.
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/MyUtils.h"
#include "board/BaseBox.h"
#include "board/BoardServices.h"
#include "board/GameKernel.h"
#include "engine/actions.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/sprite.h"

using namespace board;

namespace {

// A piece the reshuffle recolours: a plain colour without special, free of cage and bubble.
bool plainForShuffle(const GameKernel& k, int c, int r) {
    const BaseBox* b = k.boxes[c][r];
    return b && b->type >= 1 && b->type <= kColours && b->special == 0 && !k.cages[c][r] && !k.paoPaos[c][r];
}

// A neighbour that a colour bomb on (c, r) could be swapped with: a free piece that is no box
// piece, or any special.
bool swapsWithColourBomb(const GameKernel& k, int c, int r) {
    for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        const int nc = c + dc;
        const int nr = r + dr;
        if (nc < 0 || nr < 0 || nc >= k.cols || nr >= k.rows || k.cages[nc][nr] || k.paoPaos[nc][nr]) continue;
        if (const BaseBox* b = k.boxes[nc][nr]; b && (b->type < kBoxType || b->special > 0)) return true;
    }
    return false;
}

// The colour bomb that ends five reshuffles in a row goes to a plain piece beside one it can be
// swapped with, so that the board handed back has a move; without such a piece, to any plain one.
void giveShuffleColourBomb(GameKernel& k) {
    std::vector<std::pair<int, int>> beside;
    for (const auto& [c, r] : k.plainPieces(true))
        if (swapsWithColourBomb(k, c, r)) beside.push_back({c, r});
    if (beside.empty()) {
        k.rewardGift(kGiftColourBomb);
        return;
    }
    const auto [col, row] = beside[static_cast<std::size_t>(eng::Random::next()) % beside.size()];
    k.changeToColourBomb(col, row, k.getActualPoint(k.getPoint(col, row)));
}

const char* praisePicture(int combo) {
    if (combo >= kComboPerfect) return "wenzi/Perfect.png";
    if (combo == kComboNice) return "wenzi/nice.png";
    return "wenzi/good.png";
}

}  // namespace

void GameKernel::exchangeBox() {
    shuffleCount += 1;
    unschedule(kHintTimerKey);
    canTouch = false;
    const bool quiet = shuffleByTool;
    eng::FiniteTimeAction* show = MyUtils::showAction();
    eng::Sprite* banner = eng::Sprite::create("wenzi/No-More-Matches.png");
    if (!banner) {
        // Without the banner the same wait runs on the kernel, so the reshuffle still happens.
        const double wait = (quiet ? 0.0 : kBannerLeadInSeconds + show->getDuration());
        runAction(eng::Sequence::create(eng::DelayTime::create(wait), eng::CallFunc::create([this]() { recolourPieces(); })));
        return;
    }
    banner->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    banner->setCascadeOpacityEnabled(true);
    banner->setScale(0.0f);
    addChild(banner, kZBanner);
    if (quiet) banner->setVisible(false);
    banner->runAction(eng::Sequence::create(
        eng::DelayTime::create(quiet ? 0.0 : kBannerLeadInSeconds),
        eng::ScaleTo::create(0.0, kBannerStartScaleX, kBannerStartScaleY),
        quiet ? static_cast<eng::FiniteTimeAction*>(eng::EmptyStep::create()) : show,
        eng::CallFunc::create([this]() { recolourPieces(); }), eng::RemoveSelf::create()));
}

void GameKernel::recolourPieces() {
    services::playSound("music/exchange.mp3");
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            if (!plainForShuffle(*this, c, r)) continue;
            BaseBox* piece = boxes[c][r];
            piece->setType(piece->getRandomType(), false);
        }
    }
    double longest = 0.0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (!plainForShuffle(*this, c, r)) continue;
            BaseBox* piece = boxes[c][r];
            const int ring = std::max(std::abs(cols / 2 - c), std::abs(rows / 2 - r));
            const double delay = ring * kShuffleWaveStepSeconds;
            longest = std::max(longest, delay);
            const eng::Vec2 at = getActualPoint(getPoint(c, r));
            auto start = eng::CallFunc::create([this, piece, at]() {
                piece->setLocalZOrder(kZPicked);
                if (eng::ParticleSystem* sparkle = eng::ParticleSystem::create("lizi/change.plist")) {
                    sparkle->setPosition(at);
                    addChild(sparkle, kZEffect);
                    sparkle->runAction(eng::Sequence::create(eng::DelayTime::create(kShuffleSparkleSeconds),
                                                             eng::RemoveSelf::create()));
                }
            });
            auto hop = eng::Spawn::create(eng::Sequence::create(eng::ScaleTo::create(kShufflePulseSeconds, kShufflePulseScale),
                                                                eng::ScaleTo::create(kShufflePulseSeconds, 1.0f)),
                                          eng::JumpBy::create(2 * kShufflePulseSeconds, eng::Vec2(0, 0), kShuffleJumpHeight, 1));
            auto land = eng::CallFunc::create([piece]() {
                piece->setLocalZOrder(kZPiece);
                piece->setType(piece->type, true);
            });
            piece->runAction(eng::Sequence::create(eng::DelayTime::create(delay), start, hop, land));
        }
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(longest + kShuffleTailSeconds),
                                    eng::CallFunc::create([this]() { shuffleTail(); })));
}

void GameKernel::shuffleTail() {
    if (matchAll(false)) {
        matchAll(true);
        markObstacle();
        playClearSoundGated();
        doClear(true);
        shuffleCount = 0;
        return;
    }
    if (hasBelt && beltStepDue) {
        moveBoard();
        beltStepDue = !beltStepDue;
        return;
    }
    // The cascades of the move before were counted; the next move starts its own count.
    if (validateBox()) {
        if (checkGame()) return;
        shuffleCount = 0;
        comboCount = 0;
        handBoardBack();
        return;
    }
    if (shuffleCount < kMaxShuffles) {
        exchangeBox();
        return;
    }
    giveShuffleColourBomb(*this);
    shuffleCount = 0;
    comboCount = 0;
    giveTurnInput();
}

void GameKernel::doCombo() {
    if (comboCount >= kComboGood) {
        if (eng::Sprite* praise = eng::Sprite::create(praisePicture(comboCount))) {
            praise->setPosition(visibleSize.width / 2, visibleSize.height / 2);
            addChild(praise, kZPraise);
            praise->runAction(eng::Sequence::create(MyUtils::showAction(), eng::RemoveSelf::create()));
        }
    }
    comboCount = 0;
}
