// The base of every modal popup: a dark full-screen backdrop and a touch listener that claims and
// swallows every touch the popup's own widgets leave, so nothing beneath the popup reacts while
// it is shown. It also offers the two standard press feedbacks that popups attach to their
// buttons; a popup's handler calls one first and acts only when the touch has ended.
#pragma once

#include "engine/color_layer.h"
#include "engine/widget.h"

class BaseLayer : public eng::Layer {
public:
    static constexpr uint8_t kDimAlpha = 200;  // of 255
    static constexpr float kSqueezeStepSeconds = 0.1f;
    static constexpr float kSwellScale = 1.08f;

    bool init() override;
    ~BaseLayer() override;
    const char* kindName() const override { return "BaseLayer"; }

    // Squeeze: began tints and squeezes to 0.95, 0.97, 0.95; ended clicks and restores; cancelled
    // restores and bounces once (0.97 and back), without a click.
    static void TouchCallBack(eng::Widget* widget, eng::TouchEventType type);
    // Swell: began tints and scales to 1.08 at once; ended clicks and restores; cancelled restores.
    static void TouchCallBack2(eng::Widget* widget, eng::TouchEventType type);
    // Makes the backdrop invisible; the popup still swallows touches. The argument is not used.
    void setLayerFade(int unused);

    eng::ColorLayer* getDimLayer() const { return dimLayer; }

protected:
    eng::ColorLayer* dimLayer = nullptr;
};
