// The lives popup: five lives for 270 coins, or one life for a rewarded video, at most three
// videos a day ("Life_Video_Num", renewed on the first opening of a calendar day). It shows no
// count of its own, only its layout, and closes itself after each purchase or video.
//
// Decided here:
// - A purchase never lowers the count. With five lives or more (the refill came back while the
//   popup stood open, or a video while the tick ran) there is nothing to buy: no coins are taken
//   and the popup closes.
// - Buy, a video answer and close act once: none acts once a reward show has begun or the popup
//   has begun to close (the show closes it itself).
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
    bool showing = false;  // a reward show has begun: the popup closes at its end
    bool closing = false;
    eng::Node* tipHolder = nullptr;
};
