// The map page of the home scene (page 0): the chapter background, the pet character in its
// costume, the play button with the level number, the side buttons with the chests, and the map
// area whose tap opens the chapter list. Rebuilt with every home scene.
//
// Its one-second tick runs one pending job at a time: the star fly-in, then the new-level step,
// then the daily reward. The side buttons' visibility and looks and the one-time popup chains come
// with their own behaviour; until then the chains only lift the hub's touch blocker (the idle chain one
// second after arrival, the after-win chain at the end of the new-level step, which also ends the
// after-win state). Each side button opens its popup through the hub's factory (hub/HubPopups.h);
// the arena button leaves for the arena screen.
#pragma once

#include "engine/node.h"

namespace eng {
class SkeletonAnimation;
namespace ui {
class Button;
class TextBMFont;
}  // namespace ui
}  // namespace eng

class MainLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "csb/MainLayer.csb";
    static constexpr const char* kRoleName = "main_role_ani";
    static constexpr const char* kTapAreaName = "tap_area";

    static eng::ui::Button* paly_btn;

    static MainLayer* create();
    bool init() override;
    ~MainLayer() override;
    const char* kindName() const override { return "MainLayer"; }

    void initMainUi();
    void initLeftUi();
    void initRightUi();
    void initUI();
    void addListen();
    void updata(float dt);

    eng::Vec2 getPlayPose() const { return playPose; }
    void setMainSkin(int costume);
    void setScrollTouchable(bool on) { mapTapArmed = on; }
    bool isMapTapArmed() const { return mapTapArmed; }

    // The label update step of the new-level animation.
    void updateLevelLabel();
    void starchest();
    void newlevel();
    void opendaily();

    eng::Node* getPage() const { return bg1; }
    eng::Node* getRoot() const { return root; }
    eng::ui::TextBMFont* getLevelLabel() const { return levelLabel; }

private:
    void showLevel(bool champion, int number);
    void runIdleChain();
    void endAfterWinChain();

    eng::Node* root = nullptr;
    eng::Node* bg1 = nullptr;
    eng::Node* tapArea = nullptr;
    eng::Size winSize;
    eng::SkeletonAnimation* role = nullptr;
    eng::ui::Button* starButton = nullptr;
    eng::ui::Button* levelButton = nullptr;
    eng::ui::Button* playButton = nullptr;
    eng::ui::Button* hardButton = nullptr;
    eng::ui::Button* streakButton = nullptr;
    eng::ui::Button* taskButton = nullptr;
    eng::ui::Button* dailyButton = nullptr;
    eng::ui::Button* rateButton = nullptr;
    eng::ui::Button* videoButton = nullptr;
    eng::ui::TextBMFont* levelLabel = nullptr;
    int maxLevel = 1;
    int championLevel = 1;
    bool mapTapArmed = true;
    bool pendingDaily = false;
    bool pendingStarFly = false;
    bool pendingNewLevel = false;
    eng::Vec2 playPose;
};
