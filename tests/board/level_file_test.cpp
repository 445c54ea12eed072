/*
 * Builds level files as text, loads them through the kernel and compares the resulting fields with
 * what was written. A map carries a border of one tile on each side, so a board of c by r cells is
 * c + 2 by r + 2 tiles. Settings and singletons that a test relies on are filled before the load,
 * because the init reads them. A file that cannot be used gives a null kernel and log lines.
 */
#include <gtest/gtest.h>

#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "board_test.h"
#include "board/Floor.h"
#include "engine/log.h"
#include "engine/tmx_map.h"

namespace {

using boardtest::Cell;
using boardtest::levelText;
using LevelFileTest = boardtest::BoardTest;

// Returns its argument unchanged; it only labels the property text at the calls.
std::string props(const std::string& body) { return body; }

TEST_F(LevelFileTest, ReadsEveryProperty) {
    // The space before 23 is ignored, the comma after 31:12 adds no third target, and the tenth
    // entry of "show" lands in ProbType[9].
    GameKernel* k = loadText(levelText(5, 7, {},
                                       props(R"(<property name="move" value=" 23"/>)"
                                             R"(<property name="condition" value="11:30,31:12,"/>)"
                                             R"(<property name="sugar" value="12"/><property name="egg" value="7"/>)"
                                             R"(<property name="star" value="1000:3000:5000"/>)"
                                             R"(<property name="grow" value="1"/>)"
                                             R"(<property name="show" value="10:10:10:10:10:0:0:0:0:205"/>)")));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->gameMode, 1);
    EXPECT_EQ(k->moves, 23);
    ASSERT_EQ(k->targetCount, 2);
    EXPECT_EQ(k->targets[0].type, 11);
    EXPECT_EQ(k->targets[0].count, 30);
    EXPECT_EQ(k->targets[1].type, 31);
    EXPECT_EQ(k->targets[1].count, 12);
    EXPECT_EQ(k->sugarRate, 12);
    EXPECT_EQ(k->eggRate, 7);
    EXPECT_FLOAT_EQ(k->starScores[0], 1000);
    EXPECT_FLOAT_EQ(k->starScores[2], 5000);
    EXPECT_TRUE(k->canGrow);
    EXPECT_EQ(GameKernel::ProbType[9], 205);
    EXPECT_EQ(k->cols, 5);
    EXPECT_EQ(k->rows, 7);
}

TEST_F(LevelFileTest, MissingPropertiesReadZeroAndKeepThePreviousWeights) {
    // ProbType is static and outlives a kernel, so a value set before the load shows whether the
    // load overwrites it. The six entries given end at index 5.
    GameKernel::ProbType[7] = 33;
    GameKernel* k = loadText(levelText(3, 3, {}, props(R"(<property name="show" value="10:10:10:10:10:0"/>)")));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->moves, 0);
    EXPECT_EQ(k->targetCount, 0);
    EXPECT_FALSE(k->canGrow);
    EXPECT_EQ(GameKernel::ProbType[5], 0);
    EXPECT_EQ(GameKernel::ProbType[7], 33) << "entries \"show\" does not reach keep their values";
}

TEST_F(LevelFileTest, KeepsAtMostFourTargets) {
    GameKernel* k = loadText(levelText(3, 3, {}, props(R"(<property name="condition" value="11:1,12:2,13:3,14:4,15:5"/>)"
                                                       R"(<property name="show" value="10:10:10"/>)")));
    ASSERT_NE(k, nullptr);
    // Five targets are listed; 15:5 is dropped and 14:4 becomes the last.
    EXPECT_EQ(k->targetCount, 4);
    EXPECT_EQ(k->targets[3].type, 14);
}

TEST_F(LevelFileTest, StarEntriesBelowOneTakeTheDefaultOfTheLevelBand) {
    const std::string text =
        levelText(3, 3, {}, props(R"(<property name="star" value="0:12000:0"/><property name="show" value="10:10:10"/>)"));
    // Entries are replaced one by one: at level 200 the zeros become 10000 and 25000 while 12000
    // stays. Level 150 without the property gets the lower set, so the band changes somewhere
    // above 150 and no later than 200.
    GameKernel* high = loadText(text, 200);
    ASSERT_NE(high, nullptr);
    EXPECT_FLOAT_EQ(high->starScores[0], 10000);
    EXPECT_FLOAT_EQ(high->starScores[1], 12000);
    EXPECT_FLOAT_EQ(high->starScores[2], 25000);
    GameKernel* low = loadText(levelText(3, 3, {}, props(R"(<property name="show" value="10:10:10"/>)")), 150);
    ASSERT_NE(low, nullptr);
    EXPECT_FLOAT_EQ(low->starScores[0], 5000);
    EXPECT_FLOAT_EQ(low->starScores[1], 11000);
    EXPECT_FLOAT_EQ(low->starScores[2], 15000);
}

TEST_F(LevelFileTest, ToolsNotYetIntroducedShowLocked) {
    PropSystem::getInstance()->tool1 = 4;
    PropSystem::getInstance()->tool2 = 5;
    PropSystem::getInstance()->tool3 = 6;
    // Only the flag with index 1 is set, so the second tool shows its 5 and the others show -1 in
    // place of 4 and 6.
    settings::set(settings::kGradeTool[1], true);
    GameKernel* k = loadPack(1);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->toolCounts[0], -1);
    EXPECT_EQ(k->toolCounts[1], 5);
    EXPECT_EQ(k->toolCounts[2], -1);
}

TEST_F(LevelFileTest, RegularLevelsPickTheirFileAndMarkEarlyLevels) {
    GameKernel* k = loadPack(3);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->level, 3);
    EXPECT_TRUE(k->earlyLevel);
    EXPECT_EQ(k->moves, 25);
    EXPECT_NE(k->floors[0][0], nullptr) << "map3 has its floors";
}

TEST_F(LevelFileTest, ChampionModePlaysTheStageLevelWithThreeMovesLess) {
    settings::set(settings::kIsRankModel, true);
    DataManager::getInstance()->setMaxLv(2, 23);
    board::services::setMaxStage(2, 4);
    // The 99 does not become the level: the number comes from setMaxLv and the map from
    // setMaxStage, here level 23 played on map 4.
    GameKernel* k = loadPack(99);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->level, 23);
    EXPECT_EQ(k->moves, 20 - 3);
    EXPECT_EQ(k->beltCount, 2) << "map4 (the belts) was read";
    EXPECT_FALSE(k->earlyLevel);
}

TEST_F(LevelFileTest, AMapOfNineByElevenTilesIsASevenByNineBoardCentredBelowTheMiddle) {
    GameKernel* k = loadText(levelText(7, 9, {}));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->cols, 7);
    EXPECT_EQ(k->rows, 9);
    EXPECT_EQ(k->tmxMap->getParent(), k->boardNode);
    // Position and anchor belong together: with the anchor at (0.5, 0.5), the point (360, 590) is
    // the centre of the map.
    EXPECT_EQ(k->tmxMap->getPosition(), eng::Vec2(360, 590));
    EXPECT_EQ(k->tmxMap->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
}

TEST_F(LevelFileTest, ObjectsLandOnTheCellTheFormatNames) {
    GameKernel* k = loadText(levelText(4, 5, {{"floor_11", 0, 0}, {"floor_12", 3, 4}}));
    ASSERT_NE(k, nullptr);
    ASSERT_NE(k->floors[0][0], nullptr) << "bottom-left";
    ASSERT_NE(k->floors[3][4], nullptr) << "top-right";
    EXPECT_EQ(k->floors[3][4]->level, 2);
    EXPECT_EQ(k->floors[3][4]->getPosition(), k->getPoint(3, 4));
}

// A level whose map is 7 tiles high and `width` tiles wide, as the file writes it.
std::string wideAs(const std::string& width) {
    // A board of 3 by 5 cells is written as 5 by 7 tiles, so the searched text must be there;
    // replace throws if find returns npos.
    std::string text = levelText(3, 5, {});
    const std::string written = "width=\"5\"";
    return text.replace(text.find(written), written.size(), "width=\"" + width + "\"");
}

TEST_F(LevelFileTest, UnusableLevelFilesFailTheInitWithALogLine) {
    struct Bad {
        const char* what;
        std::string text;
        const char* log;
    };
    // Sizes in the log are tiles: 10 cells plus the border give 12, and 0 cells give 2, under the
    // minimum of 3. For 2147483647 the log is expected to say 2147483648, which is the nearest
    // 32-bit float to it. The last case leaves the logged width open and checks only the height.
    const Bad cases[] = {
        {"not a map", "<map", "cannot be loaded"},
        {"wider than 11 tiles", levelText(10, 5, {}), "is 12 x 7 tiles"},
        {"taller than 13 tiles", levelText(5, 12, {}), "is 7 x 14 tiles"},
        {"smaller than 3 tiles", levelText(0, 5, {}), "is 2 x 7 tiles"},
        {"wider than an int holds", wideAs("2147483647"), "is 2147483648 x 7 tiles"},
        {"far wider than that", wideAs("99999999999"), "x 7 tiles"},
    };
    for (const Bad& bad : cases) {
        // The log is emptied for each case so that a line from the case before cannot satisfy the
        // checks.
        eng::Log::clear();
        EXPECT_EQ(loadText(bad.text), nullptr) << bad.what;
        EXPECT_TRUE(eng::Log::containsSubstring(bad.log)) << bad.what;
        EXPECT_TRUE(eng::Log::containsSubstring("no level map")) << bad.what;
    }
    eng::Log::clear();
    EXPECT_EQ(loadFile((writableDir() / "missing.tmx").string()), nullptr);
    EXPECT_TRUE(eng::Log::containsSubstring("cannot be loaded"));
}

}  // namespace
