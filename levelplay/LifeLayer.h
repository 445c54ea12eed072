// The lives popup: five lives for 270 coins, or one life for a rewarded video, at most three
// videos a day ("Life_Video_Num", renewed on the first opening of a calendar day). It shows no
// count of its own, only its layout, and closes itself after each purchase or video.
//
// Decided here: a purchase never lowers the count, so a player who holds more than five (a video
// while the refill tick ran) keeps them; it still costs the coins.
#pragma once

#include "app/BaseLayer.h"

namespace eng {
class Object;
namespace ui {
class Button;
}
}  // namespace eng

class LifeLayer : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/life_layer.csb";

    static LifeLayer* create();
    bool init() override;
    ~LifeLayer() override;
    void onExit() override;
    const char* kindName() const override { return "LifeLayer"; }

    void initData();
    void initUi();
    // Wires the life-video button; the argument is not used.
    bool hasVideo(int unused);
    // "VideoCallback": acts only for the one-life video.
    void videoResult(eng::Object* sender);
    void videoResult();
    void close();

    int getVideosLeft() const { return videosLeft; }

private:
    void buy();
    void playLifeVideo();
    // The dimmed prize show with "life/tili.png" and its label; the popup closes at its end.
    void rewardShow(const std::string& amount);

    eng::Node* root = nullptr;
    eng::Node* panel = nullptr;
    eng::ui::Button* videoButton = nullptr;
    int videosLeft = 0;
    bool closing = false;
    eng::Node* tipHolder = nullptr;
};
