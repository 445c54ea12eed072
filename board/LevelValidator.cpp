/*
 * Loads one tiled map and collects its broken rules as a list of problems; a file that fails to
 * load ends the check at once, while other faults let it go on. Properties of the whole map are
 * checked first. One pass over the objects of the group "obj" then checks each object by itself
 * and files belts, teleports, tasks, big obstacles and tutorial marks into ordered tables, with a
 * tally of what can credit a target. Rules that span several objects run after that pass because
 * they need the complete tables, and the requested target counts are compared with the tally last.
 */
#include "board/LevelValidator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "board/BoardConstants.h"
#include "board/BoardServices.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "engine/tmx_map.h"

using namespace board;

// The range is tested before the cast, since converting a double that int cannot hold is
// undefined, and the test is negated so that NaN fails it too. With 78-point cells, 155.9 becomes
// 155 and gives cell 1, while 156 gives cell 2. A position of -0.5 gives -1 here; truncating it
// first would have put it in cell 0.
int board::cellIndex(const std::string& text) {
    const double v = std::atof(text.c_str());
    if (!(v >= 0 && v < static_cast<double>(std::numeric_limits<int>::max()))) return -1;
    return static_cast<int>(v) / static_cast<int>(kCellPoints);
}

namespace {

using Cell = std::pair<int, int>;

// Reads leading digits and stops at the first other character; text that starts with a letter
// gives 0. The code tests below rely on this to tell numeric names from prefixed ones.
int number(const std::string& text) { return std::atoi(text.c_str()); }

// Map sizes are clamped before they become ints: a size past this is flagged already, and the
// objects are then checked against the clamped board.
constexpr float kSizeBeyondAnyBoard = 1000.0f;  // tiles

// The negated test sends NaN as well as negative sizes to 0, and the clamp keeps the cast within
// what an int can hold.
int tileCount(float tiles) {
    if (!(tiles >= 0)) return 0;
    return static_cast<int>(std::min(tiles, kSizeBeyondAnyBoard));
}

// Prints a size for a message straight from the float, so a size too large for an int is still
// reported as it stands in the map.
std::string whole(float v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", v);
    return text;
}

// Searching backwards from position 0 can match at the start alone, so this is a starts-with test.
// A name without the prefix and a name that is just the prefix both give an empty string; callers
// that must tell them apart test the prefix first.
std::string after(const std::string& name, const std::string& prefix) {
    return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : std::string();
}

// The gaps matter as much as the ranges: 60, 63 to 69, 79, 80, 85 to 87 and 89 are refused.
bool knownTarget(int code) {
    return (code >= 11 && code <= 59) || code == 61 || code == 62 ||
           (code >= 70 && code <= 78) || code == 81 || code == 82 || code == 83 || code == 84 || code == 88 ||
           (code >= 90 && code <= 99);
}

// Prefixed codes the board knows, in the order it tests them.
const char* const kPrefixes[] = {"floor_", "obstacle_", "cage_", "move_", "task_", "pk_", "grade_", "tp_up_",
                                 "tp_down_", "bigobj_", "luobo_", "sugar_bg", "paopao_", "ranse_", "sugar_box",
                                 "popcorn_", "sugar_bottle", "bottle_", "gift_box_", "pp_bg", "only_", "nut_",
                                 "milk_", "jelly_", "double_bg", "car_", "grass_bg", "grass_box_"};

// Gathers the problems of one file; flag adds the path to each, so the checks pass just the object
// and the rule.
struct Checker {
    std::string file;
    std::vector<LevelProblem> problems;
    void flag(const std::string& object, const std::string& rule) { problems.push_back({file, object, rule}); }
};


// A negative second number is left out, while 0 is still printed: ("box", 3) gives box/box3.png,
// ("cage_", 1, 2) gives box/cage_12.png and ("box", 10, 0) gives box/box100.png.
std::string pictureName(const std::string& stem, int a, int b = -1) {
    return "box/" + stem + std::to_string(a) + (b < 0 ? std::string() : std::to_string(b)) + ".png";
}

// The pictures an object shows from its creation through every level its hits take it to.
std::vector<std::string> picturesOf(const std::string& name) {
    std::vector<std::string> out;
    // Lists one picture per level, counting down with both ends included: kind 2 from 3 to 1 gives
    // 23, 22 and 21. A start below the end adds nothing.
    auto levels = [&out](const std::string& stem, int kind, int from, int to) {
        for (int level = from; level >= to; --level) out.push_back(pictureName(stem, kind, level));
    };
    auto prefixed = [&name](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    auto tail = [&name](const char* prefix) { return number(after(name, prefix)); };
    // A name that begins with a letter reads as 0, misses the three numeric ranges and goes on to
    // the prefix tests.
    const int code = number(name);
    if (code >= 1 && code <= 9) {
        out.push_back(pictureName("box", code));
    } else if (code >= 11 && code <= 89) {
        // The tens digit is the type and the ones digit the special: 32 needs box3.png and
        // box_shu3.png. Other specials than 1 and 2 add no picture of their own.
        const int type = code / 10;
        const int special = code % 10;
        out.push_back(pictureName("box", type));
        if (special == 1) out.push_back(pictureName("box_heng", type));
        if (special == 2) out.push_back(pictureName("box_shu", type));
    } else if (code >= 100 && code <= 109) {
        // Code 103 steps through box103, box102 and box101. Code 100 has no lower level, so its
        // range ends at 0 and box100 is still listed.
        levels("box", 10, code % 10, code % 10 > 0 ? 1 : 0);
    } else if (prefixed("floor_")) {
        levels("floor_", tail("floor_") / 10, tail("floor_") % 10, 1);
    } else if (prefixed("cage_")) {
        levels("cage_", 1, tail("cage_") % 10, 1);
    } else if (prefixed("paopao_")) {
        // A single digit is a level of kind 1, so paopao_2 needs paopao_12 and paopao_11; with two
        // digits, paopao_23 is kind 2 at level 3.
        const int n = tail("paopao_");
        levels("paopao_", n < 10 ? 1 : n / 10, n < 10 ? n : n % 10, 1);
    } else if (prefixed("obstacle_")) {
        const int subType = tail("obstacle_") / 10;
        const int level = tail("obstacle_") % 10;
        if (subType == 5) return out;  // the seed and the cloud are a skeleton
        // Subtype 3 runs down to level 0, and so does an object that starts at 0, which would
        // otherwise list nothing. The rest end at 1: obstacle_12 needs obstacle_12 and
        // obstacle_11.
        levels("obstacle_", subType, level, subType == 3 || level == 0 ? 0 : 1);
        if (subType == 2) out.push_back("box/obstacle_21.png");
        if (subType == 3) out.insert(out.end(), {"box/gift_box1.png", "grade/bai.png"});
    } else if (prefixed("luobo_")) {
        if (tail("luobo_") / 10 != 1) out.push_back("box/milk.png");
    } else if (prefixed("milk_")) {
        out.push_back("box/milk.png");
    } else if (prefixed("popcorn_")) {
        // Its own charge step first, then the steps 1..4 its hits cycle through.
        out.push_back(pictureName("popcorn_", tail("popcorn_") % 10));
        for (int level = 1; level <= 4; ++level) out.push_back(pictureName("popcorn_", level));
    } else if (prefixed("sugar_bottle")) {
        for (int level = 1; level <= 4; ++level) out.push_back(pictureName("sugar_bottle_", level));
    } else if (prefixed("bottle_")) {
        // The last digit is the colour. Colour 9 steps through bottle_94 to bottle_91; another one
        // shows the piece picture on a base, so bottle_13 needs box3.png and dizuo_1.png.
        const int colour = tail("bottle_") % 10;
        if (colour == 9) {
            levels("bottle_", 9, 4, 1);
        } else {
            out.insert(out.end(), {"grade/dizuo_1.png", pictureName("box", colour)});
        }
    } else if (prefixed("gift_box_")) {
        // The group is the first character and the level starts at the third, after a separator:
        // gift_box_2_1 has group 2 and level 1, and needs obstacle_31 and obstacle_30 beside its
        // gift pictures. The size test keeps substr from being asked for a start past the end,
        // which throws.
        const std::string rest = after(name, "gift_box_");
        const int group = number(rest.substr(0, 1));
        levels("obstacle_", 3, rest.size() > 2 ? number(rest.substr(2)) : 0, 0);
        out.insert(out.end(), {pictureName("gift_box", group), "box/gift_box1.png", "grade/bai.png"});
    } else if (prefixed("grass_box_")) {
        out.insert(out.end(), {pictureName("grass_box_", tail("grass_box_")), "box/grass_box_1.png"});
    } else if (prefixed("grass_bg")) {
        out.push_back("box/grass_bg.png");
    } else if (prefixed("sugar_box")) {
        out.push_back("box/sugar_box.png");
    } else if (prefixed("nut_")) {
        // Hits are capped at 3 and the picture number is 4 minus the level, as in
        // NutBox::setLevel: nut_1 needs dan3 and dan4.
        for (int level = tail("nut_") > 3 ? 3 : tail("nut_"); level >= 0; --level) out.push_back(pictureName("dan", 4 - level));
        // NutBox::initNut creates an egg with dan1 whatever its hits, so that picture is needed
        // even when the levels above leave it out.
        out.push_back("box/dan1.png");
    } else if (prefixed("double_bg")) {
        out.insert(out.end(), {"box/double_bg.png", "box/double_zhuan.png"});
    } else if (prefixed("pk_")) {
        out.push_back(tail("pk_") == 2 ? "box/bgfen.png" : "box/bgdi.png");
    }
    return out;
}

// One problem per object whose pictures the pack lacks, naming every missing one.
void checkPictures(Checker& check, const std::string& who, const std::string& name) {
    std::string missing;
    for (const std::string& picture : picturesOf(name)) {
        // The text built so far doubles as the list of names already reported, so a picture that
        // picturesOf returns twice, such as dan1 for nut_3, is named once.
        if (eng::TextureCache::instance().pictureExists(picture) || missing.find(picture) != std::string::npos) continue;
        missing += (missing.empty() ? "" : ", ") + picture;
    }
    if (!missing.empty()) check.flag(who, "needs the pictures " + missing + ", which the pack lacks");
}

// The level a pack file "mapN.tmx" holds; 0 for any other name.
int levelOfFile(const std::string& path) {
    // With no slash the whole path is the file name.
    const std::size_t slash = path.find_last_of('/');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string stem = after(name, "map");
    const std::size_t dot = stem.find(".tmx");
    // The suffix has to end the name and at least one character must stand before it. For
    // map12.tmx the stem is 12.tmx, the dot is at 2 and 2 + 4 equals the length 6; map.tmx fails
    // with the dot at 0. A name that does not start with map leaves an empty stem and fails here
    // too.
    if (dot == std::string::npos || dot == 0 || dot + 4 != stem.size()) return 0;
    for (std::size_t i = 0; i < dot; ++i)
        if (stem[i] < '0' || stem[i] > '9') return 0;
    return number(stem.substr(0, dot));
}

// What a level holds to credit its obstacle and box-piece targets, counted over its cell codes.
struct Creditors {
    std::map<int, int> blocks;          // kind-0 blocks of level 1 or more, by subtype
    std::set<int> growers;              // subtypes of growing blocks on the board, seeds included
    std::map<int, int> giftBoxes;       // gift boxes by group
    std::set<int> bigObstacles;         // distinct big-obstacle ids
    int jellies = 0;
    void count(const std::string& name) {
        if (name.rfind("obstacle_", 0) == 0) {
            const int n = number(after(name, "obstacle_"));
            // A level of 0 still makes its subtype a grower, though the next line does not count
            // it as a block.
            if (n / 10 >= kGrowingSubType) growers.insert(n / 10);
            if (n % 10 >= 1) blocks[n / 10] += 1;
        } else if (name.rfind("gift_box_", 0) == 0) {
            giftBoxes[number(after(name, "gift_box_").substr(0, 1))] += 1;
        } else if (name.rfind("bigobj_", 0) == 0) {
            // The cells of one big obstacle share an id, so the set counts the obstacle once and
            // not once per cell.
            bigObstacles.insert(number(after(name, "bigobj_").substr(0, 2)));
        } else if (name.rfind("jelly_", 0) == 0) {
            jellies += 1;
        }
    }
    // How many credits of `code` the level can give; -1 when growth makes them without end, or
    // when the code is no obstacle target.
    int most(int code, bool grows) const {
        // Looks up without inserting, as a const map requires; a key never counted reads as 0.
        auto at = [](const std::map<int, int>& m, int key) {
            auto it = m.find(key);
            return it == m.end() ? 0 : it->second;
        };
        if (code >= kTargetObstacle && code < kTargetObstacle + 10) {
            const int subType = code - kTargetObstacle;
            // Growth is tested before the count, because a growing subtype can give more credits
            // than the blocks placed at the start. The map must both switch growth on and hold a
            // block or seed of that subtype.
            if (grows && growers.count(subType) == 1) return -1;
            return at(blocks, subType);
        }
        if (code >= kTargetGiftGroup && code < kTargetGiftGroup + 10) return at(giftBoxes, code - kTargetGiftGroup);
        if (code == kTargetBigObstacle) return static_cast<int>(bigObstacles.size());
        if (code == kTargetJelly) return jellies;
        // A box piece reports one code, whatever its layers: the family's other codes get nothing.
        if (code / 10 == kTargetBoxPiece / 10 && code != kTargetBoxPiece) return 0;
        // This means no limit is known, so the caller skips the comparison; a 0 above is a real
        // limit that fails a request for one or more.
        return -1;
    }
};

}  // namespace

std::vector<LevelProblem> validateLevel(const std::string& path) {
    Checker check{path, {}};
    eng::TMXTiledMap* map = eng::TMXTiledMap::create(path);
    if (!map) {
        check.flag("map", "the file does not load as a tiled map");
        return check.problems;
    }
    const eng::Size tiles = map->getMapSize();
    // Written as a negated in-range test so that a NaN size is flagged as well.
    if (!(tiles.width >= kMinMapTiles && tiles.width <= kMaxMapWidthTiles && tiles.height >= kMinMapTiles &&
          tiles.height <= kMaxMapHeightTiles)) {
        check.flag("map", "size " + whole(tiles.width) + " x " + whole(tiles.height) + " tiles is outside 3..11 by 3..13");
    }
    // Two tiles of each dimension are not playable, so a map 11 tiles wide has columns 0 to 8. A
    // size clamped to 0 gives -2, and every object then counts as outside.
    const int cols = tileCount(tiles.width) - 2;
    const int rows = tileCount(tiles.height) - 2;
    const int moves = map->getPropertyInt("move");
    // The raw text is looked at as well as the number, so that a property left out gets a
    // different message from one that says 0.
    if (map->getProperty("move").empty()) {
        check.flag("map", "\"move\" is missing: the level would have no moves");
    } else if (moves < 1) {
        check.flag("map", "\"move\" gives " + std::to_string(moves) + " moves; at least 1 is needed");
    }
    if (map->getTileSize().width != kCellPoints || map->getTileSize().height != kCellPoints) {
        check.flag("map", "tiles are not 78 x 78 points");
    }

    int show[kProbTypes] = {};
    const int shown = services::parseShow(map->getProperty("show"), show);
    int colours = 0;
    // At most the first nine entries count as colours, each with a weight above 0 and below
    // kMaxWeight. A colour listed with weight 0 does not help to reach three.
    for (int i = 0; i < shown && i < 9; ++i) colours += (show[i] > 0 && show[i] < kMaxWeight) ? 1 : 0;
    if (colours < 3) check.flag("map", "\"show\" gives " + std::to_string(colours) + " colours; at least 3 are needed");

    CollectTarget targets[8];
    const int targetCount = services::parseTargets(map->getProperty("condition"), targets, 8);
    for (int i = 0; i < targetCount; ++i) {
        if (!knownTarget(targets[i].type)) {
            check.flag("map", "\"condition\" names the unknown target code " + std::to_string(targets[i].type));
        }
    }

    // Ordered maps let the gap checks below walk the numbers upwards, and the vector keeps every
    // cell given the same position so that duplicates can be reported.
    std::map<int, std::map<int, std::vector<Cell>>> belts;  // belt -> position -> cells
    std::map<int, std::vector<Cell>> entries, exits, tasks, bigs;
    std::map<int, std::vector<Cell>> tutorialTargets;  // step -> its target cells
    std::set<int> tutorialSteps;                        // steps with any mark
    Creditors creditors;
    const eng::TMXObjectGroup* group = map->getObjectGroup("obj");
    // Stands in for the objects when the map has no "obj" group. It must outlive the loop, because
    // objects is a reference to it in that case.
    const std::vector<eng::TMXObject> none;
    const auto& objects = group ? group->objects : none;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const eng::TMXObject& o = objects[i];
        auto field = [&](const char* key) {
            auto it = o.find(key);
            return it == o.end() ? std::string() : it->second;
        };
        const std::string name = field("name");
        const int xCell = cellIndex(field("x"));
        // Map column 0 lies left of the board, so x = 78 is map cell 1 and board column 0. A
        // failed x stays -1 instead of becoming -2 in the message. The row takes no such shift.
        const int c = xCell < 0 ? -1 : xCell - 1;
        const int r = cellIndex(field("y"));
        const std::string who = "object " + std::to_string(i + 1) + " \"" + name + "\" at (" + std::to_string(c) +
                                ", " + std::to_string(r) + ")";
        if (c < 0 || r < 0 || c >= cols || r >= rows) {
            check.flag(who, "lies outside the board");
            // An object outside is kept out of the tables and the tally, so it credits no target,
            // and a belt cell lost this way can also show up as a skipped position.
            continue;
        }
        const Cell cell{c, r};
        checkPictures(check, who, name);
        creditors.count(name);
        const int code = number(name);
        // The name "0" is compared as text because each prefixed name also reads as the number 0.
        // The codes accepted here have no further rule to meet.
        if (name == "0" || (code >= -3 && code < 0) || (code >= 1 && code <= 10) || (code >= 100 && code <= 109)) {
            continue;
        }
        if (code >= 11 && code <= 89) {
            // Code 34 passes with special 4, while 35 is flagged.
            if (code % 10 > 4) check.flag(who, "piece code with special digit " + std::to_string(code % 10) + " above 4");
            continue;
        }
        // What is left with a number is 90 to 99, 110 and above, or below -3.
        if (code != 0) {
            check.flag(who, "cell code " + std::to_string(code) + " creates nothing");
            continue;
        }
        bool known = false;
        for (const char* prefix : kPrefixes) known = known || name.rfind(prefix, 0) == 0;
        if (!known) {
            check.flag(who, "unknown cell code");
            continue;
        }
        if (name.rfind("move_", 0) == 0) {
            const std::string rest = after(name, "move_");
            // Splits at the last underscore: move_2_15 is belt 2, position 15. Without a second
            // underscore both numbers become 0 and the range test flags the object.
            const std::size_t last = rest.rfind('_');
            const int belt = last == std::string::npos ? 0 : number(rest.substr(0, last));
            const int position = last == std::string::npos ? 0 : number(rest.substr(last + 1));
            if (belt < 1 || belt > kMaxBelts || position < 1 || position > kMaxBeltCells) {
                check.flag(who, "belt number outside 1..20 or position outside 1..81");
            } else {
                // Only numbers in range are stored, so a bad one is reported once here and does
                // not disturb the order checks later.
                belts[belt][position].push_back(cell);
            }
        } else if (name.rfind("tp_down_", 0) == 0 || name.rfind("tp_up_", 0) == 0) {
            const bool entry = name.rfind("tp_down_", 0) == 0;
            const int n = number(after(name, entry ? "tp_down_" : "tp_up_"));
            if (n < 1 || n >= kMaxTeleports) {
                check.flag(who, "teleport number outside 1..19");
            } else {
                (entry ? entries : exits)[n].push_back(cell);
            }
        } else if (name.rfind("task_", 0) == 0) {
            const std::string rest = after(name, "task_");
            // The size is tested first so that the third character exists. For task_05_2 the id is
            // 2, the part after the second underscore; the two characters before it are not
            // checked.
            if (rest.size() < 4 || rest[2] != '_') {
                check.flag(who, "task code is not task_TT_V");
                continue;
            }
            tasks[number(rest.substr(3))].push_back(cell);
        } else if (name.rfind("bigobj_", 0) == 0) {
            // Takes the first two characters as the id, the same as Creditors::count, so both
            // group the cells alike.
            bigs[number(after(name, "bigobj_").substr(0, 2))].push_back(cell);
        } else if (name.rfind("ranse_", 0) == 0) {
            const int n = number(after(name, "ranse_"));
            if (n < 1 || n > 14) check.flag(who, "dye code outside 1..14");
        } else if (name.rfind("nut_", 0) == 0) {
            const int n = number(after(name, "nut_"));
            if (n < 0 || n > 3) check.flag(who, "egg hits outside 0..3");
        } else if (name.rfind("grade_", 0) == 0) {
            const std::string rest = after(name, "grade_");
            // The step is a single digit and at least one character must follow the underscore;
            // the size test comes first to keep the indexing valid.
            if (rest.size() < 3 || rest[0] < '0' || rest[0] > '8' || rest[1] != '_') {
                check.flag(who, "tutorial code is not grade_K_V with K 0..8");
            } else {
                const int step = rest[0] - '0';
                // The step is recorded even when the mark is below 2, so a swap step without a
                // single target cell is still found afterwards.
                tutorialSteps.insert(step);
                if (number(rest.substr(2)) >= 2) tutorialTargets[step].push_back(cell);
            }
        } else if (name.rfind("obstacle_", 0) == 0) {
            const int n = number(after(name, "obstacle_"));
            if (n / 10 == kCloudSubType && n % 10 > 1) {
                check.flag(who, "a cloud of level " + std::to_string(n % 10) + ": a seed is level 0, a cloud level 1");
            }
        } else if (name.rfind("luobo_", 0) == 0) {
            const int n = number(after(name, "luobo_"));
            if (n / 10 == kCarrotSubType && (n % 10 < 1 || n % 10 > 2)) {
                check.flag(who, "a carrot of level " + std::to_string(n % 10) + ": a carrot shows level 1 or 2 only");
            }
        }
    }

    int expectBelt = 1;
    for (const auto& [belt, positions] : belts) {
        const std::string who = "belt " + std::to_string(belt);
        if (belt != expectBelt) check.flag(who, "belt numbers are not contiguous from 1");
        // Continues from the number found and not from the one expected, so a gap is reported
        // once: belts 1, 3 and 4 flag only belt 3. Positions and task ids follow the same scheme.
        expectBelt = belt + 1;
        int expect = 1;
        const std::vector<Cell>* previous = nullptr;
        for (const auto& [position, cells] : positions) {
            if (position != expect) check.flag(who, "positions skip " + std::to_string(expect));
            if (cells.size() > 1) check.flag(who, "position " + std::to_string(position) + " is on several cells");
            // After a gap there is no direct predecessor, so the distance is not judged. The last
            // and first positions are never compared, which lets the wrap jump.
            if (previous && position == expect) {
                // The sum of column and row distance is 1 for a side neighbour, 2 for a diagonal
                // one and 0 for the same cell.
                const int d = std::abs(cells[0].first - (*previous)[0].first) + std::abs(cells[0].second - (*previous)[0].second);
                if (d != 1) check.flag(who, "position " + std::to_string(position) + " does not neighbour the one before");
            }
            expect = position + 1;
            previous = &cells;
        }
    }
    for (const auto& [n, cells] : entries) {
        const std::string who = "teleport " + std::to_string(n);
        auto exit = exits.find(n);
        if (exit == exits.end()) {
            check.flag(who, "entry without its exit");
            continue;
        }
        for (const Cell& in : cells) {
            for (const Cell& out : exit->second) {
                // Rows count upwards. For an entry at (3, 2), an exit at (3, 5) is flagged, while
                // (3, 0) or an exit in another column passes.
                if (in.first == out.first && out.second >= in.second) {
                    check.flag(who, "exit at or above its entry: pieces would fall back onto the entry");
                }
            }
        }
    }
    int expectTask = 1;
    for (const auto& [id, cells] : tasks) {
        const std::string who = "task " + std::to_string(id);
        // An id out of range gets this message alone, not the one about gaps as well.
        if (id < 1 || id > kMaxTasks) check.flag(who, "task id outside 1..20");
        else if (id != expectTask) check.flag(who, "task ids are not contiguous from 1");
        expectTask = id + 1;
    }
    for (const auto& [id, cells] : bigs) {
        const std::string who = "big obstacle " + std::to_string(id);
        std::set<Cell> block(cells.begin(), cells.end());
        // Both sizes must be 4: the set alone would hide a cell used twice, and the list alone
        // would accept a repeated cell in place of a missing one.
        bool square = block.size() == 4 && cells.size() == 4;
        if (square) {
            // Pairs sort by column and then by row, so the first cell of a real block is its lower
            // left corner. From (2, 3) the loop expects (2, 3), (2, 4), (3, 3) and (3, 4).
            const Cell low = *block.begin();
            for (int dc = 0; dc < 2; ++dc)
                for (int dr = 0; dr < 2; ++dr) square = square && block.count({low.first + dc, low.second + dr}) == 1;
        }
        if (!square) check.flag(who, "does not cover exactly one 2 by 2 block");
    }
    const int level = levelOfFile(path);
    for (const int step : tutorialSteps) {
        if (!isSwapTutorialStep(level, step)) continue;
        // The lookup creates an empty list for a step that has marks but no targets, which is then
        // reported as 0 cells.
        const std::vector<Cell>& cells = tutorialTargets[step];
        // The size is tested before either cell is read; a column and row distance summing to 1
        // means the two share a side.
        const bool pair = cells.size() == 2 && std::abs(cells[0].first - cells[1].first) +
                                                       std::abs(cells[0].second - cells[1].second) == 1;
        if (!pair) {
            check.flag("tutorial step " + std::to_string(step),
                       "a swap step needs exactly two neighbouring target cells; it has " +
                           std::to_string(cells.size()) + (cells.size() == 2 ? " apart" : ""));
        }
    }
    const bool grows = map->getPropertyInt("grow") == 1;
    for (int i = 0; i < targetCount; ++i) {
        const int most = creditors.most(targets[i].type, grows);
        // A limit of -1 is skipped. With three jellies on the board, a request for three passes
        // and a request for four is flagged.
        if (most >= 0 && targets[i].count > most) {
            check.flag("map", "\"condition\" asks for " + std::to_string(targets[i].count) + " of target " +
                                  std::to_string(targets[i].type) + " but the level holds " + std::to_string(most) +
                                  " to credit it");
        }
    }
    return check.problems;
}
