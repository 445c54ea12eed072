// The settings popup: music and sound switches, a close button and a leave button. Modal while it
// is open (a BaseLayer popup); the title, the home scene and the level's pause button add it at
// z-order 500 with tag 10008. It opens with frames 0 to 50 and closes with frames 70 to 90, then
// asks for an interstitial.
//
// The leave button goes back to the title from the home scene and asks for the title's native
// advert on the title. In a level it leaves for the home scene (or the arena screen); when the
// leave costs a life or ends a win streak, a confirmation ("fuhuo_layer") asks first, on its life
// page and then its streak page.
//
// Decided here: the leave button's touch goes off at its first acting tap, so a double tap cannot
// leave twice, and a confirmed quit never stores fewer than 0 lives.
#pragma once

#include "app/BaseLayer.h"

namespace eng {
class Timeline;
namespace ui {
class Button;
class PageView;
}  // namespace ui
}  // namespace eng

class SetLayer : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/set_layer.csb";
    static constexpr const char* kQuitLayout = "csb/quit_layer.csb";
    static constexpr const char* kQuitName = "fuhuo_layer";
    static constexpr const char* kMusicOn = "set/yinyue.png";
    static constexpr const char* kMusicOff = "set/yinyue2.png";
    static constexpr const char* kSoundOn = "set/yinxiao.png";
    static constexpr const char* kSoundOff = "set/yinxiao2.png";

    static SetLayer* create();
    bool init() override;
    const char* kindName() const override { return "SetLayer"; }

    void initUi();
    void close();

private:
    void toggleMusic();
    void toggleSound();
    void leave();
    void openQuitConfirmation();
    void keepPlaying();
    void quit();

    eng::Timeline* timeline = nullptr;
    eng::Node* root = nullptr;
    eng::ui::Button* musicButton = nullptr;
    eng::ui::Button* soundButton = nullptr;
    eng::ui::Button* leaveButton = nullptr;
    bool musicOn = true;
    bool soundOn = true;
    eng::Node* confirmation = nullptr;
    eng::ui::PageView* pages = nullptr;
    eng::ui::Button* quitButton = nullptr;
};
