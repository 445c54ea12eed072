// The level-start popup, opened over the home scene (or the arena screen) at z-order 500 with tag
// 10000. It names the level by mode, shows the win-streak medal and the level's targets read from
// its level file, and starts the level with Play, or with free boosters after a video. Without a
// life left, Play and close end in the lives popup.
//
// Decided here:
// - At most four targets are shown (the popup's room); three and four stand 120 points apart
//   around the panel's centre, as one and two do.
// - A level file that cannot be loaded shows no targets and is logged.
// - Play and the granted video leave once: the first switches Play and the video off.
// - A touch through the panel acts on release only on the slot that claimed it, and only while
//   the point is still inside it, so a release over a locked slot does nothing.
// - The shop of an empty slot goes to the live home scene, else (from the booster's button) to
//   the live arena screen, else onto the popup itself.
// - A video answer that comes once the popup has begun closing, or has gone, grants nothing.
// - Once Play or the video has begun to leave, or the popup has begun closing, no tap acts: not
//   Play, close, the video nor a slot; a shop opened from a slot calls back only while the popup
//   is on the screen.
// - In the arena, the title names the level played: the last, once the track has passed it (it
//   still shows no targets then).
#pragma once

#include "app/BaseLayer.h"
#include "app/CollectTarget.h"

#include <string>

namespace eng {
class Object;
class Timeline;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace eng

class PlayLayer : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/play_layer.csb";
    static constexpr int kMaxTargets = 4;
    static constexpr int kSlots = 3;  // OutToolSlot 0..2

    static PlayLayer* create();
    bool init() override;
    ~PlayLayer() override;
    // Stops observing "VideoCallback": an answer arriving once the popup has gone grants nothing.
    void onExit() override;
    const char* kindName() const override { return "PlayLayer"; }

    void initUi();
    void initTarget();
    void initTool();
    void unlockTool(int slot);
    // The booster shop bought booster `slot` (OutToolSlot).
    void buyToolCallback(int slot);
    void gradeTip(int slot);
    void gradeTip2();
    void close();
    // "VideoCallback": acts only for the free-boosters video.
    void videoResult(eng::Object* sender);
    void videoResult();

    int getLevelNumber() const { return levelNumber; }
    int getTargetCount() const { return targetCount; }
    bool isChosen(int slot) const { return boosterChosen[slot]; }
    eng::Node* getPanel() const { return panel; }

    // The icon of a target code (the one the board's panel shows), "" for a code outside the table.
    static std::string targetPicture(int code);

private:
    // Slot tap; `fromButton` tells the booster button from a touch through the panel.
    void tapSlot(int slot, bool fromButton);
    void showChosen(int slot, bool on);
    void openShop(int slot, bool fromButton);
    void readCounts();
    int slotAt(const eng::Vec2& panelPoint) const;
    void play();
    void playVideo();
    // The level file the targets come from, "" when the mode shows none.
    std::string levelFile() const;

    eng::Node* root = nullptr;
    eng::Node* tipHolder = nullptr;
    eng::Node* panel = nullptr;
    eng::ui::Button* playButton = nullptr;
    eng::Node* slotBase[kSlots] = {};
    eng::ui::Button* boosterButton[kSlots] = {};
    eng::Node* plusMark[kSlots] = {};
    eng::ui::Text* countText[kSlots] = {};
    int boosterCount[kSlots] = {};
    eng::ui::Button* closeButton = nullptr;
    eng::Node* offerArt = nullptr;
    eng::ui::Button* videoButton = nullptr;
    eng::Timeline* timeline = nullptr;
    int levelNumber = 0;
    int targetCount = 0;
    CollectTarget targets[kMaxTargets] = {};
    bool boosterChosen[kSlots] = {};
    bool tipReady = false;
    int touchedSlot = -1;  // the slot a touch through the panel claimed
    bool leaving = false;
    bool closing = false;
};
