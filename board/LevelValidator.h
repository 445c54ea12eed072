// Checks a level file against the rules of the level format, for the bundled pack and for
// hand-written levels. Each broken rule is reported once per object (or once per file for map
// rules), naming the file and the object.
#pragma once

#include <string>
#include <vector>

struct LevelProblem {
    std::string file;
    std::string object;  // "object 3 \"move_1_2\" at (1, 2)", or "map" for rules of the whole file
    std::string rule;
    std::string text() const { return file + ": " + object + ": " + rule; }
};

// The rules: a map of 3..11 by 3..13 tiles of 78 points; a "move" of at least 1; every object
// inside the board (a coordinate no int can hold lies outside); "show" with at least three
// colours of non-zero weight; belts numbered from 1 without gaps, their positions 1..n without
// gaps and consecutive positions on neighbouring cells (the wrap may jump); every teleport entry
// with its exit, the exit not at or above the entry in its column;
// task ids contiguous from 1 and at most 20; each big-obstacle id on exactly one 2 by 2 block;
// piece codes with a special digit of at most 4; dye codes 1..14; eggs with 0..3 hits; target
// codes of "condition" that the board knows; no cell code the board does not know; every picture
// a cell object shows, from its creation through the levels its hits take it to, in the pack.
std::vector<LevelProblem> validateLevel(const std::string& path);

namespace board {
// The cell an object's reported coordinate ("x" or "y", in points) falls in, as the loader and the
// validator both read it: truncated to whole points; -1 for a negative position, one no int can
// hold, or not a number at all (all outside the board).
int cellIndex(const std::string& text);
}  // namespace board
