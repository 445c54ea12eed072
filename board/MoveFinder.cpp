/*
 * Answers on a plain grid which neighbouring pieces may be exchanged. copyBoard reduces the
 * kernel's tables to that grid, and findSwaps tries each neighbouring pair on its own copy, first
 * asking combines and then looking for a run or square at both cells after the exchange.
 * makesMatch answers the same for one given swap, but tests neither cages, bubbles nor tutorial
 * marks as conditions for moving.
 */
#include "board/MoveFinder.h"

#include <utility>

#include "board/BaseBox.h"
#include "board/GameKernel.h"

namespace movefinder {

namespace {

constexpr int kMinRun = 3;            // pieces in a row or column that clear
constexpr int kTutorialSwapMark = 2;  // the least mark a tutorial step lets a cell swap with

bool inside(const MoveGrid& g, int c, int r) { return c >= 0 && r >= 0 && c < g.cols && r < g.rows; }

// The type range is tested on the starting cell alone; alike demands an equal type, so the cells
// compared with it are covered too.
bool startsMatch(const MoveCell& cell) {
    return cell.piece && !cell.falling && !cell.bubble && cell.type >= 0 && cell.type <= board::kMaxMatchType;
}

bool alike(const MoveGrid& g, int c, int r, const MoveCell& origin) {
    // Comes before the cell is read, and it is also what ends the loops of run at the board's
    // edge.
    if (!inside(g, c, r)) return false;
    const MoveCell& cell = g.cells[c][r];
    return cell.piece && !cell.falling && !cell.bubble && cell.type == origin.type && cell.kind == origin.kind;
}

// Counts the cell itself plus its like neighbours on both sides, so a piece dropped into the
// middle of a run is found: two on the left and one on the right give 4.
int run(const MoveGrid& g, int c, int r, int dc, int dr) {
    const MoveCell& origin = g.cells[c][r];
    int length = 1;
    for (int i = 1; alike(g, c - i * dc, r - i * dr, origin); ++i) ++length;
    for (int i = 1; alike(g, c + i * dc, r + i * dr, origin); ++i) ++length;
    return length;
}

bool square(const MoveGrid& g, int c, int r) {
    const MoveCell& origin = g.cells[c][r];
    // The cell can be any corner of a 2 by 2 square, so all four diagonal directions are tried.
    for (int dc : {-1, 1})
        for (int dr : {-1, 1})
            if (alike(g, c, r + dr, origin) && alike(g, c + dc, r, origin) && alike(g, c + dc, r + dr, origin))
                return true;
    return false;
}

bool matchesAt(const MoveGrid& g, int c, int r) {
    if (!startsMatch(g.cells[c][r])) return false;
    return run(g, c, r, 1, 0) >= kMinRun || run(g, c, r, 0, 1) >= kMinRun || square(g, c, r);
}

bool pickable(const MoveCell& cell) {
    return cell.piece && !cell.falling && !cell.bubble && !cell.cage && cell.allowed &&
           cell.type >= board::kColourBombType;
}

// Has the tests of pickable without the one on type, so a piece that cannot be picked up may still
// be the one swapped with.
bool takesSwap(const MoveCell& cell) { return cell.piece && !cell.falling && !cell.bubble && !cell.cage && cell.allowed; }

bool stripeOrBomb(int special) { return special >= board::kSpecialRow && special <= board::kSpecialBomb; }

}  // namespace

bool combines(const MoveCell& a, const MoveCell& b) {
    if (!a.piece || !b.piece) return false;
    if (stripeOrBomb(a.special) && stripeOrBomb(b.special)) return true;
    auto colourWith = [](const MoveCell& bomb, const MoveCell& other) {
        if (bomb.special != board::kSpecialColourBomb) return false;
        if (other.special != board::kSpecialNone) return true;
        return other.type <= board::kMaxMatchType;
    };
    // Asked both ways round, since either of the two may be the colour bomb.
    return colourWith(a, b) || colourWith(b, a);
}

MoveGrid copyBoard(const GameKernel& k) {
    MoveGrid g;
    // Returning before the sizes are set leaves a 0 by 0 grid, in which no swap is found, and
    // keeps the loops inside the fixed tables.
    if (k.cols < 0 || k.rows < 0 || k.cols > board::kMaxCols || k.rows > board::kMaxRows) return g;
    g.cols = k.cols;
    g.rows = k.rows;
    const bool tutorial = k.isGrade && k.tutorialStep >= 0 && k.tutorialStep < board::kGradeSteps;
    for (int c = 0; c < g.cols; ++c) {
        for (int r = 0; r < g.rows; ++r) {
            MoveCell& cell = g.cells[c][r];
            const BaseBox* b = k.boxes[c][r];
            cell.piece = b != nullptr;
            if (b) {
                cell.type = b->type;
                cell.kind = b->kind;
                cell.special = b->special;
                cell.falling = b->moving;
            }
            cell.bubble = k.paoPaos[c][r] != nullptr;
            cell.cage = k.cages[c][r] != nullptr;
            // Outside a tutorial step every cell is allowed; the short circuit also keeps an
            // invalid step from indexing the marks.
            cell.allowed = !tutorial || k.gradeMarks[c][r][k.tutorialStep] >= kTutorialSwapMark;
        }
    }
    return g;
}

bool makesMatch(const MoveGrid& grid, const CellSwap& s) {
    if (!inside(grid, s.col, s.row) || !inside(grid, s.toCol, s.toRow)) return false;
    if (combines(grid.cells[s.col][s.row], grid.cells[s.toCol][s.toRow])) return true;
    MoveGrid g = grid;
    std::swap(g.cells[s.col][s.row], g.cells[s.toCol][s.toRow]);
    return matchesAt(g, s.col, s.row) || matchesAt(g, s.toCol, s.toRow);
}

std::vector<CellSwap> findSwaps(const MoveGrid& grid) {
    std::vector<CellSwap> found;
    MoveGrid g = grid;
    for (int c = 0; c < g.cols; ++c) {
        for (int r = 0; r < g.rows; ++r) {
            // Looking only right and up meets each pair once; the left and lower neighbours were
            // handled from their own cells.
            for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                const int nc = c + dc;
                const int nr = r + dr;
                if (!inside(g, nc, nr)) continue;
                MoveCell& a = g.cells[c][r];
                MoveCell& b = g.cells[nc][nr];
                // Either piece may be the one picked up; the other only has to take the swap.
                if (!(pickable(a) && takesSwap(b)) && !(pickable(b) && takesSwap(a))) continue;
                bool match = combines(a, b);
                if (!match) {
                    std::swap(a, b);
                    match = matchesAt(g, c, r) || matchesAt(g, nc, nr);
                    // The references point into the working grid, so the exchange must be undone
                    // before the next pair is judged, and before pickable is asked about the
                    // original places below.
                    std::swap(a, b);
                }
                if (!match) continue;
                // The swap starts from a piece that can be picked up. If only the second one can,
                // the direction is reversed.
                if (pickable(a)) found.push_back({c, r, nc, nr});
                else found.push_back({nc, nr, c, r});
            }
        }
    }
    return found;
}

}  // namespace movefinder
