/*
 * Turns touches into tool use, a picked piece or a swap. The start of a touch stores its point and
 * the picked cell, the drag is measured from that point until it is long enough for swapCenter,
 * and the end forgets the cells and restarts the idle timer. canTouch guards the whole path: it is
 * lowered before a tool or swap begins, so a second action cannot start on a moving board.
 */
#include <cmath>

#include "board/BaseBox.h"
#include "board/BoardServices.h"
#include "board/Cage.h"
#include "board/GameKernel.h"
#include "board/Obstacle.h"
#include "engine/touch_listener.h"

using namespace board;

namespace {
constexpr int kDragRecordPoints = 4;  // below this in both axes a drag is still a tap
constexpr int kToolWindmill = 2;
}

bool GameKernel::onTouchesBegan(const eng::Touch& touch) {
    // This comes before the canTouch test, so a touch the board refuses still ends the sleep.
    if (dogSleeping) rubbitsleep();
    if (!canTouch) return false;
    // Piece, obstacle and cage rectangles are compared in the board's own space, so the screen
    // point is converted first.
    touchStart = boardNode->convertToNodeSpace(touch.location);
    if (bonusTime) return true;
    if (selectedTool != -1) {
        for (int c = 0; c < cols; ++c) {
            for (int r = 0; r < rows; ++r) {
                BaseBox* piece = boxes[c][r];
                Obstacle* obstacle = obstacles[c][r];
                const bool onPiece = piece && piece->getBoxRect().containsPoint(touchStart);
                const bool onObstacle = !onPiece && obstacle && obstacle->getBoxRect().containsPoint(touchStart);
                if (!onPiece && !onObstacle) continue;
                // The windmill only turns pieces that can match.
                const bool refused = selectedTool == kToolWindmill && (onObstacle || piece->type > kMaxMatchType);
                if (!refused) {
                    canTouch = false;
                    useTool(c, r);
                    toolOver();
                }
                // With a tool selected, a touch on a piece or obstacle ends here whether or not
                // the tool was refused. A touch that hits neither goes on to the ordinary picking
                // below.
                return false;
            }
        }
    }
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            BaseBox* piece = boxes[c][r];
            // A piece under a cage or in a paoPaos cell cannot be picked.
            if (piece && piece->type >= kColourBombType && piece->getBoxRect().containsPoint(touchStart) &&
                !cages[c][r] && !paoPaos[c][r]) {
                services::playSound("music/ElementFall.mp3");
                isPicked = true;
                pickedCell = eng::Vec2(static_cast<float>(c), static_cast<float>(r));
                piece->setLocalZOrder(kZPicked);
                piece->click();
            } else if (piece && piece->special != 4) {
                // Pieces not picked by this touch go back to the normal layer, which also lowers
                // one raised by an earlier touch.
                piece->setLocalZOrder(kZPiece);
            }
            if (cages[c][r] && cages[c][r]->getBoxRect().containsPoint(touchStart)) {
                cages[c][r]->click();
                services::playSound("music/ElementFall.mp3");
            }
        }
    }
    return true;
}

void GameKernel::onTouchesMoved(const eng::Touch& touch) {
    if (!canTouch || bonusTime || !isPicked || pickedCell == eng::Vec2(-1, -1)) return;
    const eng::Vec2 p = boardNode->convertToNodeSpace(touch.location);
    // The cast drops the fraction: a drag of 3.9 points counts as 3 and is still a tap.
    const int dx = static_cast<int>(p.x - touchStart.x);
    const int dy = static_cast<int>(p.y - touchStart.y);
    if (std::abs(dx) < kDragRecordPoints && std::abs(dy) < kDragRecordPoints) return;
    const int pc = static_cast<int>(pickedCell.x);
    const int pr = static_cast<int>(pickedCell.y);
    if (pc < 0 || pc >= cols || pr < 0 || pr >= rows) return;
    BaseBox* picked = boxes[pc][pr];
    if (!picked) return;
    int c = picked->col;
    int r = picked->row;
    // The longer axis decides: dx 30 with dy -12 aims one column to the right. Equal lengths go to
    // the row.
    if (std::abs(dx) > std::abs(dy)) {
        c += dx < 0 ? -1 : 1;
    } else {
        r += dy > 0 ? 1 : -1;
    }
    if (c < 0 || r < 0 || c >= cols || r >= rows) return;
    BaseBox* neighbour = boxes[c][r];
    if (!neighbour || cages[c][r] || paoPaos[c][r]) return;
    swapCell = eng::Vec2(static_cast<float>(neighbour->col), static_cast<float>(neighbour->row));
    // The neighbour is noted from a short drag on, but the swap waits until one axis passes
    // kSwapDragPoints.
    if (std::abs(dx) <= kSwapDragPoints && std::abs(dy) <= kSwapDragPoints) return;
    isPicked = false;
    canTouch = false;
    unschedule(kHintTimerKey);
    // Stopping the actions can leave the piece half scaled or tilted, so both values are reset
    // before the swap starts its own.
    picked->stopAllActions();
    picked->setScale(1.0f);
    picked->setRotation(0.0f);
    swapCenter(picked, neighbour);
}

void GameKernel::onTouchesEnded(const eng::Touch&) {
    pickedCell = eng::Vec2(-1, -1);
    swapCell = eng::Vec2(-1, -1);
    toolOver();
    scheduleOnce([this](float dt) { updatedog(dt); }, kIdleSeconds, kIdleTimerKey);
}
