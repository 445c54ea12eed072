/*
 * Exercises the wallet of coins and tool counts that PropSystem keeps beside the player data in
 * DataManager. A count has a live member, which the add functions and the tests change, and a
 * saved twin, which SaveData compares with it to decide what to hand over. The wallet takes its
 * values from the player data when it is first fetched, so the order of calls matters: player data
 * is loaded or set first, the wallet fetched after. The later tests reset the director and load
 * again to see what reached the disk.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "app/DataManager.h"
#include "app/PropSystem.h"
#include "engine/file_utils.h"
#include "support/engine_test.h"

namespace {

class PropSystemTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Loads before any test fetches the wallet, which would otherwise keep the values from
        // before the load.
        DataManager::getInstance()->init();
    }
    std::string savePath() const { return (writableDir() / DataManager::kFileName).string(); }
};

TEST_F(PropSystemTest, IsFilledFromThePlayerData) {
    DataManager* data = DataManager::getInstance();
    data->setMoney(120);
    // Slot i gets 2i, so the six values 0 to 10 all differ and two swapped slots would show up.
    // None of them is -1, the value of a locked count.
    for (int i = 0; i < 6; ++i) data->setTool(i, i * 2);
    PropSystem* wallet = PropSystem::getInstance();
    EXPECT_EQ(wallet->coin, 120);
    EXPECT_EQ(wallet->savedCoin, 120);
    const int32_t live[] = {wallet->tool1, wallet->tool2, wallet->tool3, wallet->outTool1, wallet->outTool2,
                            wallet->outTool3};
    const int32_t saved[] = {wallet->savedTool1, wallet->savedTool2, wallet->savedTool3, wallet->savedOutTool1,
                             wallet->savedOutTool2, wallet->savedOutTool3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(live[i], i * 2) << i;
        EXPECT_EQ(saved[i], i * 2) << i;
    }
}

TEST_F(PropSystemTest, ANewPlayerHasNoCoinsAndEverythingLocked) {
    PropSystem* wallet = PropSystem::getInstance();
    EXPECT_EQ(wallet->coin, 0);
    EXPECT_EQ(wallet->tool1, -1);
    EXPECT_EQ(wallet->outTool3, -1);
}

struct AddCase {
    int32_t before, amount, after;
};

// Slot 0..2 the in-level tools, 3..5 the pre-level boosters.
int32_t& countOf(PropSystem* w, int slot) {
    // The order has to match both the switch in addTo and the tool indexes of DataManager. The
    // slot is not checked, so it must be 0..5.
    int32_t* counts[] = {&w->tool1, &w->tool2, &w->tool3, &w->outTool1, &w->outTool2, &w->outTool3};
    return *counts[slot];
}

void addTo(PropSystem* w, int slot, int n) {
    switch (slot) {
        case 0: w->addTool1(n); break;
        case 1: w->addTool2(n); break;
        case 2: w->addTool3(n); break;
        case 3: w->addOutTool1(n); break;
        case 4: w->addOutTool2(n); break;
        default: w->addOutTool3(n); break;
    }
}

TEST_F(PropSystemTest, AddUnlocksALockedCountOrAddsToIt) {
    // A locked count of -1 starts from zero: -1 plus 3 gives 3, not 2, and adding 0 still unlocks
    // it to 0. A negative amount subtracts, 5 - 2 = 3, and a sum beyond INT_MAX stops there.
    const AddCase cases[] = {{-1, 3, 3}, {4, 3, 7}, {-1, 0, 0}, {0, 0, 0}, {5, -2, 3}, {INT_MAX, 1, INT_MAX}};
    PropSystem* wallet = PropSystem::getInstance();
    for (int slot = 0; slot < 6; ++slot) {
        for (const AddCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << "slot " << slot << ": " << c.before << " + " << c.amount);
            countOf(wallet, slot) = c.before;
            addTo(wallet, slot, c.amount);
            EXPECT_EQ(countOf(wallet, slot), c.after);
            // The other five must still be locked, which catches an add that writes to a
            // neighbour. This is why a slot is set back to -1 once its cases are done.
            for (int other = 0; other < 6; ++other) {
                if (other != slot) {
                    EXPECT_EQ(countOf(wallet, other), -1) << other;
                }
            }
        }
        countOf(wallet, slot) = -1;
    }
    EXPECT_EQ(DataManager::getInstance()->getTool(0), -1);  // adding never hands over
}

TEST_F(PropSystemTest, SaveDataHandsOverOnlyWhatChanged) {
    DataManager* data = DataManager::getInstance();
    PropSystem* wallet = PropSystem::getInstance();
    data->setTool(4, 9);  // changed on the player data directly; the wallet's copy is still -1
    wallet->coin = 250;
    wallet->tool1 = 2;
    // Live and saved tool 5 are both -1 here, so slot 4 counts as unchanged and the 9 survives.
    // Handing over all counts would overwrite it with -1.
    wallet->SaveData();
    EXPECT_EQ(data->getMoney(), 250);
    EXPECT_EQ(data->getTool(0), 2);
    EXPECT_EQ(data->getTool(4), 9);
    EXPECT_EQ(wallet->savedCoin, 250);
    EXPECT_EQ(wallet->savedTool1, 2);

    // The reset drops the old instances, so the values checked next can only come from the file.
    director().reset();
    eng::FileUtils::setWritablePath(writableDir().string());
    DataManager::getInstance()->init();
    EXPECT_EQ(DataManager::getInstance()->getMoney(), 250);
    EXPECT_EQ(DataManager::getInstance()->getTool(0), 2);
    EXPECT_EQ(PropSystem::getInstance()->coin, 250);
}

TEST_F(PropSystemTest, SaveDataKeepsTheInvariantForEveryCount) {
    PropSystem* wallet = PropSystem::getInstance();
    wallet->addTool2(1);
    wallet->addTool3(2);
    wallet->addOutTool1(3);
    wallet->addOutTool2(4);
    wallet->addOutTool3(5);
    wallet->coin -= 10;  // not clamped: a screen checks the price first
    wallet->SaveData();
    DataManager* data = DataManager::getInstance();
    EXPECT_EQ(data->getMoney(), -10);
    const int32_t saved[] = {wallet->savedTool1, wallet->savedTool2, wallet->savedTool3, wallet->savedOutTool1,
                             wallet->savedOutTool2, wallet->savedOutTool3};
    // Slot 0 was never added to and stays locked at -1.
    const int32_t expected[] = {-1, 1, 2, 3, 4, 5};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(data->getTool(i), expected[i]) << i;
        EXPECT_EQ(saved[i], expected[i]) << i;
    }
}

TEST_F(PropSystemTest, SaveDataWithoutAChangeStillRewritesTheFile) {
    PropSystem* wallet = PropSystem::getInstance();
    // With the file gone, finding it again after the frame's commit proves a write, although no
    // count differs from its saved twin.
    std::filesystem::remove(savePath());
    wallet->SaveData();
    commitFrame();
    ASSERT_TRUE(std::filesystem::exists(savePath()));
    EXPECT_EQ(eng::FileUtils::getStringFromFile(savePath()).value_or(""),
              DataManager::getInstance()->getsaveDate());
}

TEST_F(PropSystemTest, AWalletMadeBeforeLoadingFreezesTheInitialValues) {
    DataManager::getInstance()->setMoney(500);
    DataManager::getInstance()->setTool(0, 3);
    DataManager::getInstance()->saveData(true);
    director().reset();
    eng::FileUtils::setWritablePath(writableDir().string());
    // Fetched between the reset and the load, so it copies the initial 0 and -1. The load then
    // brings 500 into the player data, but the wallet does not follow.
    PropSystem* early = PropSystem::getInstance();
    DataManager::getInstance()->init();
    EXPECT_EQ(DataManager::getInstance()->getMoney(), 500);
    EXPECT_EQ(early->coin, 0);
    EXPECT_EQ(early->tool1, -1);
}

}  // namespace
