#include "app/AudioUtils.h"
#include "board/BaseBox.h"
#include "board/GameKernel.h"
#include "engine/actions.h"
#include "levelplay/LevelPlayConstants.h"

using namespace levelplay;

// Until the moves are turned into specials, the bonus drops them: after the celebration's wait
// the bonus is spent and the end rules fire what specials are left, then show the result.
void GameKernel::levelComplete() {
    AudioUtils::playBonusMusic();
    runAction(eng::Sequence::create(eng::DelayTime::create(kBonusStartSeconds), eng::CallFunc::create([this] {
        bonusTime = true;
        moves = -1;
        checkGame();
    })));
}

void GameKernel::doQuembry() {
    bonusTime = true;
    int marked = 0;
    for (int r = (rows < ROWS ? rows : ROWS) - 1; r >= 0 && marked < kSpecialsPerPass; --r)
        for (int c = 0; c < cols && c < COLS && marked < kSpecialsPerPass; ++c)
            if (boxes[c][r] && boxes[c][r]->special > 0) {
                matchStatus[c][r] = board::kStatusClear;
                ++marked;
            }
    doClear(true);
}
