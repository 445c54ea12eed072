// The board's vocabulary as the level tools count it: families of cell codes, objects and
// targets, the order in which the hand-made pack introduces them, and the families a level file
// shows (read from its text, so any folder of levels can be counted).
#pragma once

#include <bitset>
#include <string>
#include <vector>

namespace levels {

// In the order the hand-made pack first shows them (the level of first sight in the comment).
enum class Family {
    Colour,          // 1: colour targets 11..18
    Pieces,          // 1: pieces placed by the file ("1".."9", "0" cells)
    Holes,           // 2: -1, -2 and -3 cells
    Block,           // 2: "obstacle_1M", target 41
    Floor,           // 3: "floor_NM", targets 31..39
    Cage,            // 3: "cage_1M"
    Bubble,          // 3: "paopao_NM"
    Specials,        // 3: stripes, bombs and colour bombs placed by the file (10, 11..89)
    Belt,            // 4: "move_A_B"
    Teleport,        // 5: "tp_down_N" and "tp_up_N"
    Task,            // 6: "task_TT_V" under floors, targets 51..53
    Maltose,         // 7: "sugar_bg" and "ranse_N", target 70
    BigObstacle,     // 8: "bigobj_NM", target 83
    Jelly,           // 9: "jelly_N", target 84
    Egg,             // 9: "nut_N" and the "egg" rate
    SugarBox,        // 9: "sugar_box" and the "sugar" rate
    DropCode,        // 10: "only_N"
    BoxPiece,        // 12: box pieces 100..109, target 21
    Layered,         // 13: "obstacle_NM" of sub-types 2..6 and "grow", targets 42..46
    Bottle,          // 13: "bottle_N"
    Car,             // 13: "car_"
    GiftBox,         // 13: "gift_box_A_B", targets 91..93
    Carrot,          // 13: "luobo_1M", target 61
    Milk,            // 13: "milk_", target 62
    Popcorn,         // 13: "popcorn_N", target 81
    SugarBottle,     // 13: "sugar_bottle"
    DoubleCell,      // 14: "double_bg"
    Honey,           // 14: "grass_bg", target 88
    HoneyJar,        // 14: "grass_box_N"
    SideMarker,      // 14: "pk_N"
    BubbleFloor,     // 14: "pp_bg"
    Stripes,         // target 82 (fired stripes); no hand-made level asks for it
    Count
};

inline constexpr int kFamilyCount = static_cast<int>(Family::Count);
using FamilySet = std::bitset<kFamilyCount>;

// A short lower-case name ("colour", "big_obstacle").
const char* familyName(Family family);
// The hand-made level in which the family first appears; 0 for one the pack never shows.
int packDebut(Family family);

// The family of one cell code, none for a code the board does not know.
FamilySet familiesOfCode(const std::string& code);
// The families of one target code of "condition".
FamilySet familiesOfTarget(int code);
// The families a level file's text shows: its cell codes, its targets and its properties.
FamilySet familiesOfLevel(const std::string& text);

// Space-separated names of the families in `set`, in the order above.
std::string familyNames(const FamilySet& set);

}  // namespace levels
