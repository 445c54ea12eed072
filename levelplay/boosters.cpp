/*
 * Places boosters on the board at the start of a level: free ones, ones the player brought along
 * and ones earned by a win streak. The three entry methods share one path: pickBoosterPiece
 * chooses a random plain piece, marks it through its z-order and, after a delay, has
 * makeBoosterSpecial turn it into a special piece. They hold back the level through startDelay and
 * canTouch while this happens. The extra moves take a path of their own, in which flyExtraMoves
 * flies a picture to the move label and counts the moves up.
 */
#include <cstdlib>
#include <vector>

#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "board/BaseBox.h"
#include "board/GameKernel.h"
#include "board/effect_nodes.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/easing.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "hub/LevelScene.h"
#include "levelplay/LevelPlayConstants.h"

using namespace levelplay;

namespace {
constexpr int kBoosterMoves = 0;  // OutToolSlot
constexpr int kBoosterLineBomb = 1;
constexpr int kBoosterButterfly = 2;
// Indexed by slot, so the order has to follow the three constants above.
constexpr const char* kBoosterEvents[LevelScene::kBoosterSlots] = {"daoju_move3", "daoju_heng_bomb", "daoju_hudie"};

struct CellRef {
    int col;
    int row;
};

// Plain unspecial pieces outside cages and bubbles, not chosen yet at this start, in row order.
std::vector<CellRef> candidates(GameKernel& k) {
    std::vector<CellRef> out;
    for (int r = 0; r < k.rows; ++r) {
        for (int c = 0; c < k.cols; ++c) {
            const BaseBox* b = k.boxes[c][r];
            // The null test has to stand before the reads of b. The z-order doubles as the mark
            // left by pickBoosterPiece, so two picks that are both still waiting for their delay
            // cannot land on the same piece.
            if (k.matchStatus[c][r] >= 2 || !b || b->type >= board::kMaxMatchType || b->special != board::kSpecialNone ||
                k.cages[c][r] || k.paoPaos[c][r] || b->getLocalZOrder() == kZChosenPiece)
                continue;
            out.push_back({c, r});
        }
    }
    return out;
}

void spendBooster(GameKernel& k, int slot) {
    SDKUtil* sdk = SDKUtil::getInstance();
    sdk->addUserEvent("use", kBoosterEvents[slot]);
    // Lowered so that a later look at the flags does not spend the same booster again.
    LevelScene::g_bringBoots[slot] = false;
    PropSystem* wallet = PropSystem::getInstance();
    if (slot == kBoosterMoves) wallet->addOutTool1(-1);
    else if (slot == kBoosterLineBomb) wallet->addOutTool2(-1);
    else wallet->addOutTool3(-1);
    DataManager* data = DataManager::getInstance();
    // The count rises only while it is below kDailyToolUses, so this step stops there.
    if (data->getUseTool() < kDailyToolUses && data->getMaxLv(0) >= kDailyToolFromLevel)
        data->setUseTool(data->getUseTool() + 1);
    wallet->SaveData();
    sdk->firebaseSaveDate();
    k.canTouch = false;
}
}  // namespace

// Returns false, with nothing marked or scheduled, when the board has no suitable piece. The empty
// test also keeps the modulo below from dividing by zero.
bool GameKernel::pickBoosterPiece(int special, float delay) {
    std::vector<CellRef> list = candidates(*this);
    if (list.empty()) return false;
    const CellRef cell = list[static_cast<size_t>(std::rand()) % list.size()];
    // Marked now rather than after the delay, because the next pick may run before this piece has
    // become special.
    boxes[cell.col][cell.row]->setLocalZOrder(kZChosenPiece);
    // Keeps the cell and not the piece, so makeBoosterSpecial looks up what stands there after the
    // delay and gives up if the cell is empty.
    board::effects::after(this, delay, [this, cell, special] { makeBoosterSpecial(cell.col, cell.row, special); });
    return true;
}

void GameKernel::makeBoosterSpecial(int col, int row, int special) {
    BaseBox* piece = boxes[col][row];
    if (!piece) return;
    AudioUtils::playcoinSound("music/freeboots.mp3");
    // Replaces the mark of the pick. From here on the special value set below keeps the piece out
    // of later candidates.
    piece->setLocalZOrder(kZBoostedPiece);
    piece->setSpecial(special);
    piece->setScale(kBoostGrowFrom);
    // The growth overshoots full size slightly and then settles at 1.
    piece->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(kBoostGrowSeconds, 1.0f)));
    if (eng::Armature* glow = eng::Armature::create("shengcdaoju")) {
        glow->setPosition(piece->getContentSize().width / 2, -kBoostArmatureDrop);
        piece->addChild(glow, kZBoostArmature);
        glow->playByIndex(0);
        glow->runAction(eng::Sequence::create(eng::DelayTime::create(kBoostArmatureSeconds), eng::RemoveSelf::create()));
    }
}

void GameKernel::initFreeBoots() {
    if (!LevelScene::freeBoots) return;
    startDelay = kBoostDelay;
    canTouch = false;
    if (!pickBoosterPiece(board::kSpecialColumn, kFirstPickSeconds)) return;
    if (!pickBoosterPiece(board::kSpecialBomb, kSecondPickSeconds)) return;
    // Reached only when both picks found a piece; after a failed pick the flag stays set.
    LevelScene::freeBoots = 0;
}

void GameKernel::initBringTools() {
    // The moves come first, since flyExtraMoves waits for startDelay as it stands at that time,
    // before the boosters below change it.
    if (LevelScene::g_bringBoots[kBoosterMoves]) {
        spendBooster(*this, kBoosterMoves);
        AudioUtils::playSound("music/add5move.mp3");
        flyExtraMoves();
    }
    if (LevelScene::g_bringBoots[kBoosterLineBomb]) {
        spendBooster(*this, kBoosterLineBomb);
        // With no suitable piece the method ends here, and the butterfly booster below is neither
        // spent nor has its flag lowered.
        if (!pickBoosterPiece(board::kSpecialColumn, kFirstPickSeconds)) return;
        startDelay = kBoostDelay;
        if (!pickBoosterPiece(board::kSpecialBomb, kSecondPickSeconds)) return;
        startDelay = kBoostDelay;
    }
    if (LevelScene::g_bringBoots[kBoosterButterfly]) {
        spendBooster(*this, kBoosterButterfly);
        // startDelay changes only when a piece was found, so a failed pick adds no wait.
        if (pickBoosterPiece(board::kSpecialColourBomb, kColourBombPickSeconds)) startDelay = kBoostDelay;
    }
}

void GameKernel::flyExtraMoves() {
    const float W = visibleSize.width;
    const float wait = startDelay;
    eng::Sprite* banner = eng::Sprite::create("game/add5fly.png");
    const float w = banner ? banner->getContentSize().width : 0.0f;
    if (banner) {
        // The banner starts half its width left of the screen and ends half its width beyond the
        // right edge, out of sight at both ends: with W = 720 and w = 200 it goes from -100 to
        // 820.
        banner->setPosition(-w / 2, kMovesFlightY);
        addChild(banner, kZMovesBanner);
        banner->runAction(eng::Sequence::create(eng::DelayTime::create(wait),
                                                eng::MoveTo::create(kMovesBannerSeconds, {W + w / 2, kMovesFlightY}),
                                                eng::RemoveSelf::create()));
    }
    eng::Vec2 target{W / 2, visibleSize.height};
    if (topPanel) {
        const eng::Size panel = topPanel->getContentSize();
        const eng::Node* label = topPanel->getChildByName(kMoveLabelName);
        const eng::Vec2 at = label ? label->getPosition() : eng::Vec2{panel.width / 2, panel.height / 2};
        // The panel is anchored at its top centre, so half its width and its full height are taken
        // off to reach the corner from which child positions count. For an unscaled 700 by 200
        // panel at (360, 1280) and a label at (350, 60), the target is (360, 1140).
        target = {topPanel->getPositionX() - panel.width / 2 + at.x, topPanel->getPositionY() - panel.height + at.y};
    }
    // Builds a separate action on each call, and moves is raised when the action runs, not here.
    // The label thus counts up one by one, from 20 to 21, 22 and 23.
    auto addMove = [this] {
        return eng::CallFunc::create([this] {
            moves += 1;
            setMove(moves);
        });
    };
    auto ticks = eng::Sequence::create(addMove(), eng::DelayTime::create(kMovesTickSeconds), addMove(),
                                       eng::DelayTime::create(kMovesTickSeconds), addMove());
    eng::Sprite* picture = eng::Sprite::create("main/tool/moves3.png");
    if (!picture) {
        // Without its picture the three moves still arrive, at the time the picture would land.
        runAction(eng::Sequence::create(
            eng::DelayTime::create(wait + kMovesInSeconds + kMovesHoldSeconds + kMovesJumpSeconds), ticks));
        return;
    }
    picture->setScale(kMovesPictureScale);
    picture->setPosition(-w / 2, kMovesFlightY);
    addChild(picture, kZMovesPicture);
    // The last spawn lasts as long as its longest part, so the picture is not removed before the
    // third move has been counted, even if shrinking and fading take less time.
    picture->runAction(eng::Sequence::create(
        eng::DelayTime::create(wait), eng::MoveTo::create(kMovesInSeconds, {W / 2, kMovesFlightY}),
        eng::DelayTime::create(kMovesHoldSeconds),
        eng::Spawn::create(eng::JumpTo::create(kMovesJumpSeconds, target, kMovesJumpHeight, 1),
                           eng::ScaleTo::create(kMovesJumpSeconds, kMovesJumpScale)),
        eng::Spawn::create(eng::ScaleTo::create(kMovesOutSeconds, 0.0f), eng::FadeOut::create(kMovesOutSeconds), ticks),
        eng::RemoveSelf::create()));
}

void GameKernel::liansheng() {
    const int streak = settings::get(settings::kLianshengLevel);
    if (streak < 1 || GameScene::g_sceneType == 1) return;
    const int specials[kStreakSteps] = {board::kSpecialColumn, board::kSpecialBomb, board::kSpecialColourBomb};
    const float delays[kStreakSteps] = {kFirstPickSeconds, kFirstPickSeconds, kColourBombPickSeconds};
    // A streak of 2 gives the column piece and the bomb; a streak longer than kStreakSteps gives
    // no more than the full set.
    for (int step = 0; step < kStreakSteps && step < streak; ++step) {
        // Set before the pick, so the start is held back even when no piece is found.
        startDelay = kBoostDelay;
        canTouch = false;
        if (!pickBoosterPiece(specials[step], delays[step])) return;
    }
}
