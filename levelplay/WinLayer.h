// The level-complete popup of regular and champion levels, added over the board at z-order 100.
// Its creation draws the bonus, reports the level as finished (not in champion mode) and keeps
// close and next away for 1.2 s. setData records the win before any tap, so leaving the popup
// by any means (a kill included) keeps it: the win streak (above level 50 or in champion mode),
// the next open level (the champion counter in champion mode; beyond level 1890 a new champion
// stage list instead), the stars from level 4 on, the completed-levels quest; then the save file
// is written and uploaded. It then shows the level, the score and the stars and offers one
// rewarded-video bonus: a star upgrade after a 1-star win, else an in-level tool or coins. Close
// and next leave the same way: after levels 1 to 3 straight into the next level, else the hub.
//
// Decided here:
// - A tap outside the buttons leads nowhere.
// - Once close or next has been taken, a late bonus video answer grants nothing.
// - The popup holds the hub's guard (LevelScene::rewarding) for its opening, a grant and its
//   closing frames; the hold goes with the popup whichever way it leaves. A grant that starts
//   during the opening keeps it past the opening, until the grant's show ends.
#pragma once

#include "levelplay/WinPopup.h"

namespace eng {
class Armature;
class Object;
}  // namespace eng

class WinLayer : public WinPopup {
public:
    static WinLayer* create();
    bool init() override;
    ~WinLayer() override;
    const char* kindName() const override { return "WinLayer"; }

    // Called once, right after the popup is added: records the win and shows it.
    void setData(int stars, int score);
    // Wires and dresses the bonus button; the argument is not used.
    bool hasVideo(int unused);
    // "VideoCallback": acts only for the win bonus video.
    void videoResult(eng::Object* sender);
    void videoResult();
    void gotoNext();

    int getLevel() const { return level; }

private:
    void record();
    void tapBonus();
    void leaveTap();
    void grantTool();
    void grantCoins();
    void endGrant();
    // Lets go of the guard once neither the opening nor a grant holds it.
    void settle();

    eng::Armature* starAnimation = nullptr;
    int level = 0;
    bool champion = false;
    bool granted = false;
    bool opening = true;    // the first 1.2 s
    bool granting = false;  // a bonus grant's show runs
    bool leaving = false;
};
