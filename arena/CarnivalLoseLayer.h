// The lose popup of a versus arena level: the regular lose popup's layout, buttons, booster
// slots, retry and video retry, with its own opening, title, events and interstitial, and a close
// that leads back to the arena screen. Its opening takes a life while lives are counted (never
// below 0), after the popup is built; the win streak is left alone and no failure is reported.
#pragma once

#include "levelplay/LoseLayer.h"

class CarnivalLoseLayer : public LoseLayer {
public:
    static CarnivalLoseLayer* create();
    const char* kindName() const override { return "CarnivalLoseLayer"; }

protected:
    const Flavour& flavour() const override;
    void settleBeforeUi() override {}
    void settleAfterUi() override;
    void dressPanel() override;
    void requestInterstitial() override;
};
