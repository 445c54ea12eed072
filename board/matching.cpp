// Match detection: row runs, column runs and 2 by 2 squares, written into `matchStatus`.
//
// Two pieces are alike when both exist, neither is falling (`moving`), their `type` and `kind`
// are equal and neither cell has a bubble. A falling origin is only ever a run of one and part of
// no square, so a piece still on its way is never matched from either end of a run.
#include "board/BaseBox.h"
#include "board/GameKernel.h"

using namespace board;

namespace {

// Run tests take origin types 0..9 compared unsigned: colour bombs (-1) and box pieces never run.
bool runType(int type) { return static_cast<unsigned>(type) <= static_cast<unsigned>(kMaxMatchType); }

}  // namespace

namespace {

struct Cells {
    GameKernel& k;
    bool inside(int c, int r) const { return c >= 0 && r >= 0 && c < k.cols && r < k.rows; }
    // The neighbour at (c, r) is alike to `origin`.
    bool alike(int c, int r, const BaseBox* origin) const {
        if (!inside(c, r)) return false;
        const BaseBox* b = k.boxes[c][r];
        return b && !b->moving && b->type == origin->type && b->kind == origin->kind && !k.paoPaos[c][r];
    }
    // Raises an idle cell to a clear; a cell that already clears or carries a special keeps it.
    void raise(int c, int r) const {
        if (k.matchStatus[c][r] == kStatusIdle) k.matchStatus[c][r] = kStatusClear;
    }
};

}  // namespace

int GameKernel::matchX(int col, int row, bool mark) {
    BaseBox* origin = boxes[col][row];
    if (!origin || !runType(origin->type)) return 0;
    if (origin->moving) return 1;
    Cells cells{*this};
    int left = 0;
    int right = 0;
    while (cells.alike(col - left - 1, row, origin)) ++left;
    while (cells.alike(col + right + 1, row, origin)) ++right;
    if (mark) {
        bool honey = grassBg[col][row];
        for (int c = col - left; c <= col + right; ++c) {
            if (c == col) continue;
            cells.raise(c, row);
            honey = honey || grassBg[c][row];
        }
        if (honey) grassX(col, row);
    }
    return 1 + left + right;
}

int GameKernel::matchY(int col, int row, bool mark) {
    BaseBox* origin = boxes[col][row];
    if (!origin || !runType(origin->type)) return 0;
    if (origin->moving) return 1;
    Cells cells{*this};
    int down = 0;
    int up = 0;
    while (cells.alike(col, row - down - 1, origin)) ++down;
    while (cells.alike(col, row + up + 1, origin)) ++up;
    if (mark) {
        bool honey = grassBg[col][row];
        for (int r = row - down; r <= row + up; ++r) {
            if (r == row) continue;
            cells.raise(col, r);
            honey = honey || grassBg[col][r];
        }
        if (honey) grassY(col, row);
    }
    return 1 + down + up;
}

bool GameKernel::matchSquare(int col, int row, bool mark) {
    BaseBox* origin = boxes[col][row];
    if (!origin || origin->type > kMaxMatchType || origin->moving) return false;
    Cells cells{*this};
    for (const auto& block : kSquareBlocks) {
        const int dx = block[0];
        const int dy = block[1];
        if (!cells.alike(col, row + dy, origin) || !cells.alike(col + dx, row, origin) ||
            !cells.alike(col + dx, row + dy, origin)) {
            continue;
        }
        if (mark) {
            cells.raise(col, row + dy);
            cells.raise(col + dx, row);
            cells.raise(col + dx, row + dy);
            if (grassBg[col][row] || grassBg[col][row + dy] || grassBg[col + dx][row] || grassBg[col + dx][row + dy]) {
                grassS(col, row);
            }
        }
        return true;
    }
    return false;
}

bool GameKernel::matchItem(int col, int row, bool mark) {
    BaseBox* piece = boxes[col][row];
    if (!piece || paoPaos[col][row] || piece->moving) return false;
    const int x = matchX(col, row, false);
    const int y = matchY(col, row, false);
    const bool q = matchSquare(col, row, false);
    const bool matches = x >= 3 || y >= 3 || q;
    if (!mark || !matches) return matches;
    if (x >= 3) matchX(col, row, true);
    if (y >= 3) matchY(col, row, true);
    if (q) matchSquare(col, row, true);
    int own = kStatusClear;
    if (piece->type == kSugarType) {
        own = kStatusClear;
    } else if (x >= 5 || y >= 5) {
        own = kStatusFive;
    } else if (x >= 3 && y >= 3) {
        own = kStatusCross;
    } else if (x >= 4) {
        own = kStatusRowFour;
    } else if (y >= 4) {
        own = kStatusColumnFour;
    } else if (q) {
        own = kStatusSquare;
    }
    matchStatus[col][row] = own;
    return true;
}

bool GameKernel::matchAll(bool mark) {
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            if (!boxes[c][r]) continue;
            if (matchAuto(c, r, mark) && !mark) return true;
        }
    }
    return false;
}

bool GameKernel::matchAuto(int col, int row, bool mark) {
    BaseBox* piece = boxes[col][row];
    if (!piece || paoPaos[col][row]) return false;
    const int x = matchX(col, row, false);
    const int y = matchY(col, row, false);
    const bool q = matchSquare(col, row, false);
    // A colour bomb that found no colour waits, primed, until one is back on the board.
    const bool p = piece->primed && (piece->special != kSpecialColourBomb || colourLeft());
    if (!mark) return x >= 3 || y >= 3 || q || p;
    if (x < 3 && y < 3 && !q && !p) return false;
    if (x >= 3) matchX(col, row, true);
    if (y >= 3) matchY(col, row, true);
    if (q) matchSquareGrass(col, row, true);

    Cells cells{*this};
    // The special goes on the named cell and the own cell clears; bounds are checked because a
    // run's special cell is only inside the run when the scan reached the run from its start.
    auto special = [&](int c, int r, int code) {
        matchStatus[col][row] = kStatusClear;
        if (cells.inside(c, r)) matchStatus[c][r] = code;
    };
    int& own = matchStatus[col][row];
    if (piece->type == kSugarType) {
        own = kStatusClear;
    } else if (x >= 5) {
        if (!matchAutoX(col, row)) special(col + 2, row, kStatusFive);
    } else if (y >= 5) {
        if (!matchAutoY(col, row)) special(col, row + 2, kStatusFive);
    } else if (x >= 3 && y >= 3) {
        if (!matchAutoY(col, row) && !matchAutoX(col, row)) own = kStatusCross;
    } else if (x == 4) {
        if (!matchAutoX(col, row)) special(col + 1, row, kStatusRowFour);
    } else if (y == 4) {
        if (!matchAutoY(col, row)) special(col, row + 2, kStatusColumnFour);
    } else if (q) {
        own = matchAutoSquare(col, row) ? kStatusClear : kStatusSquare;
    } else {
        own = kStatusClear;
    }
    return true;
}

namespace {

// Walks both ways along (dc, dr) over pieces of the origin's type without bubbles; at the first
// cell carrying a special code the origin only clears.
bool runCarriesSpecial(GameKernel& k, int col, int row, int dc, int dr) {
    const BaseBox* origin = k.boxes[col][row];
    if (!origin) return false;
    if (k.matchStatus[col][row] > kStatusClear) return true;
    Cells cells{k};
    auto sameType = [&](int c, int r) {
        return cells.inside(c, r) && k.boxes[c][r] && k.boxes[c][r]->type == origin->type && !k.paoPaos[c][r];
    };
    for (int sign : {-1, 1}) {
        for (int step = 1;; ++step) {
            const int c = col + sign * dc * step;
            const int r = row + sign * dr * step;
            if (!sameType(c, r)) break;
            if (k.matchStatus[c][r] > kStatusClear) {
                k.matchStatus[col][row] = kStatusClear;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool GameKernel::matchAutoX(int col, int row) { return runCarriesSpecial(*this, col, row, 1, 0); }
bool GameKernel::matchAutoY(int col, int row) { return runCarriesSpecial(*this, col, row, 0, 1); }

bool GameKernel::matchAutoSquare(int col, int row) {
    const BaseBox* origin = boxes[col][row];
    if (!origin) return false;
    Cells cells{*this};
    auto sameType = [&](int c, int r) { return cells.inside(c, r) && boxes[c][r] && boxes[c][r]->type == origin->type; };
    for (const auto& block : kSquareBlocks) {
        const int dx = block[0];
        const int dy = block[1];
        if (!sameType(col, row + dy) || !sameType(col + dx, row) || !sameType(col + dx, row + dy)) continue;
        if (matchStatus[col][row + dy] > 2 || matchStatus[col + dx][row] > 2 || matchStatus[col + dx][row + dy] > 2) {
            return true;
        }
    }
    return false;
}

bool GameKernel::checkSame(int col, int row, int type, int kind) {
    if (type > kMaxMatchType) return false;
    if (col < 0 || row < 0 || col >= cols || row >= rows) return false;
    const BaseBox* b = boxes[col][row];
    return b && !b->moving && b->type == type && b->kind == kind && !paoPaos[col][row];
}
