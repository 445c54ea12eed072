#include "board/GameKernel.h"

// Out of moves, the out-of-moves offer opens; the mid-level offer button joins it later.
bool GameKernel::hasVideo(int videoReady) {
    if (moves < 1) showVideoOutofMove(videoReady);
    return true;
}
