// The offline-reward popup the hub offers once a day: a rewarded video unlocks 2 carrots, one
// spare life for the life case and 150 coins (queued for the hub's coin flight). The gift's three
// icons fly from the middle of the screen into the map page's play button, which bounces when
// the last lands; the popup closes at once and the icons fly on over the hub.
//
// Decided here:
// - The gift is granted and saved when the video's success arrives, before any icon shows; the
//   flight only shows it. A success that comes a second time, or after the popup began to close,
//   pays nothing.
// - The icons land on the play button as the hub places it (LevelScene::playButtonInHub), so
//   they reach it on every window width.
#pragma once

#include "app/BaseLayer.h"

namespace eng {
class Object;
namespace ui {
class Button;
}
}  // namespace eng

class OffLineLayer : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/offlinelayer.csb";
    static constexpr const char* kIconName = "offline_gift";
    static constexpr int kGiftCarrots = 2;
    static constexpr int kGiftLifeKind = 1;
    static constexpr int kGiftCoins = 150;

    static OffLineLayer* create();
    bool init() override;
    ~OffLineLayer() override;
    const char* kindName() const override { return "OffLineLayer"; }

    void initUi();
    // The "VideoCallback" observer.
    void videoResult(eng::Object* sender);
    // The gift's grant and fly-in.
    void getReward();
    void close();
    bool isGranted() const { return granted; }

private:
    void grant();
    void flyGift();

    eng::Size winSize;
    eng::Node* root = nullptr;
    eng::Node* panel = nullptr;
    eng::ui::Button* freeButton = nullptr;
    eng::ui::Button* closeButton = nullptr;
    bool granted = false;
    bool closing = false;
};
