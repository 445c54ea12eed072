// The settings popup: music and sound switches, a close button and a leave button. Modal while it
// is open (a BaseLayer popup); the title, the home scene and the level's pause button add it at
// z-order 500 with tag 10008.
//
// So far the leave button goes straight on: on the title it asks for the title's native advert,
// on the home scene it returns to the title, in a level it ends the win streak and leaves to the
// home scene (or the arena). The quit confirmation and the closing frames join it with the hub.
#pragma once

#include "app/BaseLayer.h"

namespace eng::ui {
class Button;
}

class SetLayer : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/set_layer.csb";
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

    eng::Node* root = nullptr;
    eng::ui::Button* musicButton = nullptr;
    eng::ui::Button* soundButton = nullptr;
    eng::ui::Button* leaveButton = nullptr;
    bool musicOn = true;
    bool soundOn = true;
};
