/*
 * Checks the level validator against the level pack, against fixtures that break a rule, and
 * against small levels written on the spot. validateLevel takes a path and returns a list of
 * problems, empty when the level passes. A failing case expects exactly one entry, so its level
 * must break the intended rule and no other. Pack levels and fixtures are also loaded into the
 * kernel, because a level with a reported problem may still be playable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "board/LevelValidator.h"
#include "board_test.h"
#include "engine/file_utils.h"

namespace {

using ValidatorTest = boardtest::BoardTest;

TEST_F(ValidatorTest, EveryLevelOfThePackLoadsAndPasses) {
    int levels = 0;
    for (int n : boardtest::packLevels()) {
        const std::string path = "map/map" + std::to_string(n) + ".tmx";
        // ADD_FAILURE does not stop the test, so one run can list the problems of several levels.
        for (const LevelProblem& p : validateLevel(path)) ADD_FAILURE() << p.text();
        GameKernel* k = loadPack(n);
        ASSERT_NE(k, nullptr) << path;
        const std::string tree = eng::dumpTree(director().getRunningScene());
        EXPECT_NE(tree.find("TMXTiledMap"), std::string::npos) << path;
        EXPECT_NE(tree.find("ClippingNode"), std::string::npos) << path;
        ++levels;
    }
    // Keeps the test from passing on an empty or much shortened pack, where the loop would check
    // little or nothing.
    EXPECT_GE(levels, 14);
}

TEST_F(ValidatorTest, ThePackUsesEveryCellCodeFamily) {
    // The quotes are part of the search: "4" is not satisfied by "44", paopao_1 with its closing
    // quote not by a longer number, and bottle_ with its opening quote not by the tail of a longer
    // name.
    const char* families[] = {"\"0\"", "\"-1\"", "\"-2\"", "\"-3\"", "\"4\"", "\"9\"", "\"10\"", "\"22\"", "\"33\"",
                              "\"44\"", "\"105\"", "floor_", "obstacle_", "cage_", "move_", "task_", "pk_1", "pk_2",
                              "grade_", "tp_up_", "tp_down_", "bigobj_", "luobo_", "sugar_bg", "paopao_1\"",
                              "paopao_23", "ranse_", "sugar_box", "popcorn_", "sugar_bottle", "\"bottle_", "gift_box_",
                              "pp_bg", "only_", "nut_", "milk_", "jelly_", "double_bg", "car_", "grass_bg",
                              "grass_box_", "name=\"sugar\"", "name=\"egg\""};
    // The maps are joined because a family has to appear somewhere in the pack, not in each level.
    // A map that cannot be read adds nothing.
    std::string all;
    for (int n : boardtest::packLevels())
        all += eng::FileUtils::getStringFromFile("map/map" + std::to_string(n) + ".tmx").value_or("");
    for (const char* f : families) EXPECT_NE(all.find(f), std::string::npos) << f;
}

struct BrokenCase {
    const char* file;
    const char* rule;  // part of the one problem reported
    bool loads;        // the kernel still plays it
};

class BrokenLevelTest : public boardtest::BoardTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLevelTest, ReportsTheRuleOnceAndLoadsSafely) {
    const BrokenCase& tc = GetParam();
    const std::string path = fixturePath(std::string("levels/") + tc.file);
    const std::vector<LevelProblem> problems = validateLevel(path);
    // Stops here on any other count, since the lines below index the first problem. Two entries
    // could mean one mistake reported twice.
    ASSERT_EQ(problems.size(), 1u) << tc.file;
    EXPECT_EQ(problems[0].file, path);
    EXPECT_NE(problems[0].rule.find(tc.rule), std::string::npos) << problems[0].text();
    EXPECT_EQ(loadFile(path) != nullptr, tc.loads) << tc.file;
}

// The two cases that do not load both fail on board size. The width 2147483648 is one more than a
// signed 32-bit int holds, so the expected text also shows that the number is reported without
// wrapping round.
INSTANTIATE_TEST_SUITE_P(
    Rules, BrokenLevelTest,
    ::testing::Values(BrokenCase{"too_wide.tmx", "outside 3..11 by 3..13", false},
                      BrokenCase{"huge_size.tmx", "size 2147483648 x 5 tiles is outside", false},
                      BrokenCase{"huge_place.tmx", "outside the board", true},
                      BrokenCase{"no_move.tmx", "\"move\" is missing", true},
                      BrokenCase{"zero_move.tmx", "\"move\" gives 0 moves", true},
                      BrokenCase{"negative_move.tmx", "\"move\" gives -4 moves", true},
                      BrokenCase{"tile_size.tmx", "not 78 x 78", true},
                      BrokenCase{"outside.tmx", "outside the board", true},
                      BrokenCase{"no_show.tmx", "gives 0 colours", true},
                      BrokenCase{"two_colours.tmx", "gives 2 colours", true},
                      BrokenCase{"belt_gap.tmx", "positions skip 2", true},
                      BrokenCase{"belt_jump.tmx", "does not neighbour", true},
                      BrokenCase{"belt_numbers.tmx", "not contiguous from 1", true},
                      BrokenCase{"teleport_no_exit.tmx", "entry without its exit", true},
                      BrokenCase{"teleport_above.tmx", "at or above its entry", true},
                      BrokenCase{"task_gap.tmx", "task ids are not contiguous", true},
                      BrokenCase{"task_high.tmx", "outside 1..20", true},
                      BrokenCase{"bigobj_three.tmx", "exactly one 2 by 2 block", true},
                      BrokenCase{"undefined_unit_digit.tmx", "special digit 7", true},
                      BrokenCase{"dye.tmx", "dye code outside 1..14", true},
                      BrokenCase{"nut.tmx", "egg hits outside 0..3", true},
                      BrokenCase{"condition.tmx", "unknown target code 65", true},
                      BrokenCase{"unknown_code.tmx", "unknown cell code", true},
                      BrokenCase{"missing_picture.tmx", "needs the pictures box/floor_25.png, box/floor_24.png", true}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so the extension
        // is cut: too_wide.tmx becomes too_wide. The results must be unique.
        std::string n = info.param.file;
        return n.substr(0, n.find('.'));
    });

// Some codes appear in a failing and a passing form, such as luobo_13 and luobo_12. Target cases
// compare what is asked with what the level can credit: a bigobj_11 block covers four cells but
// counts as 1, so asking for 2 is reported, while a single obstacle_50 passes for 9 when grow is
// 1.
TEST_F(ValidatorTest, CodesTutorialStepsAndTargetsThatCannotWorkAreReported) {
    struct Case {
        // The validator is given nothing but the path, so this number can reach it only through
        // the file name.
        int level;                          // the file is "map<level>.tmx"
        std::vector<boardtest::Cell> cells; // on a 4 by 4 board of pieces
        std::string properties;
        const char* rule;                   // part of the one problem, "" for none
    } cases[] = {
        {60, {{"popcorn_0", 1, 1}}, "", "box/popcorn_0.png"},
        {60, {{"popcorn_5", 1, 1}}, "", "box/popcorn_5.png"},
        {60, {{"popcorn_9", 1, 1}}, "", "box/popcorn_9.png"},
        {60, {{"popcorn_13", 1, 1}}, "", ""},
        {60, {{"obstacle_52", 1, 1}}, "", "a cloud of level 2"},
        {60, {{"obstacle_51", 1, 1}, {"obstacle_50", 2, 1}}, "", ""},
        {60, {{"luobo_13", 1, 1}}, "", "a carrot of level 3"},
        {60, {{"luobo_12", 1, 1}}, "", ""},
        {1, {{"grade_1_2", 1, 1}}, "", "a swap step needs exactly two neighbouring target cells; it has 1"},
        {31, {{"grade_1_2", 1, 1}, {"grade_1_2", 2, 1}, {"grade_2_2", 0, 0}, {"grade_2_2", 2, 2}}, "",
         "it has 2 apart"},
        {1, {{"grade_1_1", 0, 1}, {"grade_1_2", 1, 1}, {"grade_1_2", 1, 2}}, "", ""},
        {8, {{"grade_2_2", 1, 1}}, "", ""},
        {60, {{"obstacle_11", 1, 1}}, boardtest::condition(41, 2), "asks for 2 of target 41 but the level holds 1"},
        {60, {{"obstacle_51", 1, 1}}, boardtest::condition(45, 2), "asks for 2 of target 45 but the level holds 1"},
        {60, {{"obstacle_50", 1, 1}}, boardtest::condition(45, 9) + R"(<property name="grow" value="1"/>)", ""},
        {60, {{"gift_box_1_1", 1, 1}, {"gift_box_2_1", 2, 1}}, boardtest::condition(91, 2), "holds 1 to credit it"},
        {60, {{"jelly_1", 1, 1}}, boardtest::condition(84, 2), "holds 1 to credit it"},
        {60, {{"101", 1, 1}}, boardtest::condition(20, 1), "asks for 1 of target 20 but the level holds 0"},
        {60, {{"101", 1, 1}}, boardtest::condition(21, 1), ""},
        {60, {{"sugar_box", 1, 1}}, boardtest::condition(19, 1), ""},
        {60, {{"bigobj_11", 0, 0}, {"bigobj_11", 1, 0}, {"bigobj_11", 0, 1}, {"bigobj_11", 1, 1}},
         boardtest::condition(83, 2), "holds 1 to credit it"},
    };
    for (const Case& c : cases) {
        const std::string path = (writableDir() / ("map" + std::to_string(c.level) + ".tmx")).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the validator reads it. Cases with the same level share a name, and each write replaces
        // the one before.
        std::ofstream(path) << boardtest::levelWith({"1234", "3412", "1234", "3412"}, c.cells, c.properties);
        const std::vector<LevelProblem> problems = validateLevel(path);
        const std::string what = c.cells[0].name + " at level " + std::to_string(c.level);
        if (!*c.rule) {
            for (const LevelProblem& p : problems) ADD_FAILURE() << what << ": " << p.text();
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << what;
        EXPECT_NE(problems[0].rule.find(c.rule), std::string::npos) << problems[0].text();
    }
}

TEST_F(ValidatorTest, ProblemsNameTheObject) {
    const auto problems = validateLevel(fixturePath("levels/outside.tmx"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].object, "object 1 \"floor_11\" at (3, 1)");
    // A file that does not load yields a problem with its own rule, not an empty list that would
    // read as a pass.
    EXPECT_EQ(validateLevel(fixturePath("levels/missing.tmx"))[0].rule, "the file does not load as a tiled map");
}

}  // namespace
