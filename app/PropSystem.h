// The live wallet: coins and the counts of the three in-level tools and the three pre-level
// boosters. Screens read and change the public counts directly, then call SaveData, which hands
// what changed to DataManager and saves it (committed with the frame's other changes at its end,
// see DataManager.h). Nothing here saves on its own and
// nothing is clamped: spending screens check the price first. Main thread only.
#pragma once

#include <cstdint>

class PropSystem {
public:
    // Created on first use from DataManager, which must be loaded by then; Director::reset()
    // drops it so the next use reads the player data again.
    static PropSystem* getInstance();

    // Add n to a count; a locked count (-1) becomes n. Sums saturate at the int32 range. No save.
    void addTool1(int n);
    void addTool2(int n);
    void addTool3(int n);
    void addOutTool1(int n);
    void addOutTool2(int n);
    void addOutTool3(int n);

    // Each count that differs from its saved copy goes to DataManager (coins through setMoney,
    // the others through setTool 0..5) and its copy is updated; then the file is saved, always.
    void SaveData();
    // SaveData without the write, for a caller that changes more of the player data and saves it
    // once itself.
    void syncData();

    int32_t coin;
    int32_t tool1, tool2, tool3;  // -1: not yet unlocked
    int32_t outTool1, outTool2, outTool3;
    // The counts last handed to the player data.
    int32_t savedCoin;
    int32_t savedTool1, savedTool2, savedTool3;
    int32_t savedOutTool1, savedOutTool2, savedOutTool3;

private:
    PropSystem();
};
