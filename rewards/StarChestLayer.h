// The star chest's progress popup: how many stars are left to the next chest (one every twenty
// stars).
#pragma once

#include "rewards/RewardChestProgress.h"

class StarChestLayer : public RewardChestProgress {
public:
    static constexpr const char* kLayout = "csb/StarChestLayer.csb";

    static StarChestLayer* create();
    bool init() override;
    const char* kindName() const override { return "StarChestLayer"; }
    bool initUi();
    // "1 star" or "N stars" to the next chest from the star total.
    static std::string countText(int stars);
};
