// The home scene and the state that screens hand to one another. Screens pass no arguments to the
// next screen or to their popups: the level to play, the double-tap and popup guards, the chosen
// boosters, the chests and the hub's reward queue live in these public statics, read and written
// directly by the screens of every subsystem. They live for the whole run and are never saved.
//
// The home layer is rebuilt on every return. Its creation resets the statics that every hub
// creation resets, switches champion mode on or off, starts a new quest day, builds the top bar
// (lives, timer, coins, settings), the page view with the map, life-case and pet pages and the tab
// bar, and puts a full-screen touch blocker over everything until the map page's popup chain lifts
// it. Its timers show the lives (1 s), animate the tabs and credit queued coins (0.05 s) and fly the
// reward queue into the play button (0.05 s). The back key closes hub popups by tag.
//
// Decided here: a director reset (a fresh engine, as between tests or on a host restart) puts
// every static back to its start value, as a new run of the program would. A new hub drops every
// hold of the busy guard (hub/RewardingGuard.h): no work of the screen before can end on it. Its
// reward display and coin flight hold the guard themselves until they end. Coins a claim queued
// that the hub before never flew in (it was replaced first) are credited to the wallet at
// creation: the claim saved them already, and the wallet's next save would write them away.
#pragma once

#include <string>

#include "engine/node.h"

class MainLayer;
class TiLiLayer;
class PetLayer;

namespace eng {
class Label;
class Sprite;
namespace ui {
class Button;
class Layout;
class PageView;
enum class ScrollEventType;
}  // namespace ui
}  // namespace eng

class LevelScene : public eng::Layer {
public:
    static constexpr int kBoosterSlots = 3;        // OutToolSlot 0..2
    static constexpr int kChampionStages = 20;     // champion level n plays maxstage[(n - 1) % 20]
    static constexpr int kRewardKinds = 8;         // one queue entry per reward kind
    static constexpr int kNoTabRequest = -1;       // cilk_now when no tab tap is waiting
    static constexpr int kDailyMapVideos = 5;      // "Map_Video_Num" default
    static constexpr const char* kMapVideoNumKey = "Map_Video_Num";

    static constexpr const char* kTopBarName = "sp_shangban";
    static constexpr const char* kTabBarName = "sp_xiaban";
    static constexpr const char* kTabMarkerName = "sp_biaoji";
    static constexpr const char* kMapTabName = "mapbtn";
    static constexpr const char* kLifeTabName = "lifebtn";
    static constexpr const char* kPetTabName = "petbtn";
    static constexpr const char* kRedDotName = "sp_level_hongdian";
    static constexpr const char* kLifeLabelName = "m_lifeLabel";
    static constexpr const char* kTimeLabelName = "m_timeLabel";
    static constexpr const char* kCoinLabelName = "m_coinLabel";
    static constexpr const char* kLivesButtonName = "livesbtn";
    static constexpr const char* kSettingsButtonName = "setbtn";
    static constexpr const char* kTouchBlockerName = "touch_blocker";
    static constexpr const char* kChestGuideName = "grade_clip";
    static constexpr const char* kPetGuideName = "grade_clip_pet";
    static constexpr const char* kRewardIconName = "watch_rew1";
    static constexpr const char* kFlyingCoinName = "fly_coin";
    static constexpr const char* kPageLayout = "csb/LevelPage.csb";
    static constexpr const char* kLivesFullText = "Your lives are full!";

    static int curLevel;
    static bool rewarding;
    static bool propshow;
    static bool playNext;
    static bool NewMap;
    static int addstar;
    static int fly_coin_num;
    static int freeBoots;
    static bool g_bringBoots[kBoosterSlots];
    static bool g_gameRate;
    static int chestnumoflevel;
    static int chestnumofstar;
    static int chest_type;
    static int maxstage[kChampionStages];
    static int updateRew[kRewardKinds];
    static bool isHasRew;
    static int m_videoNum;
    static eng::ui::PageView* m_pageview;
    static LevelScene* myLevelScene;
    static int cilk_now;

    // A plain scene holding a new home layer (created and initialised inside).
    static eng::Scene* createScene();
    static LevelScene* create();

    bool init() override;
    ~LevelScene() override;
    const char* kindName() const override { return "LevelScene"; }

    // Every static back to its value at program start.
    static void resetSharedState();

    // Champion stage list: the stored "Stage_level_plist" into maxstage (false, maxstage untouched,
    // when nothing is stored); one level number appended to the stored list; a new list of twenty.
    static bool getStage();
    static void setStage(int level);
    static void generateStages();

    // Timers.
    void updata(float dt);
    void updataCoin(float dt);
    void updataTool(float dt);
    void pageViewMoveCallback(eng::Node* sender, eng::ui::ScrollEventType type);
    void onKeyReleased(int keyCode);

    // Guides and the touch blocker.
    void fristchest(int kind);
    void openpet();
    void opentouch(bool on);
    void onLineGame();

    MainLayer* getMapPage() const { return mapPage; }
    PetLayer* getPetPage() const { return petPage; }
    TiLiLayer* getLifeCasePage() const { return lifeCasePage; }
    eng::Sprite* getTopBar() const { return topBar; }
    eng::Sprite* getTabBar() const { return tabBar; }
    eng::ui::Button* getTab(int page) const { return page >= 0 && page < 3 ? tabs[page] : nullptr; }
    eng::ui::Layout* getTouchBlocker() const { return touchBlocker; }
    int getShownPage() const { return shownPage; }
    int getShownCoins() const { return shownCoins; }
    // Where reward icons land: the map page's play button, in this layer's space.
    eng::Vec2 playButtonInHub() const;
    // A reward icon has landed on the map page's play button: its sound, bounce and sparkle.
    static void bouncePlayButton();

private:
    void switchChampionMode();
    void startQuestDay();
    void initData();
    void initScroll();
    void initTop();
    void initHome();
    void onTabTapped(int page);
    void onLivesTapped();
    void onSettingsTapped();
    // Raises `page`'s tab and lowers the one shown; `tapped` is the tab-tap variant.
    void animateTabs(int page, bool tapped);
    void placeRedDot();
    void startCoinFlight();
    void creditUnflownCoins();
    void countCoins();
    void addGuide(eng::Node* stencil, const char* name, eng::Node* dim);

    eng::ui::Button* livesButton = nullptr;
    eng::ui::Button* settingsButton = nullptr;
    eng::ui::Button* tabs[3] = {};
    eng::Sprite* tabMarker = nullptr;
    eng::Sprite* topBar = nullptr;
    eng::Sprite* tabBar = nullptr;
    eng::Sprite* unlimitedSign = nullptr;
    eng::ui::Layout* touchBlocker = nullptr;
    MainLayer* mapPage = nullptr;
    TiLiLayer* lifeCasePage = nullptr;
    PetLayer* petPage = nullptr;
    eng::Size winSize;
    eng::Label* lifeLabel = nullptr;
    eng::Label* coinLabel = nullptr;
    eng::Label* timeLabel = nullptr;
    int maxLevel = 1;
    int shownCoins = 0;
    int shownPage = -1;
    eng::Node* tipHolder = nullptr;
    bool coinCountUp = true;
    bool tabAnimating = false;
    float dragStartX = 0;
    eng::ui::PageView* pageView = nullptr;  // this hub's, which m_pageview names while it is the newest
};
