// The map page of the home scene (page 0): the chapter background, the pet character in its
// costume, the play button with the level number, the side buttons with the chests, and the map
// area whose tap opens the chapter list. Rebuilt with every home scene.
//
// Its sources are split by behaviour: hub/MainLayer.cpp builds the page, its play button, map tap
// and one-second tick; hub/side_buttons.cpp the side buttons (shown by the player's progress, the
// columns closing up around hidden ones), the chests' readiness and looks, the quest red dot, the
// star fly-in and the champion and arena intros; hub/popup_chains.cpp the one-time popup chains
// (idle and after a win), the new-level animation and the win-streak medal.
//
// Its one-second tick runs one pending job at a time: the star fly-in, then the new-level
// animation, then the daily reward. Each popup opens through the hub's factory (hub/HubPopups.h).
#pragma once

#include "engine/node.h"

namespace eng {
class SkeletonAnimation;
class Sprite;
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
    static constexpr const char* kRedDotName = "sp_task_hongdian";
    static constexpr const char* kBadgeName = "badge";
    static constexpr const char* kChestGlowName = "chest_glow";
    static constexpr const char* kChestSkeletonName = "chest_open_ani";
    static constexpr const char* kFlyingStarName = "flying_star";
    static constexpr const char* kMedalName = "liansheng_medal";
    static constexpr const char* kIntroDimName = "intro_dim";
    static constexpr const char* kIntroBoardName = "intro_board";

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
    void openstage();
    void openhard();
    void openliansheng();
    // Hides one left button after its reward is used up: 1 daily reward, 3 like page, 4 video box.
    // The side button whose reward is used up for now (`MapSideButton`).
    enum MapSideButton { kDailyButton = 1, kLikeButton = 3, kVideoBoxButton = 4 };
    void cleanBtn(int button);
    void runIdlePopupChain();
    void runAfterWinPopupChain();

    eng::Node* getPage() const { return bg1; }
    eng::Node* getRoot() const { return root; }
    eng::ui::TextBMFont* getLevelLabel() const { return levelLabel; }

private:
    void showLevel(bool champion, int number);
    void applyVisibility();
    void initChests();
    void showChestNotReady(int kind, int starsShown);
    void showChestReady(int kind);
    void showStarProgress(int stars);
    void updateRedDot();
    void landStar(int i, int k, int total);
    // The intro overlays' black panel and board; null without the board picture.
    eng::Sprite* addIntroBoard(const char* picture);
    void removeIntro();
    // What the intros are added to: the hub over the pages (this page without a hub).
    eng::Node* introHolder();
    // The cover to the arena screen; the guard `holder` holds (none: a new one) goes to the hub
    // and stays up until the arena screen replaces it.
    static void leaveForArena(eng::Node* holder);
    void showChapterBackground(int chapter);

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
    eng::Sprite* background = nullptr;
    int maxLevel = 1;
    int championLevel = 1;
    bool mapTapArmed = true;
    bool pendingDaily = false;
    bool pendingStarFly = false;
    bool pendingNewLevel = false;
    eng::Vec2 playPose;
};
