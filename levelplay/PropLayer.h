// The booster shop: one booster for coins, in two forms. The in-level form ("csb/prop_layer_2.csb")
// sells one in-level tool; the board opens it at z-order 200 when a tool with no stock is tapped,
// and its tool bar picks the raised count up by itself. The pre-level form ("csb/prop_layer.csb")
// sells one or three of a pre-level booster and reports a purchase to its opener through a
// callback. Both show the player's coins in a counting bar and offer a video worth 30 coins.
//
// Decided here:
// - A purchase adds through the wallet's add operations, so a count still locked (-1) becomes the
//   number bought rather than one less.
// - The free coins are paid once per opening: a second "VideoCallback" of the shop's placement,
//   or one arriving after the popup began to close or sold something, pays nothing.
// - A form is built once; a second setTools, or an index outside 0..2, is logged and ignored.
#pragma once

#include <functional>

#include "app/BaseLayer.h"

namespace eng {
class Label;
class Object;
class Timeline;
namespace ui {
class Button;
}  // namespace ui
}  // namespace eng

class PropLayer : public BaseLayer {
public:
    static constexpr const char* kToolLayout = "csb/prop_layer_2.csb";
    static constexpr const char* kBoosterLayout = "csb/prop_layer.csb";
    static constexpr const char* kVideoLayout = "csb/video_free.csb";
    static constexpr const char* kVideoNodeName = "video_free";
    static constexpr int kToolCount = 3;
    static constexpr int kPrices[kToolCount] = {200, 350, 250};  // coins, by ToolSlot
    static constexpr const char* kSpendItems[kToolCount] = {"item1", "item2", "item3"};
    static constexpr int kOutPrices[kToolCount] = {150, 250, 350};      // coins for one, by OutToolSlot
    static constexpr int kOutPackPrices[kToolCount] = {400, 630, 850};  // coins for three
    static constexpr const char* kOutSpendItems[kToolCount] = {"out-item1", "out-item2", "out-item3"};

    static PropLayer* create();
    bool init() override;
    ~PropLayer() override;
    const char* kindName() const override { return "PropLayer"; }

    // The in-level form for ToolSlot `tool`.
    void setTools(int tool);
    // The pre-level form for OutToolSlot `booster`; a purchase calls `callback` with the booster
    // before the popup goes.
    void setTools(int booster, std::function<void(int)> callback);
    void initTop();
    void updataCoin(float dt);
    // Adds the free-coins video (the same for every offer).
    void hasVideo(int offer);
    // "VideoCallback": acts only for the shop's own placement.
    void videoResult(eng::Object* sender);
    void videoResult();
    // The one-booster buy ("Button_1"), as a tap on it.
    void buy();

    int getShownCoins() const { return shownCoins; }
    bool isPreLevel() const { return form == Form::Booster; }

private:
    enum class Form { None, Tool, Booster };

    bool build(Form form, int index);
    void buy(int amount);
    void close();
    void playVideo();

    eng::Timeline* timeline = nullptr;
    eng::Node* panel = nullptr;
    eng::Node* root = nullptr;
    int shownCoins = 0;
    eng::Label* coinLabel = nullptr;
    eng::Node* tipHolder = nullptr;
    std::function<void(int)> onBought;

    Form form = Form::None;
    int index = -1;
    eng::Node* videoNode = nullptr;
    bool closing = false;
    bool sold = false;
    bool paid = false;
};
