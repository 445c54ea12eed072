// Bubbles and maltose: a hit bubble loses a layer and takes the hit for whatever lies under it; a
// cleared sugar box coats its idle plain neighbours with maltose.
#include <string>

#include "board/BaseBox.h"
#include "board/GameKernel.h"
#include "board/PaoPao.h"
#include "board/effect_nodes.h"
#include "engine/actions.h"

using namespace board;

void GameKernel::clearPaoPao(int col, int row) {
    PaoPao* bubble = paoPaos[col][row];
    if (obstacleHit[col][row] != kHit || !bubble) return;
    score += kPointsPerObstacleHit;
    if (bubble->level > 1) {
        bubble->level -= 1;
        bubble->setLevel();
    } else {
        paoPaos[col][row] = nullptr;
        bubble->runAction(eng::Sequence::create(eng::DelayTime::create(kCollectWaitSeconds),
                                                eng::ScaleTo::create(kPulseSeconds, kPulseScale),
                                                eng::ScaleTo::create(kRemoveShrinkSeconds, 0.0f), eng::RemoveSelf::create()));
    }
    obstacleHit[col][row] = kNotHit;
    matchStatus[col][row] = kStatusIdle;
    paopaoAction(bubble->kind, col, row);
}

void GameKernel::doSugar(int col, int row) {
    const int neighbours[4][2] = {{col + 1, row}, {col - 1, row}, {col, row + 1}, {col, row - 1}};
    for (const auto& n : neighbours) {
        const int c = n[0];
        const int r = n[1];
        if (c < 0 || r < 0 || c >= cols || r >= rows || matchStatus[c][r] != kStatusIdle) continue;
        BaseBox* piece = boxes[c][r];
        if (!piece || piece->type < 1 || piece->type > kColours || piece->special != 0 || piece->sugarCoat) continue;
        piece->setSugar();
        sugarLizi(c, r, piece->type);
    }
}

void GameKernel::sugarLizi(int col, int row, int type) {
    if (type < 1 || type > kColours) return;
    effects::particle(boardNode, "lizi/cc" + std::to_string(type) + ".plist", kZEffect, getPoint(col, row));
}
