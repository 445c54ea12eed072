/*
 * Covers the start of a CarnivalGame from two sides: create() has to return null and log the
 * missing path when the arena level file cannot be read, while a directly constructed game has to
 * hold fixed starting values.
 */
#include <gtest/gtest.h>

#include "arena/CarnivalGame.h"
#include "board/BoardServices.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "support/engine_test.h"

namespace {

using CarnivalGameTest = test::EngineTest;

TEST_F(CarnivalGameTest, ReadsTheArenaLevelFileAndFailsWithoutIt) {
    eng::FileUtils::setSearchPaths({});  // the pack alone: its arena levels are generated
    board::services::setArenaLevel(7);
    EXPECT_EQ(CarnivalGame::create(), nullptr);
    EXPECT_TRUE(eng::Log::contains("GameKernel: level file jiannianhua/map/map7.tmx cannot be loaded"));
}

TEST_F(CarnivalGameTest, StartsWithTheKernelDefaults) {
    // Built directly and not through create(), so the fields are seen before a level file can
    // change them.
    CarnivalGame game;
    EXPECT_EQ(game.matchStatus[8][10], 1);
    EXPECT_EQ(game.ppBg[0][0], -1);
    EXPECT_EQ(game.tpUpCells[19], eng::Vec2(-1, -1));
    EXPECT_TRUE(game.orangeFree[0]);
    EXPECT_EQ(game.selectedTool, -1);
    EXPECT_FLOAT_EQ(game.boardScale, 1.0f);
    EXPECT_FLOAT_EQ(game.targetIconScale, 0.75f);
    EXPECT_FALSE(game.canTouch);
}

}  // namespace
