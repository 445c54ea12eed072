// Special-piece effects and special combinations. Until their blasts are built a special caught
// by a clear pass, colour bombs included, fires as nothing and is cleared like a plain piece, so
// no special can keep a match or the end of a level's firing alive, and no swap is a combination.
#include "board/BaseBox.h"
#include "board/GameKernel.h"

using namespace board;

float GameKernel::doSpecial(float) {
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            BaseBox* piece = boxes[c][r];
            if (!piece || matchStatus[c][r] != kStatusClear) continue;
            if (piece->special > 0) piece->setSpecial(0);
        }
    }
    return -1.0f;
}

bool GameKernel::matchSuper(BaseBox*, BaseBox*) { return false; }
