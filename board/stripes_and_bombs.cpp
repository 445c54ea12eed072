// Special pieces fired by a clear pass: stripes beam along their line up to a jelly, bombs blast
// the 3 by 3 square around them twice, colour bombs send a flight to every idle piece of one
// colour. Effects only mark cells (the blast marking rule); the next pass removes what they marked,
// so the specials they catch fire in turn.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "board/BaseBox.h"
#include "board/BoardServices.h"
#include "board/Cage.h"
#include "board/Floor.h"
#include "board/GameKernel.h"
#include "board/Obstacle.h"
#include "board/PaoPao.h"
#include "board/effect_nodes.h"
#include "engine/actions.h"
#include "engine/clipping_node.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"

using namespace board;

namespace {

// A beam that stops at a jelly presses it to three quarters of its size along the beam and pushes
// it 15 points. With 0.2 seconds out, 0.1 held and 0.2 back, the wobble lasts 0.5 seconds.
constexpr float kJellySquash = 0.75f;
constexpr float kJellyPushPoints = 15.0f;
constexpr float kJellySquashSeconds = 0.2f;
constexpr float kJellyHoldSeconds = 0.1f;
constexpr float kBeamClipThreshold = 0.5f;
constexpr float kBeamStencilWidth = 4.0f;   // cells across the beam
constexpr float kBeamStencilTrim = 0.5f;    // cells the stencil is shorter than the beam
constexpr float kBeamRotation = 90.0f;
constexpr float kBombFadeSeconds = 0.1f;
constexpr float kBombGrow = 1.1f;
constexpr float kTargetRockSeconds = 0.06f;
constexpr float kTargetRockDegrees = 8.0f;

// Both tests are needed: colour pieces carry a kind too, so the kind alone would not tell a jelly.
// Null gives false, so empty cells can be passed in.
bool isJelly(const BaseBox* piece) { return piece && piece->type >= kBoxType && piece->kind == kJellyKind; }

}  // namespace

// The blast marking rule. Cells off the board or no longer idle are left alone, so overlapping
// effects can mark the same cell repeatedly without harm. Obstacles, bubbles and box pieces take a
// hit in obstacleHit, while colour pieces are marked in matchStatus; a bubble or obstacle takes
// the hit in place of the piece in its cell.
void GameKernel::markAvail(int col, int row, int) {
    if (col < 0 || row < 0 || col >= cols || row >= rows || matchStatus[col][row] != kStatusIdle) return;
    if (obstacles[col][row] || paoPaos[col][row]) {
        obstacleHit[col][row] = kStatusClear;
        return;
    }
    if (BaseBox* piece = boxes[col][row]; piece && !piece->moving) {
        if (piece->type >= kBoxType) {
            obstacleHit[col][row] = kStatusClear;
        } else {
            matchStatus[col][row] = kStatusClear;
        }
        return;
    }
    // Reached by an empty cell or one whose piece is still moving: it is marked only if there is a
    // floor to clear.
    if (floors[col][row]) matchStatus[col][row] = kStatusClear;
}

// Fires what the current marks have caught and returns the longest wait asked for, or -1 when
// nothing needs one. Marks count at once for cells still ahead in the scan: a row stripe at column
// 2 that marks a special at column 5 fires it in this same call, while one at column 0 has been
// passed and is left for a later call.
float GameKernel::doSpecial(float settle) {
    float wait = -1.0f;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            Obstacle* jar = obstacles[c][r];
            if (obstacleHit[c][r] == kStatusClear && !paoPaos[c][r] && jar && jar->kind == kHoneyJarKind &&
                jar->level == 1) {
                // A jar on its last level pours when hit, unless a bubble covers it. The honey
                // comes after a delay, so the wait has to be raised here for the caller to allow
                // for it.
                jar->pouring = true;
                effects::after(this, kHoneyJarDelay, [this, c, r]() {
                    grassBg[c][r] = true;
                    markColAndCol(c, r);
                });
                wait = std::max(wait, kHoneyJarWait);
            } else if (matchStatus[c][r] >= kStatusClear && !cages[c][r] && boxes[c][r]) {
                wait = std::max(wait, matchSpecial(c, r, boxes[c][r]->type, settle));
            }
        }
    }
    return wait;
}

// Fires the special on one piece and returns how long its effect needs; -1 means that there is
// nothing to wait for, which is also the answer for a plain piece.
float GameKernel::matchSpecial(int col, int row, int type, float settle) {
    BaseBox* piece = boxes[col][row];
    if (!piece) return -1.0f;
    switch (piece->special) {
        case kSpecialRow:
        case kSpecialColumn:
            score += kPointsPerSpecial;
            if (piece->special == kSpecialRow) {
                matchRow(col, row, type, true);
            } else {
                matchCol(col, row, type, true);
            }
            effects::gatedSound(this, stripeSoundGate, "music/hengshu.mp3", kSpecialSoundGateSeconds);
            // The special is spent here; if it stayed, the next scan that found the cell marked
            // would fire the stripe again.
            piece->setSpecial(kSpecialNone);
            return kStripeWait;
        case kSpecialBomb: {
            score += kPointsPerSpecial;
            matchArea(col, row, type);
            effects::gatedSound(this, bombSoundGate, "music/bomb.mp3", kSpecialSoundGateSeconds);
            effects::shakeBoardNode(*this, {{kBoardShakePoints, kBoardShakePoints}, {-kBoardShakePoints, -kBoardShakePoints}});
            effects::skeleton(boardNode, "boom", "animation", false, kZBombSkeleton, getPoint(col, row),
                              kEffectSkeletonSeconds);
            MapShock(kShockPulse, kShockHorizontal);
            // This tells the two blasts apart: a bomb already primed has its special removed,
            // while any other goes through willBomb and is not stripped of its special here.
            if (piece->primed) {
                piece->setSpecial(kSpecialNone);
            } else {
                piece->willBomb();
            }
            return kBombWait;
        }
        case kSpecialColourBomb: {
            // With a settle of exactly 0 the colour bomb is held back before it scores or picks a
            // colour, and it keeps its special for a later call.
            if (settle == 0) return -1.0f;
            score += kPointsPerSpecial;
            const int colour = getBoxType();
            eng::log("type %d", colour);
            if (colour == -1) {
                // Primed once: it pulses until a colour is back on the board.
                if (!piece->primed) piece->willBomb();
                return -1.0f;
            }
            const float wait = matchColor(col, row, colour, 0);
            piece->setSpecial(kSpecialNone);
            return wait;
        }
        default:
            return -1.0f;
    }
}

namespace {

// The jelly a beam stops at squashes away from the beam and springs back.
void wobbleJelly(GameKernel& k, int col, int row, const eng::Vec2& push, float scaleX, float scaleY) {
    // The piece is used without a null check, so callers must have found a jelly on this cell
    // first. The way back is a move to the cell's own point rather than by an offset, so the jelly
    // ends exactly in place.
    BaseBox* jelly = k.boxes[col][row];
    jelly->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(kJellySquashSeconds, scaleX, scaleY), eng::MoveBy::create(kJellySquashSeconds, push)),
        eng::DelayTime::create(kJellyHoldSeconds),
        eng::Spawn::create(eng::ScaleTo::create(kJellySquashSeconds, 1.0f),
                           eng::MoveTo::create(kJellySquashSeconds, k.getPoint(col, row)))));
}

// The beam's look: the skeleton clipped to the beam's length; clip and skeleton go together.
void showBeam(GameKernel& k, const eng::Vec2& at, const eng::Vec2& from, const eng::Vec2& to, int type, bool across,
              const eng::Vec2& stencilScale) {
    eng::SkeletonData* data = services::skeletonData("hengshuxiao");
    if (!data) return;
    eng::ClippingNode* clip = eng::ClippingNode::create();
    if (!clip) return;
    clip->setAlphaThreshold(kBeamClipThreshold);
    clip->setInverted(false);
    k.boardNode->addChild(clip, kZBeam);
    if (eng::SkeletonAnimation* beam = effects::skeleton(clip, "hengshuxiao", "animation" + std::to_string(type), false,
                                                         kZFlight, at, kEffectSkeletonSeconds)) {
        if (across) beam->setRotation(kBeamRotation);
    }
    // The stencil sits midway between the two ends, so the visible part of the beam follows them
    // even when a jelly on one side makes that arm shorter.
    if (eng::Sprite* stencil = eng::Sprite::create("grade/bai.png")) {
        stencil->setPosition((from + to) * 0.5f);
        stencil->setScale(stencilScale.x, stencilScale.y);
        clip->setStencil(stencil);
    }
    clip->runAction(eng::Sequence::create(eng::DelayTime::create(kEffectSkeletonSeconds), eng::RemoveSelf::create()));
}

}  // namespace

namespace {

// One stripe's beam along its line: `across` a row, else a column. Each way from the stripe's own
// cell it marks cells by the blast rule up to a jelly (which wobbles away and is its end) or the
// board's edge (an end kBeamBeyondEdge cells past it); honey spreads from the nearest honey cell
// each way up to the ends. With `show` the stripe is counted and the beam is seen and felt.
void beam(GameKernel& k, int col, int row, int type, bool show, bool across) {
    const int along = across ? col : row;
    const int length = across ? k.cols : k.rows;
    auto cell = [&](int i) { return across ? std::pair{i, row} : std::pair{col, i}; };
    if (show) effects::creditStripe(k, col, row, type, across ? kSpecialRow : kSpecialColumn);
    // These ends stand when no jelly is met. On a line of 9 cells the last cells are 0 and 8, and
    // the ends lie kBeamBeyondEdge cells past them.
    int ends[2] = {-kBeamBeyondEdge - 1, length + kBeamBeyondEdge};
    for (int side = 0; side < 2; ++side) {
        const int step = side == 0 ? -1 : 1;
        // Both sides start on the stripe's own cell; the second visit changes nothing, because
        // marking is repeatable. The jelly itself is not marked, and it wobbles even when show is
        // false.
        for (int i = along; i >= 0 && i < length; i += step) {
            const auto [c, r] = cell(i);
            if (isJelly(k.boxes[c][r])) {
                const float push = kJellyPushPoints * static_cast<float>(step);
                wobbleJelly(k, c, r, across ? eng::Vec2{push, 0} : eng::Vec2{0, push}, across ? kJellySquash : 1.0f,
                            across ? 1.0f : kJellySquash);
                ends[side] = i;
                break;
            }
            k.markAvail(c, r);
        }
    }
    // Honey needs a second round because its limits are the ends found above. Each side looks
    // outward from the own cell, so honey on one side does not cross to the other unless the own
    // cell has it.
    for (int side = 0; side < 2; ++side) {
        const int step = side == 0 ? -1 : 1;
        // The stop is exclusive and kept to the board. With a jelly at 2 and honey at 5 on the low
        // side, cells 5, 4 and 3 get honey and the jelly's cell does not; without a jelly the stop
        // is -1 and cell 0 is included.
        const int stop = side == 0 ? std::max(ends[0], -1) : std::min(ends[1], length);
        for (int i = along; i >= 0 && i < length; i += step) {
            const auto [c, r] = cell(i);
            if (!k.grassBg[c][r]) continue;
            // Honey past this side's jelly lies outside the beam: its range is empty.
            for (int h = i; h * step < stop * step; h += step) {
                const auto [hc, hr] = cell(h);
                k.setGrassBg(hc, hr);
            }
            break;
        }
    }
    if (!show) return;
    // An end without a jelly lies off the board, so getPoint must accept indices outside the grid.
    const auto [lowCol, lowRow] = cell(ends[0]);
    const auto [highCol, highRow] = cell(ends[1]);
    // Jellies at 2 and 7 give a span of 5 less 0.5, that is 4.5 cells.
    const float span = static_cast<float>(ends[1] - ends[0]) - kBeamStencilTrim;
    showBeam(k, k.getPoint(col, row), k.getPoint(lowCol, lowRow), k.getPoint(highCol, highRow), type, across,
             across ? eng::Vec2{span, kBeamStencilWidth} : eng::Vec2{kBeamStencilWidth, span});
    k.MapShock(kShockJolt, across ? kShockHorizontal : kShockVertical);
}

}  // namespace

void GameKernel::matchRow(int col, int row, int type, bool show) { beam(*this, col, row, type, show, true); }
void GameKernel::matchCol(int col, int row, int type, bool show) { beam(*this, col, row, type, show, false); }

void GameKernel::matchArea(int col, int row, int) {
    // Only honey under the centre spreads with the blast. The bounds are tested before grassBg is
    // read, so a centre off the board counts as having none.
    const bool honey = col >= 0 && row >= 0 && col < cols && row < rows && grassBg[col][row];
    for (int r = row - 1; r <= row + 1; ++r) {
        for (int c = col - 1; c <= col + 1; ++c) {
            // At corner (0, 0) this leaves 4 of the 9 cells. Cells already marked are skipped
            // before the honey step, so they gain none from this blast.
            if (c < 0 || r < 0 || c >= cols || r >= rows || matchStatus[c][r] != kStatusIdle) continue;
            if (honey) setGrassBg(c, r);
            markAvail(c, r);
        }
    }
}

namespace {

// An idle piece of types 1..9: a colour a fired colour bomb can take.
bool idleColour(const GameKernel& k, int c, int r) {
    const BaseBox* b = k.boxes[c][r];
    return b && k.matchStatus[c][r] == kStatusIdle && b->type >= 1 && b->type <= kMaxMatchType;
}

}  // namespace

int GameKernel::getBoxType() {
    // Each idle piece adds its type, repeats included, so common colours are likelier: with six
    // pieces of type 2 and three of type 5, type 2 has six of the nine places.
    std::vector<int> found;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (idleColour(*this, c, r)) found.push_back(boxes[c][r]->type);
    eng::log("existSet %d", static_cast<int>(found.size()));
    if (found.empty()) return -1;
    const int index = eng::Random::next() % static_cast<int>(found.size());
    eng::log("existSet ii %d", index);
    eng::log("existSet t %d", index);
    return found[index];
}

// Uses the same test as getBoxType, so it is true exactly when that method would find a colour; it
// stops at the first match and draws no random number.
bool GameKernel::colourLeft() const {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (idleColour(*this, c, r)) return true;
    return false;
}

// Sends one flight to each matching piece and returns the time until the next pass. The marks are
// made only as the flights land, so a caller that went on sooner would miss them.
float GameKernel::matchColor(int col, int row, int colour, int kind) {
    colorBombing = true;
    const bool honey = grassBg[col][row];
    // Marking the bomb's own cell before the search keeps it out of the targets.
    matchStatus[col][row] = kStatusClear;
    markObstacle(col, row);
    if (BaseBox* bomb = boxes[col][row]; bomb && !cages[col][row]) {
        bomb->runAction(eng::Sequence::create(eng::ScaleTo::create(kBombFadeSeconds, kBombGrow),
                                              eng::ScaleTo::create(kBombFadeSeconds, 0.0f)));
        bomb->setVisible(false);
    }
    std::vector<std::pair<int, int>> targets;
    if (colour <= kMaxMatchType) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const BaseBox* b = boxes[c][r];
                if (b && !b->moving && b->type == colour && b->kind == kind && !paoPaos[c][r] &&
                    matchStatus[c][r] <= kStatusIdle)
                    targets.emplace_back(c, r);
            }
        }
    }
    // Three targets give a spread of three staggers, and the last flight starts at spread plus
    // kFlightStart. Without targets the spread is 0 and only the fixed waits remain.
    const float spread = kFlightStagger * static_cast<float>(targets.size());
    const eng::Vec2 from = getPoint(col, row);
    effects::skeleton(boardNode, "color", "animation2", true, kZFlight, from,
                      spread + kColourBombTail + kColourSkeletonLinger);
    services::playSound("music/butterfly.mp3");
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const auto [c, r] = targets[i];
        effects::after(this, kFlightStagger * static_cast<float>(i + 1) + kFlightStart, [this, from, c, r, honey]() {
            // Honey reaches the target's cell when its flight starts, not when it lands. Whether
            // the bomb stood on honey was read at the start, so later changes to its cell do not
            // matter.
            if (honey) setGrassBg(c, r);
            effects::launchFlight(*this, from, c, r, [this, c, r]() {
                // The cell is judged again on landing: if something else has marked it meanwhile,
                // markAvail leaves it as it is.
                markAvail(c, r);
                markObstacle(c, r);
                effects::skeleton(boardNode, "color_zhong", "animation", true, kZFlight, getPoint(c, r),
                                  kEffectSkeletonSeconds);
                effects::rockTarget(*this, c, r, true, kTargetRockDegrees, kTargetRockSeconds);
            });
        });
    }
    // The flag is cleared by its own timer, counted from the same spread as the flights, so it
    // stays set longer the more targets there are.
    effects::after(this, spread + kColourBombTail, [this]() { colorBombing = false; });
    return spread + kColourBombPassWait;
}
