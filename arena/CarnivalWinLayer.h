// The arena's level-complete popup, added over the board at z-order 100. It shares the regular
// win popup's layout, bonus draws, bonus button and coin grant. setData records the win before
// any tap: the arena track moves on when the level won is its highest open one (with the
// milestone's prize marked pending when the level is a milestone), and the completed-levels
// quest counts. Its bonus is a tool or coins, never a star upgrade. Close, next and a tap
// anywhere on the popup (after 2 s, not during a grant) lead back to the arena screen with the
// next arena level chosen, marked as a fresh win (Carnival::m_playNext) only when the track moved.
// It keeps its own busy state and never touches LevelScene::rewarding: busy for its first 2 s,
// while a bonus grant plays (however long past those 2 s) and once it has begun to leave, when a
// late bonus video answer grants nothing.
#pragma once

#include "levelplay/WinPopup.h"

namespace eng {
class Object;
}

class CarnivalWinLayer : public WinPopup {
public:
    static CarnivalWinLayer* create();
    bool init() override;
    ~CarnivalWinLayer() override;
    const char* kindName() const override { return "CarnivalWinLayer"; }

    // Called once by the arena level, before the popup is added: records the win and shows it.
    void setData(int stars, int score);
    // Wires and dresses the bonus button; the argument is not used.
    bool hasVideo(int unused);
    // "VideoCallback": acts only for the win bonus video.
    void videoResult(eng::Object* sender);
    void videoResult();
    void gotoNext();

    bool isBusy() const { return opening || granting || leaving; }

private:
    void leaveTap();
    void tapBonus();
    void grantTool();

    bool opening = true;   // the first 2 s
    bool granting = false;  // a bonus grant plays
    bool leaving = false;
    bool granted = false;
    bool movedTrack = false;  // setData raised the arena track
};
