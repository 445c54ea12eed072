/*
 * Builds cages of kind 1 and gives them a tap square and a shake.
 */
#include "board/Cage.h"

#include "board/BoardConstants.h"
#include "engine/actions.h"

Cage* Cage::create(int, int newLevel) {
    return build<Cage>(1, newLevel);  // one cage family; the code's tens digit is ignored
}

// The position is the square's centre, in the parent's coordinates.
eng::Rect Cage::getBoxRect() {
    return eng::Rect(getPositionX() - board::kHalfCellPoints, getPositionY() - board::kHalfCellPoints, board::kCellPoints,
                     board::kCellPoints);
}

// The angles are absolute, so the last step ends upright.
void Cage::click() {
    runAction(eng::Sequence::create(eng::RotateTo::create(0.1, 10), eng::RotateTo::create(0.1, -12),
                                    eng::RotateTo::create(0.1, 0)));
}

