// A save killed at any moment leaves a file that loads, directly or through the backup, to one of
// the states that were written. Set TILECORE_SAVE_CRASH_KILLS for a longer soak by hand.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "app/DataManager.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/save_journal.h"
#include "support/engine_test.h"

namespace {

constexpr int kDefaultKills = 20;
constexpr int kMaxSavesPerChild = 200000;  // a child the parent fails to kill still ends
constexpr int kMaxDelayMicros = 3000;      // a few saves' worth of time
constexpr int kCostumes = 44;              // costume digits 0..43 of the default list

int killCount() {
    const char* text = std::getenv("TILECORE_SAVE_CRASH_KILLS");
    if (!text) return kDefaultKills;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return (end != text && n > 0 && n < 1000000) ? static_cast<int>(n) : kDefaultKills;
}

// One distinguishable state per save: the arena level names the round and three other members
// the save, each in a field of its own, so no number of rounds overflows a member.
void setState(DataManager* d, int round, int save) {
    d->setMoney(save);
    d->setMaxStar(save);
    d->setMaxLv(1, round);
    d->setHat(save % kCostumes, save % 10);
}

class SaveCrashTest : public test::EngineTest {
protected:
    DataManager* reload() {
        director().reset();
        eng::FileUtils::setWritablePath(writableDir().string());
        DataManager* d = DataManager::getInstance();
        d->init();
        return d;
    }
};

[[noreturn]] void saveUntilKilled(DataManager* d, int round, int readyFd) {
    for (int save = 0; save < kMaxSavesPerChild; ++save) {
        setState(d, round, save);
        d->saveData(true);
        eng::SaveJournal::commitPending();
        if (save == 0) {
            const char ready = 1;
            (void)!::write(readyFd, &ready, 1);
            ::close(readyFd);
        }
    }
    _exit(0);
}

TEST_F(SaveCrashTest, KilledSavesAlwaysLeaveAWrittenState) {
    DataManager* d = DataManager::getInstance();
    d->init();
    setState(d, 0, 1);
    d->saveData(true);
    eng::SaveJournal::commitPending();

    std::random_device seedSource;
    std::mt19937 rng(seedSource());
    std::uniform_int_distribution<int> delay(0, kMaxDelayMicros);
    const int kills = killCount();
    int backupLoads = 0;
    for (int round = 1; round <= kills; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            saveUntilKilled(d, round, fds[1]);
        }
        ::close(fds[1]);
        char ready = 0;
        // The first save of the round is complete once this byte arrives.
        ASSERT_EQ(::read(fds[0], &ready, 1), 1);
        ::close(fds[0]);
        ::usleep(static_cast<useconds_t>(delay(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        eng::Log::clear();
        d = reload();
        const int save = d->getMoney();
        EXPECT_GE(save, 0);
        EXPECT_LT(save, kMaxSavesPerChild);
        EXPECT_EQ(d->getMaxStar(), save);
        EXPECT_EQ(d->getMaxLv(1), round);
        EXPECT_EQ(d->getHat(save % kCostumes), save % 10);
        EXPECT_FALSE(eng::Log::containsSubstring("initial values"));
        if (eng::Log::containsSubstring("loaded data.dat.bak")) ++backupLoads;
    }
    RecordProperty("kills", kills);
    RecordProperty("backup_loads", backupLoads);
}

}  // namespace
