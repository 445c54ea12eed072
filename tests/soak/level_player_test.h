// The fixture of the soaks that play levels with the host's player: the stand-in host, a loaded
// save, the board's skeletons, every tutorial passed and no video offered (an offer's button
// would take the player's drags). Teardown waits for the boot's sound preloading to end.
#pragma once

#include <thread>

#include "app/DataManager.h"
#include "app/LoadingScene.h"
#include "board/board_test.h"
#include "jni/stand_ins.h"
#include "level_play.h"

namespace test {

class LevelPlayerTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        DataManager::getInstance()->init();
        levels::cacheBoardSkeletons();
        setHostAnswer("hasVideo", false);
        boardtest::markTutorialsDone();
        drainHostCalls();
    }
    void TearDown() override {
        while (LoadingScene::preloadThreadsRunning() > 0) std::this_thread::yield();
        StandInTest::TearDown();
    }
};

}  // namespace test
