// Honey: a cover under cells that spreads through matches that touch it, over the cells special
// blasts clear, and from a poured honey jar; it is never removed. A target 88 counts the normal
// cells still without honey.
#include "board/BaseBox.h"
#include "board/GameKernel.h"
#include "engine/actions.h"
#include "engine/clipping_node.h"
#include "engine/label.h"
#include "engine/sprite.h"

using namespace board;

namespace {

constexpr float kTickStartScale = 4.0f;
constexpr float kTickDelaySeconds = 0.16f;
constexpr float kTickSettleSeconds = 0.5f;
constexpr float kTickDrop = 20.0f;
constexpr int kZTick = 10;
const eng::Vec2 kTickOffset{20.0f, 45.0f};

}  // namespace

// The other functions here set honey through this one, so its refusals hold for lines and squares
// alike. An empty cell takes honey, but a piece with a type above kSugarType keeps it out. Only
// the flag changes; doGrass adds the sprite.
void GameKernel::setGrassBg(int col, int row) {
    if (col < 0 || row < 0 || col >= cols || row >= rows) return;
    if (paoPaos[col][row] || obstacles[col][row] || cages[col][row]) return;
    if (const BaseBox* piece = boxes[col][row]; piece && piece->type > kSugarType) return;
    grassBg[col][row] = true;
}

namespace {

// Honey along the run of pieces alike to the one at (col, row), both ways along (dc, dr), and on
// the cell itself.
void spreadAlong(GameKernel& k, int col, int row, int dc, int dr) {
    if (const BaseBox* origin = k.boxes[col][row]) {
        for (int sign : {-1, 1}) {
            // Only checkSame ends the run; a cell that setGrassBg refuses is passed over. Called
            // at column 3 with alike pieces in columns 2 to 5, it offers honey to 2, then 4 and 5,
            // then 3 itself below.
            for (int c = col + sign * dc, r = row + sign * dr; k.checkSame(c, r, origin->type, origin->kind);
                 c += sign * dc, r += sign * dr) {
                k.setGrassBg(c, r);
            }
        }
    }
    k.setGrassBg(col, row);
}

}  // namespace

void GameKernel::grassX(int col, int row) { spreadAlong(*this, col, row, 1, 0); }
void GameKernel::grassY(int col, int row) { spreadAlong(*this, col, row, 0, 1); }

namespace {

// Index into kSquareBlocks of the first block of alike pieces that holds the cell, or -1.
int squareAt(GameKernel& k, int col, int row) {
    const BaseBox* origin = k.boxes[col][row];
    if (!origin || !k.checkSame(col, row, origin->type, origin->kind)) return -1;
    for (int i = 0; i < 4; ++i) {
        const int dx = kSquareBlocks[i][0];
        const int dy = kSquareBlocks[i][1];
        if (k.checkSame(col + dx, row, origin->type, origin->kind) && k.checkSame(col, row + dy, origin->type, origin->kind) &&
            k.checkSame(col + dx, row + dy, origin->type, origin->kind)) {
            return i;
        }
    }
    return -1;
}

}  // namespace

// The result says whether there is a block, whatever `apply` and the honey are. With `apply`, one
// covered cell is enough to offer honey to all four; with none covered the flags stay as they are.
bool GameKernel::matchSquareGrass(int col, int row, bool apply) {
    const int block = squareAt(*this, col, row);
    if (block < 0) return false;
    const int dx = kSquareBlocks[block][0];
    const int dy = kSquareBlocks[block][1];
    if (apply && (grassBg[col][row] || grassBg[col + dx][row] || grassBg[col][row + dy] || grassBg[col + dx][row + dy])) {
        grassS(col, row);
    }
    return true;
}

void GameKernel::grassS(int col, int row) {
    setGrassBg(col, row);
    // The same lookup as in matchSquareGrass, so both work on the same block. Without a block only
    // the cell itself is offered honey.
    const int block = squareAt(*this, col, row);
    if (block < 0) return;
    const int dx = kSquareBlocks[block][0];
    const int dy = kSquareBlocks[block][1];
    setGrassBg(col + dx, row);
    setGrassBg(col, row + dy);
    setGrassBg(col + dx, row + dy);
}

// Brings sprites and honey targets in line with the flags. The count is taken anew instead of
// being lowered, so repeated calls agree: 40 normal cells with 37 flagged leave 3.
void GameKernel::doGrass() {
    int uncovered = 0;
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            if (holeMap[c][r] != 0) continue;
            if (!grassBg[c][r]) {
                ++uncovered;
                continue;
            }
            // A flagged cell counts as covered even when its sprite cannot be made now; the slot
            // stays null, so a later call tries again.
            if (grassSprites[c][r] || !clipNode) continue;
            eng::Sprite* cover = eng::Sprite::create("box/grass_bg.png");
            if (!cover) continue;
            cover->setPosition(getPoint(c, r));
            cover->setScale(0.0f);
            clipNode->addChild(cover, kZMarker);
            cover->runAction(eng::Sequence::create(eng::ScaleTo::create(kHoneyGrowSeconds, kHoneyGrowScale),
                                                   eng::ScaleTo::create(kHoneySettleSeconds, 1.0f)));
            grassSprites[c][r] = cover;
        }
    }
    const int n = targetCount < kMaxTargets ? targetCount : kMaxTargets;
    for (int i = 0; i < n; ++i) {
        if (targets[i].type != kTargetHoney || targetLeft[i] <= 0) continue;
        targetLeft[i] = uncovered;
        eng::Label* label = targetLabels[i];
        if (!label) continue;
        label->setString(std::to_string(uncovered));
        // The label is hidden on reaching zero, and testing its visibility keeps a second tick
        // from being added.
        if (uncovered > 0 || !label->isVisible()) continue;
        label->setVisible(false);
        eng::Node* parent = label->getParent();
        eng::Sprite* tick = parent ? eng::Sprite::create("play/gouqi.png") : nullptr;
        if (!tick) continue;
        // The tick starts at (20, 45) from the label and drops 20, so it rests at (20, 25) after
        // 0.66 seconds: 0.16 waiting unseen and 0.5 settling.
        tick->setPosition(label->getPosition() + kTickOffset);
        tick->setScale(kTickStartScale);
        tick->setOpacity(0);
        parent->addChild(tick, kZTick);
        tick->runAction(eng::Sequence::create(
            eng::DelayTime::create(kTickDelaySeconds),
            eng::Spawn::create(eng::ScaleTo::create(kTickSettleSeconds, 1.0f), eng::FadeIn::create(kTickSettleSeconds),
                               eng::MoveBy::create(kTickSettleSeconds, eng::Vec2(0, -kTickDrop)))));
    }
}
