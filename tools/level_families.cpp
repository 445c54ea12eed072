/*
 * Sorts the board's vocabulary into families. Cell codes, target codes and whole level texts each
 * come out as a FamilySet, a bitset with one bit per Family. familiesOfLevel does the widest job:
 * it pulls object names, the target condition and three rate properties out of the text with
 * regular expressions, then joins the sets that the two smaller classifiers return. Nothing here
 * parses XML or keeps state between calls beyond constant tables and patterns. What a classifier
 * doesn't recognise gives an empty set instead of an error, so it leaves the union unchanged.
 */
#include "level_families.h"

#include <cstdlib>
#include <regex>

namespace levels {

namespace {

// One row of the table below; a debut of 0 marks a family the pack never shows.
struct FamilyInfo {
    const char* name;
    int debut;
};

// Indexed by the value of Family, so the rows must stay in the enum's order. A family added in the
// middle of the enum needs its row at the same place, or every later name and debut shifts by one.
constexpr FamilyInfo kFamilies[kFamilyCount] = {
    {"colour", 1},       {"pieces", 1},      {"holes", 2},        {"block", 2},       {"floor", 3},
    {"cage", 3},         {"bubble", 3},      {"specials", 3},     {"belt", 4},        {"teleport", 5},
    {"task", 6},         {"maltose", 7},     {"big_obstacle", 8}, {"jelly", 9},       {"egg", 9},
    {"sugar_box", 9},    {"drop_code", 10},  {"box_piece", 12},   {"layered", 13},    {"bottle", 13},
    {"car", 13},         {"gift_box", 13},   {"carrot", 13},      {"milk", 13},       {"popcorn", 13},
    {"sugar_bottle", 13}, {"double_cell", 14}, {"honey", 14},     {"honey_jar", 14},  {"side_marker", 14},
    {"bubble_floor", 14}, {"stripes", 0},
};

// rfind from position 0 can match only at the very start, so "sugar_bottle" does not count as
// starting with "bottle_".
bool starts(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

FamilySet one(Family family) {
    FamilySet set;
    set.set(static_cast<std::size_t>(family));
    return set;
}

}  // namespace

// This and packDebut index the table without a range check, so Family::Count, one past the last
// row, is not a valid argument.
const char* familyName(Family family) { return kFamilies[static_cast<int>(family)].name; }
int packDebut(Family family) { return kFamilies[static_cast<int>(family)].debut; }

FamilySet familiesOfCode(const std::string& code) {
    // Tested in the board's order, so that "sugar_bg" is told from "sugar_box" and
    // "sugar_bottle" from "bottle_".
    struct Prefix {
        const char* prefix;
        Family family;
    };
    // The first match wins. A new prefix that is itself the beginning of a longer one has to stand
    // after the longer one.
    static const Prefix kPrefixes[] = {
        {"floor_", Family::Floor},       {"cage_", Family::Cage},           {"move_", Family::Belt},
        {"task_", Family::Task},         {"pk_", Family::SideMarker},       {"tp_up_", Family::Teleport},
        {"tp_down_", Family::Teleport},  {"bigobj_", Family::BigObstacle},
        {"sugar_bg", Family::Maltose},   {"paopao_", Family::Bubble},       {"ranse_", Family::Maltose},
        {"sugar_box", Family::SugarBox}, {"popcorn_", Family::Popcorn},     {"sugar_bottle", Family::SugarBottle},
        {"bottle_", Family::Bottle},     {"gift_box_", Family::GiftBox},    {"pp_bg", Family::BubbleFloor},
        {"only_", Family::DropCode},     {"nut_", Family::Egg},             {"milk_", Family::Milk},
        {"jelly_", Family::Jelly},       {"double_bg", Family::DoubleCell}, {"car_", Family::Car},
        {"grass_bg", Family::Honey},     {"grass_box_", Family::HoneyJar},
    };
    // strtol reads an empty string as 0 and stops at its end, so without this test an empty code
    // would count as a piece.
    if (code.empty()) return {};
    if (starts(code, "obstacle_")) {
        // The number after the nine characters of "obstacle_" holds the sub-type in its tens:
        // "obstacle_13" gives 13 / 10 = 1, a block, and "obstacle_23" gives 2, a layered one.
        const int subType = std::atoi(code.c_str() + 9) / 10;
        return one(subType == 1 ? Family::Block : Family::Layered);
    }
    if (starts(code, "luobo_")) return one(std::atoi(code.c_str() + 6) / 10 == 1 ? Family::Carrot : Family::Milk);
    for (const Prefix& p : kPrefixes)
        if (starts(code, p.prefix)) return one(p.family);
    if (starts(code, "grade_")) return {};  // tutorial marks: a hand-made level's guide
    char* end = nullptr;
    const long n = std::strtol(code.c_str(), &end, 10);
    // Text left over after the number means the code is not a plain number. A code with no digits
    // at all also ends here, since strtol then leaves end at the start.
    if (*end != '\0') return {};
    if (n < 0) return one(Family::Holes);
    if (n <= 9) return one(Family::Pieces);
    if (n <= 89) return one(Family::Specials);
    if (n >= 100 && n <= 109) return one(Family::BoxPiece);
    return {};
}

// Codes in the gaps between the ranges, such as 20 or 40, belong to no family and give an empty
// set.
FamilySet familiesOfTarget(int code) {
    if (code >= 11 && code <= 18) return one(Family::Colour);
    if (code == 21) return one(Family::BoxPiece);
    if (code >= 30 && code <= 39) return one(Family::Floor);
    if (code == 41) return one(Family::Block);
    if (code >= 42 && code <= 49) return one(Family::Layered);
    if (code >= 50 && code <= 59) return one(Family::Task);
    if (code == 61) return one(Family::Carrot);
    if (code == 62) return one(Family::Milk);
    if (code == 70) return one(Family::Maltose);
    if (code == 81) return one(Family::Popcorn);
    if (code == 82) return one(Family::Stripes);
    if (code == 83) return one(Family::BigObstacle);
    if (code == 84) return one(Family::Jelly);
    if (code == 88) return one(Family::Honey);
    if (code >= 90 && code <= 99) return one(Family::GiftBox);
    return {};
}

FamilySet familiesOfLevel(const std::string& text) {
    FamilySet set;
    // [^>]* keeps the match inside one tag, and \s stops an attribute that merely ends in "name"
    // from matching. The pattern also fits an <objectgroup> tag, whose name then goes through
    // familiesOfCode like a cell code.
    static const std::regex kObjectName("<object[^>]*\\sname=\"([^\"]*)\"");
    for (std::sregex_iterator it(text.begin(), text.end(), kObjectName), end; it != end; ++it)
        set |= familiesOfCode((*it)[1].str());
    // Returns the first value found, or an empty string when the property is absent; atoi turns
    // that into 0, so a missing rate adds no family. The name goes into the pattern unescaped and
    // must hold no regex characters, and value has to follow name directly.
    auto property = [&text](const char* name) {
        const std::regex pattern(std::string("name=\"") + name + "\"\\s+value=\"([^\"]*)\"");
        std::smatch m;
        return std::regex_search(text, m, pattern) ? m[1].str() : std::string();
    };
    const std::string condition = property("condition");
    // Matches code:count pairs: "11:20,41:5" yields codes 11 and 41, so Colour and Block. The
    // count itself is not looked at.
    static const std::regex kTarget("(-?\\d+):\\d+");
    for (std::sregex_iterator it(condition.begin(), condition.end(), kTarget), end; it != end; ++it)
        set |= familiesOfTarget(std::atoi((*it)[1].str().c_str()));
    if (std::atoi(property("egg").c_str()) > 0) set.set(static_cast<std::size_t>(Family::Egg));
    if (std::atoi(property("sugar").c_str()) > 0) set.set(static_cast<std::size_t>(Family::SugarBox));
    if (std::atoi(property("grow").c_str()) == 1) set.set(static_cast<std::size_t>(Family::Layered));
    return set;
}

std::string familyNames(const FamilySet& set) {
    std::string out;
    for (int i = 0; i < kFamilyCount; ++i)
        if (set.test(static_cast<std::size_t>(i))) out += (out.empty() ? "" : " ") + std::string(kFamilies[i].name);
    return out;
}

}  // namespace levels
