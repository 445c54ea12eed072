#include "board/GameKernel.h"

// The tutorials join this later. The tool introduction of levels 8, 13 and 25 is the one that
// hands input back there, so until it exists this step does.
void GameKernel::showGrade() {
    if (toolIntroLevel() && !canTouch && !gameOver) canTouch = true;
}
