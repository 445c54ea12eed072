// The level-failed popup, shown over the board at z-order 100. Its creation settles the loss: a
// life is spent in a normal level unless unlimited lives run, the win streak ends, the failure is
// reported (not in champion mode), the chosen boosters are dropped and the lose music plays.
#pragma once

#include "app/BaseLayer.h"

class LoseLayer : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/lose_layer.csb";

    static LoseLayer* create();
    bool init() override;
    ~LoseLayer() override;
    const char* kindName() const override { return "LoseLayer"; }
};
