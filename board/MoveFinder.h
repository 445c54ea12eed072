// Finds the swaps a player could make: two neighbouring pieces whose exchange makes a match at
// either of their new cells. It works on a copy of the board (`MoveGrid`), so asking never
// touches the kernel's tables and the same question can be put to a hand-made grid.
//
// The copy follows match detection: two pieces are alike when both exist, neither is falling,
// their type and kind are equal and neither cell has a bubble; runs and 2 by 2 squares start only
// from types 0..9. A swap needs a pickable piece (type -1 or above, no cage, no bubble) and a
// neighbour piece without cage or bubble; during a tutorial step both cells need a mark of 2 or
// more for that step, as the swap itself demands.
//
// Decided here:
// - A swap counts when it makes a colour match or is a combination: two stripes or bombs side by
//   side, a colour bomb with a stripe, a bomb or another colour bomb, and a colour bomb with a
//   plain piece of types 1..9 (the pairs the swap plays instead of matching).
// - Swaps are listed in scan order (columns outer from 0, rows inner from 0), each pair once,
//   from the lower cell to its right or upper neighbour.
// - The game's own no-move test (`GameKernel::validateBox`) finds a move on the same boards as
//   long as the board is settled and no tutorial step is showing: it asks only then, so it
//   neither holds to tutorial marks nor leaves out falling pieces (a falling colour bomb beside a
//   plain piece is a move to it, not to the player here).
#pragma once

#include <vector>

#include "board/BoardConstants.h"

class GameKernel;

namespace movefinder {

struct MoveCell {
    bool piece = false;     // a piece stands here
    int type = 0;
    int kind = 0;
    int special = 0;        // `SpecialType`: 0 none, 1 and 2 stripes, 3 bomb, 4 colour bomb
    bool falling = false;   // still on its way: alike to nothing
    bool bubble = false;    // a bubble covers the cell: neither alike nor swappable
    bool cage = false;      // a cage holds the piece: not swappable
    bool allowed = true;    // the tutorial step lets this cell take part in a swap
};

struct MoveGrid {
    int cols = 0;
    int rows = 0;
    MoveCell cells[board::kMaxCols][board::kMaxRows];
};

// One swap: the piece at (col, row) dragged onto its neighbour at (toCol, toRow).
struct CellSwap {
    int col = 0;
    int row = 0;
    int toCol = 0;
    int toRow = 0;
    bool operator==(const CellSwap&) const = default;
};

// The board of `kernel` as a grid; sizes outside the tables give an empty grid.
MoveGrid copyBoard(const GameKernel& kernel);
// True when exchanging the two cells makes a run of 3 or a square at either of them, or is a
// combination of specials.
bool makesMatch(const MoveGrid& grid, const CellSwap& swap);
// True when the two pieces, swapped, play a combination instead of matching.
bool combines(const MoveCell& a, const MoveCell& b);
// Every swap that makes a match or a combination, in scan order.
std::vector<CellSwap> findSwaps(const MoveGrid& grid);

}  // namespace movefinder
