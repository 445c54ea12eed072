// The video box of the hub (tag 10011, z-order 500): coins for a rewarded video, five videos a
// day, with a small box after the second video of the day (a booster) and a big box after the
// fifth (a booster, half an hour of unlimited lives and more coins). Boosters and lives are
// granted and saved here, coins go to the hub's reward queue; a rewarded video closes the popup.
//
// Decided here:
// - The day's count starts afresh only on a later calendar day than the stored one, so a clock
//   set back a day does not bring five more videos.
// - With no video left today the watch button only says so: a video is never requested, and an
//   answer that comes anyway pays nothing. A second or late answer pays nothing either.
#pragma once

#include "app/BaseLayer.h"

namespace eng {
class Object;
class Timeline;
namespace ui {
class Button;
class LoadingBar;
}  // namespace ui
}  // namespace eng

class WatchVideo : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/watch_layer.csb";
    static constexpr const char* kNoMoreText = "No More ADs......";
    static constexpr const char* kSmallBoxOpened = "watch a video/xiaohez2.png";
    static constexpr const char* kBigBoxOpened = "watch a video/dahezi2.png";

    static WatchVideo* create();
    bool init() override;
    ~WatchVideo() override;
    const char* kindName() const override { return "WatchVideo"; }

    void initData();
    void initUi();
    void videoResult(eng::Object* sender);
    void videoResult();
    void close();

    eng::ui::LoadingBar* getBar() const { return bar; }

private:
    void tapWatch();
    void showTip(bool big);
    void openBox(eng::ui::Button* box, const char* picture);
    void showCount();
    static void grant(int left);

    bool claimed = false;
    bool closing = false;
    eng::Node* tipHolder = nullptr;
    eng::Node* tooltip = nullptr;
    eng::Timeline* timeline = nullptr;
    eng::Node* panel = nullptr;
    eng::ui::Button* watchButton = nullptr;
    eng::ui::Button* closeButton = nullptr;
    eng::ui::Button* smallBox = nullptr;
    eng::ui::Button* bigBox = nullptr;
    eng::ui::LoadingBar* bar = nullptr;
};
