// The purchase popup for one in-level tool, opened by the board at z-order 200: its buy button
// takes the tool's price in coins and adds one tool; its close button clears the hub's tap guard.
#pragma once

#include <functional>

#include "app/BaseLayer.h"

class PropLayer : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/prop_layer_2.csb";
    static constexpr int kToolCount = 3;
    static constexpr int kPrices[kToolCount] = {200, 350, 250};  // coins, by ToolSlot
    static constexpr const char* kSpendItems[kToolCount] = {"item1", "item2", "item3"};
    static constexpr int kOutPrices[kToolCount] = {150, 250, 350};  // coins, by OutToolSlot
    static constexpr const char* kOutSpendItems[kToolCount] = {"out-item1", "out-item2", "out-item3"};

    static PropLayer* create();
    bool init() override;
    ~PropLayer() override;
    const char* kindName() const override { return "PropLayer"; }

    // Fills the popup for tool 0..2; any other value is logged and leaves the popup empty.
    void setTools(int tool);
    // The pre-level form for booster 0..2: one booster for coins; a purchase calls `onBought`
    // with the booster before the popup goes.
    void setTools(int booster, std::function<void(int)> onBought);
    void buy();

private:
    void buyOutTool();

    int tool = -1;
    int outTool = -1;
    std::function<void(int)> bought;
};
