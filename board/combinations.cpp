// Two specials swapped together: stripe and bomb pairs make bigger blasts, a colour bomb turns
// every piece of a colour into a stripe or a bomb and detonates them one after the other, takes
// one colour from a plain piece, or clears the whole board in rings with another colour bomb.
// Like single specials the combinations only mark cells; clear passes remove what they marked.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "board/BaseBox.h"
#include "board/BoardServices.h"
#include "board/Cage.h"
#include "board/GameKernel.h"
#include "board/effect_nodes.h"
#include "engine/actions.h"
#include "engine/easing.h"
#include "engine/random.h"
#include "engine/skeleton.h"

using namespace board;

namespace {

constexpr float kPairApartPoints = 20.0f;
constexpr float kPairApartSeconds = 0.3f;
constexpr float kPairHoldSeconds = 0.1f;
constexpr float kPairMeetSeconds = 0.2f;
constexpr float kPairFadeSeconds = 0.1f;
constexpr float kPairGrow = 1.25f;
constexpr float kPairEaseRate = 2.0f;
constexpr float kPairSkeletonSeconds = 0.6f;
constexpr float kPairSkeletonFade = 0.2f;
constexpr float kSideBySideRotation = 90.0f;
constexpr float kColourPairFade = 0.1f;
constexpr float kColourPairDrop = 10.0f;        // points the skeleton sits below the midpoint
constexpr float kColourPairSkeletonTail = 2.5f;  // after the rings start
constexpr float kSpentGrow = 1.15f;
constexpr float kSpentGrowSeconds = 0.2f;
constexpr float kComboRockDegrees = 5.0f;
constexpr float kComboRockSeconds = 0.05f;
constexpr float kCrossBeamScaleX = 0.7f;
constexpr float kCrossBeamSeconds = 2.0f;
constexpr float kStripePairBeamSeconds = 1.5f;
constexpr int kZAreaBombSkeleton = 20;
constexpr int kZAreaLanding = 22;

bool stripe(int special) { return special == kSpecialRow || special == kSpecialColumn; }
bool stripeOrBomb(int special) { return stripe(special) || special == kSpecialBomb; }

bool inside(const GameKernel& k, int c, int r) { return c >= 0 && r >= 0 && c < k.cols && r < k.rows; }

void setAllIdle(GameKernel& k) {
    for (int c = 0; c < k.cols; ++c)
        for (int r = 0; r < k.rows; ++r) k.matchStatus[c][r] = kStatusIdle;
}

// The show of a stripe or bomb pair: the pieces part, grow, meet at `meet` and fade; they stay on
// their cells, plain and invisible, for the combination's marks to clear.
void pairShow(GameKernel& k, BaseBox* a, BaseBox* b, const std::vector<BaseBox*>& copies, const eng::Vec2& meet) {
    for (const BaseBox* piece : copies) effects::creditStripe(k, piece->col, piece->row, piece->type, piece->special);
    const eng::Vec2 pa = k.getPoint(a->col, a->row);
    const eng::Vec2 pb = k.getPoint(b->col, b->row);
    for (BaseBox* piece : {a, b}) {
        piece->setSpecial(kSpecialNone);
        piece->setLocalZOrder(kZPicked);
    }
    const bool sideBySide = a->row == b->row;
    if (eng::SkeletonAnimation* flash =
            effects::skeleton(k.boardNode, "hetishandian", "animation", false, kZPairShow, (pa + pb) * 0.5f,
                              kPairSkeletonSeconds + kPairSkeletonFade)) {
        if (sideBySide) flash->setRotation(kSideBySideRotation);
        flash->runAction(eng::Sequence::create(eng::DelayTime::create(kPairSkeletonSeconds),
                                               eng::FadeOut::create(kPairSkeletonFade)));
    }
    const float d = sideBySide ? (a->col <= b->col ? 1.0f : -1.0f) : (a->row <= b->row ? 1.0f : -1.0f);
    const eng::Vec2 axis = sideBySide ? eng::Vec2{kPairApartPoints, 0} : eng::Vec2{0, kPairApartPoints};
    for (auto [piece, sign] : {std::pair{a, -d}, std::pair{b, d}}) {
        piece->runAction(eng::EaseIn::create(
            eng::Sequence::create(eng::Spawn::create(eng::MoveBy::create(kPairApartSeconds, axis * sign),
                                                     eng::ScaleTo::create(kPairApartSeconds, kPairGrow)),
                                  eng::DelayTime::create(kPairHoldSeconds), eng::MoveTo::create(kPairMeetSeconds, meet),
                                  eng::FadeOut::create(kPairFadeSeconds)),
            kPairEaseRate));
    }
}

}  // namespace

bool GameKernel::matchSuper(BaseBox* a, BaseBox* b) {
    if (!a || !b) return false;
    const int sa = a->special;
    const int sb = b->special;
    const bool colourA = sa == kSpecialColourBomb;
    const bool colourB = sb == kSpecialColourBomb;
    const bool pair = stripeOrBomb(sa) && stripeOrBomb(sb);
    const bool colourWithSpecial = (colourA && (colourB || stripeOrBomb(sb))) || (colourB && stripeOrBomb(sa));
    const bool colourWithPlain = (colourA && sb == kSpecialNone && b->type <= kMaxMatchType) ||
                                 (colourB && sa == kSpecialNone && a->type <= kMaxMatchType);
    if (!pair && !colourWithSpecial && !colourWithPlain) return false;
    if (grassBg[a->col][a->row] || grassBg[b->col][b->row]) {
        grassBg[a->col][a->row] = true;
        grassBg[b->col][b->row] = true;
    }
    const int ac = a->col;
    const int ar = a->row;
    const eng::Vec2 pa = getPoint(a->col, a->row);
    const eng::Vec2 pb = getPoint(b->col, b->row);
    if (colourA && colourB) {
        superDelay = -1;
        for (BaseBox* piece : {a, b}) {
            piece->setSpecial(kSpecialNone);
            piece->setLocalZOrder(kZPicked);
            piece->runAction(eng::FadeOut::create(kColourPairFade));
        }
        effects::shakeBoardNode(*this, {{kBoardShakePoints, kBoardShakePoints},
                               {-kBoardShakePoints, -kBoardShakePoints},
                               {-kBoardShakePoints, kBoardShakePoints},
                               {kBoardShakePoints, -kBoardShakePoints}});
        services::playSound("music/game_rainbow_double.mp3");
        effects::skeleton(boardNode, "colorcolor", "animation", false, kZPairShow,
                          (pa + pb) * 0.5f - eng::Vec2{0, kColourPairDrop}, kColourPairRings + kColourPairSkeletonTail);
        effects::after(this, kColourPairRings, [this, ac, ar]() { shakeAll(ac, ar); });
        return true;
    }
    if (colourA || colourB) {
        BaseBox* bomb = colourA ? a : b;
        BaseBox* other = colourA ? b : a;
        if (stripeOrBomb(other->special)) {
            superDelay = -1;
            bomb->setSpecial(kSpecialNone);
            other->comboMarked = true;
            if (other->special == kSpecialBomb) {
                markColorAndArea(bomb->col, bomb->row, other->type);
            } else {
                markColorAndCol(bomb->col, bomb->row, other->type);
            }
            return true;
        }
        // A plain piece dragged onto the colour bomb scores; the colour bomb dragged does not.
        if (colourB) score += kPointsPerSpecial;
        const int colour = other->type;
        const int kind = other->kind;
        a->setSpecial(kSpecialNone);
        b->setSpecial(kSpecialNone);
        superDelay = matchColor(bomb->col, bomb->row, colour, kind);
        return true;
    }
    score += kPointsPerPairSwap;
    if (sa == kSpecialBomb && sb == kSpecialBomb) {
        superDelay = -1;
        pairShow(*this, a, b, {}, pa);
        effects::after(this, kBombPairMarkDelay, [this, ac, ar]() { markAreaAndArea(ac, ar); });
        return true;
    }
    if (sa == kSpecialBomb || sb == kSpecialBomb) {
        superDelay = kStripeBombSuperDelay;
        const int rowType = b->type;
        const int colType = a->type;
        pairShow(*this, a, b, {sa == kSpecialBomb ? b : a}, (pa + pb) * 0.5f);
        effects::after(this, kPairShowMarkDelay,
                       [this, ac, ar, rowType, colType]() { markAreaAndCol(ac, ar, rowType, colType); });
        return true;
    }
    superDelay = kStripePairSuperDelay;
    const int typeA = a->type;
    const int typeB = b->type;
    pairShow(*this, a, b, {b, a}, pa);
    effects::after(this, kPairShowMarkDelay, [this, ac, ar, typeA, typeB]() {
        if (services::skeletonData("hengshuxiao")) {
            const eng::Vec2 at = getActualPoint(getPoint(ac, ar));
            if (eng::SkeletonAnimation* across = effects::skeleton(this, "hengshuxiao", "animation" + std::to_string(typeA),
                                                                   false, kZFlight, at, kStripePairBeamSeconds))
                across->setRotation(kSideBySideRotation);
            effects::skeleton(this, "hengshuxiao", "animation" + std::to_string(typeB), false, kZFlight, at,
                              kStripePairBeamSeconds);
        }
        MapShock(kShockJolt, kShockHorizontal);
        markColAndCol(ac, ar);
    });
    return true;
}

void GameKernel::shakeAll(int col, int row) {
    int rings = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (const BaseBox* b = boxes[c][r]; b && b->special == kSpecialColourBomb) continue;
            const int ring = std::max(std::abs(c - col), std::abs(r - row));
            rings = std::max(rings, ring);
            effects::after(this, static_cast<float>(ring) * kRingStep, [this, c, r]() {
                markAvail(c, r);
                doClear(false);
            });
        }
    }
    const float last = std::max(static_cast<float>(rings) * kRingStep, kRingStep);
    effects::after(this, last + kRingStep, [this]() {
        setAllIdle(*this);
        fillBox();
    });
}

namespace {

// What the two colour-bomb combinations with a stripe or a bomb share: the spent colour bomb,
// the flights, the conversions and the sequencer that detonates the converted pieces.
struct ColourCombo {
    int special;               // what the targets become: a stripe (1 or 2 at random) or a bomb
    float cagedHitDelay;       // a caged target's cage is hit this long after its stagger
    float sequencerStart;      // plus one stagger per target
    int landingZ;
    bool landingGrow;
    bool spreadHoney;          // the targets take the colour bomb's honey at once
};

void colourCombo(GameKernel& k, int col, int row, int colour, const ColourCombo& combo) {
    k.matchStatus[col][row] = kStatusClear;
    if (BaseBox* spent = k.boxes[col][row]) {
        spent->setTag(kSpentBombTag);
        spent->runAction(eng::Sequence::create(eng::ScaleTo::create(kSpentGrowSeconds, kSpentGrow),
                                               eng::ScaleTo::create(kSpentGrowSeconds, 0.0f)));
    }
    const eng::Vec2 from = k.getPoint(col, row);
    const bool honey = k.grassBg[col][row];
    struct Target {
        int c, r;
        int special;
    };
    std::vector<Target> targets;
    if (colour <= kMaxMatchType) {
        for (int r = k.rows - 1; r >= 0; --r) {
            for (int c = 0; c < k.cols; ++c) {
                const BaseBox* b = k.boxes[c][r];
                if (!b || b->moving || b->type != colour || b->kind != 0 || k.paoPaos[c][r]) continue;
                int special = combo.special;
                if (special != kSpecialBomb) special = eng::Random::next() % 2 == 0 ? kSpecialRow : kSpecialColumn;
                if (combo.spreadHoney && honey) k.setGrassBg(c, r);
                targets.push_back({c, r, special});
            }
        }
    }
    const int n = static_cast<int>(targets.size());
    const float stagger = kFlightStagger * static_cast<float>(n);
    effects::skeleton(k.boardNode, "color", "animation2", true, kZFlight, from, stagger + kComboSkeletonEnd);
    services::playSound("music/butterfly.mp3");
    for (int i = 0; i < n; ++i) {
        const Target t = targets[i];
        const float at = kFlightStagger * static_cast<float>(i + 1);
        GameKernel* kp = &k;
        effects::after(&k, at + kFlightStart, [kp, from, t, combo]() {
            effects::launchFlight(*kp, from, t.c, t.r, [kp, t, combo]() {
                effects::skeleton(kp->boardNode, "color_zhong", "animation", true, combo.landingZ, kp->getPoint(t.c, t.r),
                                  kEffectSkeletonSeconds);
                effects::rockTarget(*kp, t.c, t.r, combo.landingGrow, kComboRockDegrees, kComboRockSeconds);
            });
        });
        if (k.cages[t.c][t.r]) {
            effects::after(&k, at + combo.cagedHitDelay, [kp, t]() {
                kp->matchStatus[t.c][t.r] = kStatusClear;
                kp->clearCage(t.c, t.r);
            });
            continue;
        }
        effects::after(&k, at + kConvertDelay, [kp, t]() {
            BaseBox* piece = kp->boxes[t.c][t.r];
            if (!piece) return;
            piece->comboMarked = true;
            piece->setSpecial(t.special);
            if (t.special == kSpecialBomb) piece->willBomb();
        });
    }
    const bool bombs = combo.special == kSpecialBomb;
    GameKernel* kp = &k;
    effects::after(&k, stagger + combo.sequencerStart, [kp, bombs]() {
        std::vector<std::pair<int, int>> found;
        for (int r = kp->rows - 1; r >= 0; --r) {
            for (int c = 0; c < kp->cols; ++c) {
                const BaseBox* b = kp->boxes[c][r];
                if (b && b->comboMarked && (bombs ? b->special == kSpecialBomb : stripe(b->special))) found.emplace_back(c, r);
            }
        }
        if (found.empty()) {
            kp->doClear(true);
            return;
        }
        for (std::size_t j = 0; j < found.size(); ++j) {
            const auto [c, r] = found[j];
            const bool settle = j + 1 == found.size();
            effects::after(kp, kFlightStagger * static_cast<float>(j + 1), [kp, c, r, settle]() {
                kp->matchStatus[c][r] = kStatusClear;
                kp->doClear(settle);
            });
        }
    });
}

}  // namespace

int GameKernel::markColorAndCol(int col, int row, int colour) {
    colourCombo(*this, col, row, colour,
                {kSpecialRow, kConvertDelay, kStripeSequencerStart, kZFlight, true, false});
    return -1;
}

int GameKernel::markColorAndArea(int col, int row, int colour) {
    colourCombo(*this, col, row, colour,
                {kSpecialBomb, kCagedAreaHitDelay, kBombSequencerStart, kZAreaLanding, false, true});
    return -1;
}

void GameKernel::markAreaAndCol(int col, int row, int rowType, int colType) {
    services::playSound("music/matchbonus1.mp3");
    const bool honey = grassBg[col][row];
    if (services::skeletonData("hengshuxiao2")) {
        const eng::Vec2 at = getActualPoint(getPoint(col, row));
        if (auto* across = effects::skeleton(this, "hengshuxiao2", "animation" + std::to_string(rowType), false, kZFlight,
                                             at, kCrossBeamSeconds))
            across->setScale(kCrossBeamScaleX, 1.0f);
        if (auto* along = effects::skeleton(this, "hengshuxiao2", "animation" + std::to_string(colType), false, kZFlight,
                                            at, kCrossBeamSeconds)) {
            along->setScale(kCrossBeamScaleX, 1.0f);
            along->setRotation(kSideBySideRotation);
        }
    }
    MapShock(kShockJolt, kShockHorizontal);
    for (int r = row - 1; r <= row + 1; ++r) {
        if (!inside(*this, col, r)) continue;
        if (honey) setGrassBg(col, r);
        matchRow(col, r, rowType, false);
    }
    for (int c = col - 1; c <= col + 1; ++c) {
        if (!inside(*this, c, row)) continue;
        if (honey) setGrassBg(c, row);
        matchCol(c, row, colType, false);
    }
}

void GameKernel::markAreaAndArea(int col, int row) {
    services::playSound("music/bigbomb.mp3");
    int rings = 0;
    for (int r = row - 2; r <= row + 2; ++r) {
        for (int c = col - 2; c <= col + 2; ++c) {
            if (!inside(*this, c, r) || matchStatus[c][r] != kStatusIdle) continue;
            if (BaseBox* b = boxes[c][r]; b && b->special == kSpecialColourBomb) {
                if (!b->primed) b->willBomb();
                continue;
            }
            const int ring = std::max(std::abs(c - col), std::abs(r - row));
            rings = std::max(rings, ring);
            effects::after(this, static_cast<float>(ring) * kBigBombStep + kBigBombStart, [this, c, r]() {
                markAvail(c, r);
                doClear(false);
            });
        }
    }
    effects::after(this, kBigBombStart, [this, col, row]() {
        effects::shakeBoardNode(*this, {{kBoardShakePoints, kBoardShakePoints}, {-kBoardShakePoints, -kBoardShakePoints}});
        effects::skeleton(boardNode, "boom", "animation2", false, kZAreaBombSkeleton, getPoint(col, row),
                          kEffectSkeletonSeconds);
        MapShock(kShockPulse, kShockHorizontal);
    });
    const float last = std::max(static_cast<float>(rings) * kBigBombStep + kBigBombStart, kRingStep);
    effects::after(this, last + kBigBombTail, [this]() {
        setAllIdle(*this);
        fillBox();
    });
}

void GameKernel::markColAndCol(int col, int row) {
    const int rowType = eng::Random::next() % kColours + 1;
    const int colType = eng::Random::next() % kColours + 1;
    matchRow(col, row, rowType, false);
    matchCol(col, row, colType, false);
    effects::gatedSound(this, stripeSoundGate, "music/hengshu2.mp3", kSpecialSoundGateSeconds);
}
