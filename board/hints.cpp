// The move search and the hint. One search answers whether any swap makes a match (the no-move
// test of the turn loop and the reshuffle) and which swap the idle player is shown: swaps are
// tried in a fixed order and rated by the best match they would make.
#include "board/BaseBox.h"
#include "board/GameKernel.h"
#include "engine/actions.h"
#include "engine/easing.h"

using namespace board;

namespace {

constexpr int kTipMark = 2;  // a cell of the would-be match of the swap being rated

bool inside(const GameKernel& k, int c, int r) { return c >= 0 && r >= 0 && c < k.cols && r < k.rows; }

// A piece there may take part in a swap: no cage holds it and no bubble covers it.
bool free(const GameKernel& k, int c, int r) { return inside(k, c, r) && !k.cages[c][r] && !k.paoPaos[c][r]; }

// Marks the run through (col, row) along (dc, dr) over pieces of its type without bubbles.
void markRun(GameKernel& k, int col, int row, int dc, int dr) {
    const int type = k.boxes[col][row]->type;
    for (int sign : {-1, 1}) {
        // Starting at step 1 leaves the cell itself unmarked. With alike pieces in columns 1, 2
        // and 4 around column 3, the first pass marks 2 then 1, and the second marks 4.
        for (int step = 1;; ++step) {
            const int c = col + sign * dc * step;
            const int r = row + sign * dr * step;
            if (!inside(k, c, r) || !k.boxes[c][r] || k.boxes[c][r]->type != type || k.paoPaos[c][r]) break;
            k.tipMarks[c][r] = kTipMark;
        }
    }
}

}  // namespace

// The first search only asks whether there is anything to show; the second shows a strong swap if
// one exists, and the third falls back one level.
void GameKernel::showTip(float) {
    if (!canTouch || !checkTip(false, kTipStrong - 1)) return;
    if (!checkTip(true, kTipStrong)) checkTip(true, kTipStrong - 1);
}

// A piece is tried with its neighbour at c + 1, then at r + 1, so a pair is met once, and the
// first one good enough ends the search. An accepted swap leaves its marks set, which is what
// showTipAction reads.
bool GameKernel::checkTip(bool show, int strength) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            BaseBox* piece = boxes[c][r];
            if (!piece || !free(*this, c, r)) continue;
            BaseBox* other = nullptr;
            if (free(*this, c + 1, r) && checkSwap(piece, boxes[c + 1][r], strength)) {
                other = boxes[c + 1][r];
            } else if (free(*this, c, r + 1) && checkSwap(piece, boxes[c][r + 1], strength)) {
                other = boxes[c][r + 1];
            }
            if (!other) continue;
            if (show) showTipAction(piece, other);
            return true;
        }
    }
    return false;
}

bool GameKernel::checkCanMatch(int strength) { return checkTip(false, strength); }

bool GameKernel::validateBox() { return checkCanMatch(1); }

// Rates the pair in exchanged places and then exchanges them again, so no return may come between
// the two changeBoxWithBox calls.
bool GameKernel::checkSwap(BaseBox* a, BaseBox* b, int strength) {
    if (!a || !b) return false;
    changeBoxWithBox(a, b);
    // Once the first piece reaches the strength, the second is not rated and its match stays
    // unmarked. Two specials, or a colour bomb with a type below kBoxType, pass at any strength
    // without a match.
    const bool accepted = checkAILv(a->col, a->row) >= strength || checkAILv(b->col, b->row) >= strength ||
                          (a->special == kSpecialColourBomb && b->type < kBoxType) ||
                          (b->special == kSpecialColourBomb && a->type < kBoxType) ||
                          (a->special > 0 && b->special > 0);
    // A refused swap must leave no marks of its own, or the next swap would be rated and shown
    // with them.
    if (!accepted) {
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < rows; ++r)
                if (tipMarks[c][r] > 1) tipMarks[c][r] = 0;
    }
    changeBoxWithBox(a, b);
    return accepted;
}

// Returns -1 for an off-board or empty cell, 0 for no match, 1 for a plain line of three, and
// kTipStrong for a square, a line of four or two crossing lines. So x = 3, y = 1 without a square
// gives 1, while x = 3, y = 3 gives kTipStrong. The other cells of the match are marked on the
// way.
int GameKernel::checkAILv(int col, int row) {
    if (!inside(*this, col, row) || !boxes[col][row]) return -1;
    const int x = matchX(col, row, false);
    const int y = matchY(col, row, false);
    const bool q = matchSquare(col, row, false);
    if (x < 3 && y < 3 && !q) return 0;
    if (x >= 3) markRun(*this, col, row, 1, 0);
    if (y >= 3) markRun(*this, col, row, 0, 1);
    if (q) matchTipSquare(col, row, true);
    int strength = (q || (x >= 3 && y >= 3) || x >= 4 || y >= 4) ? kTipStrong : 1;
    // A plain three also rates as strong when it would take in a special piece. The scan covers
    // the whole board, so marks from the other piece of the swap count too.
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            if (tipMarks[c][r] == kTipMark && boxes[c][r] && boxes[c][r]->special > 0) strength = kTipStrong;
    return strength;
}

bool GameKernel::matchTipSquare(int col, int row, bool mark) {
    const BaseBox* origin = boxes[col][row];
    if (!origin) return false;
    for (const auto& block : kSquareBlocks) {
        const int dx = block[0];
        const int dy = block[1];
        if (!checkSame(col, row + dy, origin->type, origin->kind) || !checkSame(col + dx, row, origin->type, origin->kind) ||
            !checkSame(col + dx, row + dy, origin->type, origin->kind)) {
            continue;
        }
        if (mark) {
            tipMarks[col][row + dy] = kTipMark;
            tipMarks[col + dx][row] = kTipMark;
            tipMarks[col + dx][row + dy] = kTipMark;
        }
        return true;
    }
    return false;
}

void GameKernel::showTipAction(BaseBox* a, BaseBox* b) {
    if (!canTouch || !a || !b) return;
    // The pair leans instead of pulsing: a mark left on either cell would make the loop below stop
    // the lean just started.
    tipMarks[a->col][a->row] = 0;
    tipMarks[b->col][b->row] = 0;
    a->guangxiao();
    b->guangxiao();
    // `d` is a fraction of the way from b to a; a moves by -d and b by d, so they lean together.
    // For a side-by-side pair d.y is 0, which gives kTipSquash in x and kTipStretch in y; a pair
    // one above the other gets the reverse.
    const eng::Vec2 d = (a->getPosition() - b->getPosition()) * (1.0f / kTipLeanParts);
    const float sx = d.x == 0 ? kTipStretch : kTipSquash;
    const float sy = d.y == 0 ? kTipStretch : kTipSquash;
    auto lean = [sx, sy](const eng::Vec2& first) {
        auto there = eng::Spawn::create(eng::MoveBy::create(kTipLegSeconds, first),
                                        eng::ScaleTo::create(kTipLegSeconds, sx, sy));
        auto back = eng::Spawn::create(eng::MoveBy::create(kTipLegSeconds, first * -1.0f),
                                       eng::ScaleTo::create(kTipLegSeconds, 1.0f));
        auto once = eng::Sequence::create(there, eng::DelayTime::create(kTipPauseSeconds), back,
                                          eng::DelayTime::create(kTipPauseSeconds));
        return eng::EaseIn::create(eng::Repeat::create(once, kTipLeans), kTipEaseRate);
    };
    a->runAction(lean(d * -1.0f));
    b->runAction(lean(d));
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            if (tipMarks[c][r] != kTipMark) continue;
            tipMarks[c][r] = 0;
            BaseBox* piece = boxes[c][r];
            if (!piece) continue;
            piece->guangxiao();
            piece->stopAllActions();
            piece->runAction(eng::Sequence::create(eng::ScaleTo::create(kTipPulseSeconds, kTipPulseScale),
                                                   eng::DelayTime::create(kTipPulseHoldSeconds),
                                                   eng::ScaleTo::create(kTipPulseSeconds, 1.0f)));
        }
    }
}

// The timers are set even if giveTurnInput then holds input back, because showTip tests canTouch
// itself when it fires.
void GameKernel::handBoardBack() {
    schedule([this](float dt) { showTip(dt); }, kHintTimerKey, kHintSeconds);
    scheduleOnce([this](float dt) { updatedog(dt); }, kIdleSeconds, kIdleTimerKey);
    giveTurnInput();
}

void GameKernel::giveTurnInput() {
    startTurnRunning = false;
    // The start boosters are still turning pieces into specials: their wait gives input back.
    if (startWaitRunning) return;
    canTouch = true;
}
