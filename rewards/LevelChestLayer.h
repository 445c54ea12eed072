// The level chest's progress popup: how many levels are left to the next chest (one every ten
// levels); in champion mode only a note that chests come back after an update.
#pragma once

#include "rewards/RewardChestProgress.h"

class LevelChestLayer : public RewardChestProgress {
public:
    static constexpr const char* kLayout = "csb/LevelChestLayer.csb";
    static constexpr const char* kChampionText = "Continue to open Level Chest \n after updating.";

    static LevelChestLayer* create();
    bool init() override;
    const char* kindName() const override { return "LevelChestLayer"; }
    // The shared screen, then the champion-mode case.
    bool initUi();
    // "1 Level" or "N Levels" to the next chest from the highest open level.
    static std::string countText(int maxLevel);
};
