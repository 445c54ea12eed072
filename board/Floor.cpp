/*
 * Makes floor tiles which, unlike cages, keep the caller's kind.
 */
#include "board/Floor.h"

Floor* Floor::create(int newKind, int newLevel) { return build<Floor>(newKind, newLevel); }

