// The level generator: what its levels hold, in which order the families come, what a target
// may ask for, and that a level depends only on its number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "level_design.h"
#include "level_families.h"
#include "level_tuning.h"

namespace {

using levels::Family;

// A level with a map file in the assets belongs to the pack; generated() leaves its number out of
// the regular levels.
bool packHas(int level) {
    return std::filesystem::exists(std::string(TILECORE_SOURCE_DIR) + "/assets/map/map" + std::to_string(level) + ".tmx");
}

// The arena flag is needed beside the number, because regular and arena levels are both counted
// from 1.
struct Generated {
    int level;
    bool arena;
    levels::LevelDesign design;
};

// Designs the levels once, on the first call, and shares them between the tests. Regular levels
// come first, in rising order; the test of the families' order relies on that to find the first
// level that shows a family.
const std::vector<Generated>& generated() {
    static const std::vector<Generated> all = [] {
        std::vector<Generated> out;
        for (int n = 1; n <= levels::kLastLevel; ++n)
            if (!packHas(n)) out.push_back({n, false, levels::designLevel(n, false)});
        for (int n = 1; n <= levels::kLastArenaLevel; ++n) out.push_back({n, true, levels::designLevel(n, true)});
        return out;
    }();
    return all;
}

// Collects the name attribute of each object tag. The pattern cannot run past the tag's closing
// bracket, and it wants white space before the word, so an attribute that merely ends in "name"
// does not match.
std::vector<std::string> objectNames(const std::string& text) {
    static const std::regex name("<object[^>]*\\sname=\"([^\"]*)\"");
    std::vector<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it) out.push_back((*it)[1].str());
    return out;
}

// Reads the level's condition as code and count pairs: "31:5,84:3" gives 31 -> 5 and 84 -> 3.
// Whatever stands between the pairs is skipped, a repeated code keeps its last count, and a text
// without a condition gives an empty map.
std::map<int, int> targetsOf(const std::string& text) {
    std::smatch m;
    std::map<int, int> out;
    if (!std::regex_search(text, m, std::regex("name=\"condition\" value=\"([^\"]*)\""))) return out;
    const std::string condition = m[1].str();
    static const std::regex item("(\\d+):(\\d+)");
    for (std::sregex_iterator it(condition.begin(), condition.end(), item), end; it != end; ++it)
        out[std::atoi((*it)[1].str().c_str())] = std::atoi((*it)[2].str().c_str());
    return out;
}

TEST(LevelDesignTest, ALevelDependsOnlyOnItsNumber) {
    for (int n : {22, 52, 777, 1890}) {
        EXPECT_EQ(levels::designLevel(n, false).text, levels::designLevel(n, false).text) << n;
        // Compares with a neighbouring number: 22 with 23, but 1890 with 1889, so as not to go
        // beyond 1890.
        EXPECT_NE(levels::designLevel(n, false).text, levels::designLevel(n + 1 > 1890 ? n - 1 : n + 1, false).text) << n;
    }
    EXPECT_NE(levels::designLevel(7, true).text, levels::designLevel(7, false).text) << "arena levels have their own stream";
}

TEST(LevelDesignTest, EveryFamilyAppearsInAtLeastTwentyLevels) {
    std::map<int, int> seen;
    // A family adds one per level however many of its objects the level has, and arena levels
    // count as well.
    for (const Generated& g : generated())
        for (int f = 0; f < levels::kFamilyCount; ++f) seen[f] += g.design.families.test(static_cast<std::size_t>(f));
    for (int f = 0; f < levels::kFamilyCount; ++f)
        EXPECT_GE(seen[f], 20) << levels::familyName(static_cast<Family>(f));
}

TEST(LevelDesignTest, FamiliesComeInThePacksOrderThenMix) {
    // The first regular level after the pack that shows each family.
    std::map<int, int> firstSeen;
    for (const Generated& g : generated()) {
        if (g.arena) continue;
        for (int f = 0; f < levels::kFamilyCount; ++f) {
            if (!g.design.families.test(static_cast<std::size_t>(f))) continue;
            // Below the first track level a family may be used only once the pack has shown it: a
            // debut at level 20 allows it in level 22, a debut at 23 does not. A debut of 0 or
            // less fails too. Only later levels are entered in firstSeen.
            if (g.level < levels::kFirstTrackLevel) {
                const int debut = levels::packDebut(static_cast<Family>(f));
                EXPECT_TRUE(debut > 0 && debut <= g.level)
                    << "level " << g.level << " shows " << levels::familyName(static_cast<Family>(f)) << " before the pack does";
            } else if (!firstSeen.count(f)) {
                firstSeen[f] = g.level;
            }
        }
    }
    // Walks the families in enum order and compares only when the debut rises. With debuts 5, 5, 9
    // and first levels 110, 104, 120, the second is not compared, and the third must come after
    // 110, the latest so far, not after 104.
    int lastDebut = 0, lastLevel = 0;
    for (int f = 0; f < levels::kFamilyCount; ++f) {
        const int debut = levels::packDebut(static_cast<Family>(f));
        if (debut <= 1 || !firstSeen.count(f)) continue;  // the first level's families are everywhere
        if (debut > lastDebut) {
            EXPECT_GT(firstSeen[f], lastLevel) << levels::familyName(static_cast<Family>(f)) << " comes before a family the pack shows earlier";
            lastDebut = debut;
        }
        lastLevel = std::max(lastLevel, firstSeen[f]);
    }
    // After the debuts the families mix: late levels draw several at once.
    int mixed = 0;
    for (const Generated& g : generated()) mixed += !g.arena && g.level > 1500 && g.design.families.count() >= 3;
    EXPECT_GT(mixed, 200);
}

// What an obstacle target asks for is on the board; the honey target is every cell still bare.
TEST(LevelDesignTest, ATargetNeverAsksForMoreThanTheLevelHolds) {
    for (const Generated& g : generated()) {
        std::map<int, int> holds;  // target code -> objects that credit it
        int bigs = 0;
        for (const std::string& name : objectNames(g.design.text)) {
            // Reads the number behind a prefix, or 0 when no digit follows it.
            auto tail = [&](const char* prefix) { return std::atoi(name.c_str() + std::string(prefix).size()); };
            // The tens digit picks the target and the units digit must not be 0: obstacle_13
            // counts for 41, obstacle_10 for nothing. In the next line floor_12 counts for 31
            // whatever its units digit.
            if (name.rfind("obstacle_", 0) == 0 && tail("obstacle_") % 10 > 0) ++holds[40 + tail("obstacle_") / 10];
            if (name.rfind("floor_", 0) == 0) ++holds[30 + tail("floor_") / 10];
            if (name.rfind("luobo_1", 0) == 0) ++holds[61];
            if (name == "milk_") ++holds[62];
            if (name.rfind("popcorn_", 0) == 0) ++holds[81];
            if (name.rfind("bigobj_", 0) == 0) ++bigs;
            if (name.rfind("jelly_", 0) == 0) ++holds[84];
            // The prefix is nine characters long, so name[9] is the digit behind it: gift_box_3
            // counts for 93.
            if (name.rfind("gift_box_", 0) == 0) ++holds[90 + (name[9] - '0')];
            // Names that begin with a letter give 0 here, so only plain numbers from 101 to 109
            // count for target 21.
            const int code = std::atoi(name.c_str());
            if (code >= 101 && code <= 109) ++holds[21];
        }
        // Four bigobj_ objects make one for target 83: eight give 2, and a remainder is dropped.
        holds[83] = bigs / 4;
        const std::string where = std::to_string(g.level) + (g.arena ? " arena" : "");
        for (auto [code, count] : targetsOf(g.design.text)) {
            EXPECT_GE(count, 1) << where;
            // Only codes counted above are compared; the others just have to ask for at least one.
            // A code without objects reads as 0 in holds, so a target for it fails.
            if (code == 21 || (code >= 31 && code <= 49) || code == 61 || code == 62 || code == 81 ||
                code == 83 || code == 84 || code >= 90) {
                EXPECT_LE(count, holds[code]) << where << ": target " << code;
            }
        }
    }
}

TEST(LevelDesignTest, BudgetsStayInTheirBoundsAndBreathersAimHigher) {
    for (const Generated& g : generated()) {
        EXPECT_GE(g.design.moves, levels::kMinMoves) << g.level;
        EXPECT_LE(g.design.moves, levels::kMaxMoves) << g.level;
    }
    EXPECT_TRUE(levels::isBreather(101));
    EXPECT_TRUE(levels::isBreather(300));
    EXPECT_FALSE(levels::isBreather(302));
    // Levels 300 and 302 lie close together on the track, so the gap between them shows the
    // breather's easier aim and not the slow rise in difficulty.
    EXPECT_GT(levels::aimedWinRate(300, false), levels::aimedWinRate(302, false));
    EXPECT_GT(levels::aimedWinRate(302, false), levels::aimedWinRate(1802, false)) << "the track gets harder";
    EXPECT_LT(levels::aimedWinRate(40, true) + levels::kArenaMinGap, levels::aimedWinRate(1500, false))
        << "the arena aims below the stretch it faces";
}

TEST(LevelFamiliesTest, CodesAndTargetsNameTheirFamilies) {
    const struct {
        const char* code;
        Family family;
    } codes[] = {{"-3", Family::Holes},          {"0", Family::Pieces},         {"34", Family::Specials},
                 {"104", Family::BoxPiece},      {"obstacle_13", Family::Block}, {"obstacle_62", Family::Layered},
                 {"sugar_bg", Family::Maltose},  {"sugar_box", Family::SugarBox}, {"sugar_bottle", Family::SugarBottle},
                 {"bottle_9", Family::Bottle},   {"grass_bg", Family::Honey},   {"grass_box_2", Family::HoneyJar},
                 {"luobo_12", Family::Carrot},   {"milk_", Family::Milk},       {"tp_up_1", Family::Teleport}};
    for (const auto& c : codes) {
        levels::FamilySet expected;
        expected.set(static_cast<std::size_t>(c.family));
        // Compares whole sets, so a code that named a second family as well would fail. The target
        // checks below ask only whether the family is among those returned.
        EXPECT_EQ(levels::familiesOfCode(c.code), expected) << c.code;
    }
    EXPECT_TRUE(levels::familiesOfCode("grade_1_1").none()) << "tutorial marks are a hand-made level's";
    EXPECT_TRUE(levels::familiesOfTarget(82).test(static_cast<std::size_t>(Family::Stripes)));
    EXPECT_TRUE(levels::familiesOfTarget(93).test(static_cast<std::size_t>(Family::GiftBox)));
}

}  // namespace
