// The costume wardrobe, opened over the pet house: four tabs of costumes (video hats, coin hats,
// video scarves, coin scarves), each item showing whether it is owned, worn, locked behind a
// price or behind a rewarded video. Tapping an item shows it on the pet (a preview) and wears it
// when owned, which also dresses the hub's character; the unlock button buys with coins or asks
// for a video. Closing puts the worn costumes back on the pet and slides the tab bar back up.
//
// Decided here: a bought or unlocked costume is saved before the list shows it; a coin purchase
// of a costume already owned does nothing (a second tap on the same button), and a video unlock
// is paid for the one costume whose video was asked for, once.
#pragma once

#include "app/BaseLayer.h"

namespace eng {
class Timeline;
namespace ui {
class Button;
class ListView;
enum class ScrollEventType;
}  // namespace ui
}  // namespace eng

class HatLayer : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/hatLayer.csb";
    static constexpr int kCostumes = 40;
    static constexpr int kTabs = 4;
    static constexpr int kPerTab = 10;
    // The price of each costume: 0 a rewarded video, -1 not offered (a tab's list ends there).
    static constexpr int pay_hat[kCostumes] = {
        0,    0,    0,    0,    0,    0,    -1, -1, -1, -1,  // video hats
        2000, 1000, 1200, 1500, 1500, 2200, -1, -1, -1, -1,  // coin hats
        0,    0,    -1,   -1,   -1,   -1,   -1, -1, -1, -1,  // video scarves
        800,  1200, -1,   -1,   -1,   -1,   -1, -1, -1, -1,  // coin scarves
    };
    static constexpr const char* kTickPicture = "pet/xuanzhuang/xuanzegou.png";
    static constexpr const char* kFramePicture = "pet/xuanzhuang/kuang1.png";
    static constexpr const char* kHighlightPicture = "pet/xuanzhuang/xuanzekuang.png";
    static constexpr const char* kLockPicture = "pet/xuanzhuang/suo.png";
    static constexpr const char* kVideoIconPicture = "pet/xuanzhuang/ads.png";
    static constexpr const char* kVideoButtonPicture = "pet/xuanzhuang/btn_video.png";
    static constexpr const char* kOwnedTagPicture = "pet/biaoqian.png";
    // The hub's tab bar slides down this far while the wardrobe is open, in this time.
    static constexpr float kTabBarSlide = 150.0f;
    static constexpr double kTabBarSlideSeconds = 0.3;

    static HatLayer* create();
    bool init() override;
    ~HatLayer() override;
    const char* kindName() const override { return "HatLayer"; }

    void initUi();
    // Rebuilds the list for tab 0 to 3.
    void updatalist(int tab);
    // The scroll-hint arrows: 1 only the right one (blinking), 2 only the left one, 0 both still.
    void JianTou(int mode);
    void scrollTouchCallback(eng::Node* sender, eng::ui::ScrollEventType type);
    // The video unlock of the costume whose video was asked for.
    void videoResult();
    void close();

    int getTab() const { return tab; }
    int getSelectedPos() const { return selectedPos; }
    eng::ui::ListView* getList() const { return list; }
    // The item of costume `id` in the shown tab, or null.
    eng::ui::Button* getItem(int id) const;

private:
    void tapItem(int id);
    void tapUnlock(int id);
    void showTick(eng::Node* item, bool on);

    eng::Size winSize;
    eng::Node* root = nullptr;
    eng::Node* bg = nullptr;
    eng::Node* tipHolder = nullptr;
    eng::ui::Button* closeButton = nullptr;
    eng::ui::Button* tabButtons[kTabs] = {};
    eng::ui::Button* items[kCostumes] = {};
    eng::ui::Button* getButtons[kCostumes] = {};
    eng::ui::ListView* list = nullptr;
    eng::Timeline* timeline = nullptr;
    int selectedPos = 0;
    int pendingVideoCostume = -1;
    int tab = 0;
    bool closing = false;
};
