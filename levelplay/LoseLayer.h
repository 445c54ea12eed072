// The level-failed popup, shown over the board at z-order 100. Its creation settles the loss in
// a regular or champion level while lives are counted: a life is spent (never below 0), the win
// streak ends, the failure is reported (not in champion mode). It drops the chosen boosters,
// plays the lose music and offers close (the hub), retry (one more life) and a video retry that
// starts the level with free boosters; below them the player picks pre-level boosters for the
// retry and buys missing ones in the booster shop. The arena's lose popup is this popup with its
// own opening, panel, interstitial, event names and close destination (the protected steps).
//
// Decided here:
// - The first tap that leaves (retry, the granted video retry, close) switches all three buttons
//   off, so a second tap under the 0.7 s cover takes no second life and starts no second switch.
//   Taps that only open the lives popup or ask for a video leave them on.
// - A touch through the panel acts on release only on the slot that claimed it, and only while
//   the point is still inside it, so a release over a locked slot does nothing.
// - Once the popup has begun to leave its slots are dead, and a shop opened from one calls back
//   only while the popup is on the screen.
#pragma once

#include "app/BaseLayer.h"

namespace eng {
class Object;
class Timeline;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace eng

class LoseLayer : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/lose_layer.csb";
    static constexpr int kSlots = 3;  // OutToolSlot 0..2

    static LoseLayer* create();
    bool init() override;
    ~LoseLayer() override;
    const char* kindName() const override { return "LoseLayer"; }

    void initUi();
    void initTool();
    // "VideoCallback": acts only for the retry video.
    void videoResult(eng::Object* sender);
    void videoResult();
    // The booster shop bought booster `index` (OutToolSlot).
    void buyToolCallback(int index);

    bool isSelected(int slot) const { return selected[slot]; }
    eng::Node* getPanel() const { return panel; }

protected:
    // What the arena's twin of this popup changes; the regular popup's own steps by default.
    struct Flavour {
        const char* retryClickUserEvent;
        const char* retryClickEvent;
        const char* retryShowEvent;  // after the video request while lives are counted; null: none
        const char* retryGetUserEvent;
        const char* retryGetEvent;
        const char* closeEvent;
        eng::Scene* (*closeTo)();
    };
    virtual const Flavour& flavour() const;
    // The loss settled before the popup is built (the regular life, streak and report) and after.
    virtual void settleBeforeUi();
    virtual void settleAfterUi() {}
    // The panel's skin and title.
    virtual void dressPanel();
    virtual void requestInterstitial();
    // The life a loss or a retry spends; a count already at 0 stays there.
    static void spendLife();
    static bool livesCounted();

    eng::Node* panel = nullptr;

private:
    // Slot tap; `fromButton` tells the booster button from a touch through the panel.
    void tapSlot(int index, bool fromButton);
    void showSelected(int index, bool on);
    void openShop(int index, bool fromButton);
    // The lives popup over the level, the lose popup staying below it.
    void openLives();
    void retry();
    void videoRetry();
    void close();
    // True for the first leaving tap only; switches the three buttons off.
    bool beginLeaving();
    bool slotUnlocked(int index) const;
    int slotAt(const eng::Vec2& panelPoint) const;

    eng::Node* root = nullptr;
    eng::Timeline* timeline = nullptr;
    eng::ui::Button* closeButton = nullptr;
    eng::ui::Button* retryButton = nullptr;
    eng::ui::Button* videoButton = nullptr;
    bool closing = false;
    bool leaving = false;
    int boosterCounts[kSlots] = {};
    bool selected[kSlots] = {};
    eng::Node* slotBackground[kSlots] = {};
    eng::ui::Button* slotButton[kSlots] = {};
    eng::Node* slotMark[kSlots] = {};
    eng::ui::Text* slotCount[kSlots] = {};
    int touchedSlot = -1;  // the slot a touch through the panel claimed
    eng::Node* tipHolder = nullptr;
};
