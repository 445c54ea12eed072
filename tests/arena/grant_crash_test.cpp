// The arena's win and its milestone prize killed at each of their disk steps: a restart finds the
// moved track with its prize due, the prize with its due mark cleared, or neither.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/PropSystem.h"
#include "app/grant_crash.h"
#include "arena/CarnivalWinLayer.h"
#include "arena_test.h"

namespace {

constexpr double kToArmed = 1.0 + 2.0 + 2.3 + 1.3;  // the prize's show, to its skip button

class ArenaGrantCrashTest : public arenatest::ArenaTest {
protected:
    static void onMilestoneLevel() {
        DataManager::getInstance()->setMaxLv(1, 7);
        DataManager::getInstance()->saveData();
    }
    void arenaWin() {
        Carnival::g_curLevel = 7;
        CarnivalWinLayer::create()->setData(3, 9000);
    }
    void run(const std::function<void()>& prepare, const std::function<void()>& grant) {
        test::expectWholeOrAbsent(
            test::crashAtEveryStep(writableDir(), prepare, grant, [] { return test::readBack({"arena_prize_pending"}); }));
    }
};

TEST_F(ArenaGrantCrashTest, TheWinAndItsPrizeMarkAreWholeOrAbsent) {
    run(onMilestoneLevel, [this] { arenaWin(); });
}

TEST_F(ArenaGrantCrashTest, ThePrizeAndItsClearedMarkAreWholeOrAbsent) {
    run(
        [this] {
            onMilestoneLevel();
            arenaWin();
        },
        [this] {
            openArena(8, true);
            stepSeconds(kToArmed);
        });
}

}  // namespace
