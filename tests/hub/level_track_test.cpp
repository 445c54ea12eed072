// Every regular level number a player can reach has a valid level file: the pack's own first,
// generated ones after them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/LevelValidator.h"
#include "board/board_test.h"
#include "engine/file_utils.h"
#include "hub/HubConstants.h"

namespace {

using LevelTrackTest = boardtest::BoardTest;

// Gives a relative name, such as "map/map7.tmx" for 7, and leaves it to FileUtils to decide which
// folder it comes from.
std::string levelFile(int n) { return "map/map" + std::to_string(n) + ".tmx"; }

TEST_F(LevelTrackTest, EveryRegularLevelHasAFileThatPassesTheValidator) {
    // A missing file ends the test at once, while validator problems are added as failures without
    // stopping, so one run lists the problems of all the levels.
    for (int n = 1; n <= hub::kLastRegularLevel; ++n) {
        ASSERT_TRUE(eng::FileUtils::isFileExist(levelFile(n))) << levelFile(n);
        for (const LevelProblem& p : validateLevel(levelFile(n))) ADD_FAILURE() << p.text();
    }
}

TEST_F(LevelTrackTest, APackLevelIsFoundBeforeAGeneratedOne) {
    EXPECT_EQ(eng::FileUtils::fullPathForFilename(levelFile(1)), eng::FileUtils::getAssetRoot() + levelFile(1));
    const std::string generated = eng::FileUtils::fullPathForFilename(levelFile(hub::kLastRegularLevel));
    // rfind with start position 0 can match only at the very beginning, so npos means that the
    // path does not start with the asset root. The exists check then rules out an unresolved name
    // passing for a generated file.
    EXPECT_EQ(generated.rfind(eng::FileUtils::getAssetRoot(), 0), std::string::npos) << generated;
    EXPECT_TRUE(std::filesystem::exists(generated)) << generated;
}

TEST_F(LevelTrackTest, LoadingASampleAndTheEdgesGivesABoard) {
    for (int n : {1, 14, 59, 60, 61, 500, 999, 1500, 1880, 1889, 1890}) {
        GameKernel* k = loadPack(n);
        ASSERT_NE(k, nullptr) << n;
        EXPECT_GT(k->cols, 0) << n;
        EXPECT_GT(k->moves, 0) << n;
        EXPECT_NE(eng::dumpTree(director().getRunningScene()).find("TMXTiledMap"), std::string::npos) << n;
    }
}

}  // namespace
