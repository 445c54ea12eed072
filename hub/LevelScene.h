// The home scene and the state that screens hand to one another. Screens pass no arguments to the
// next screen or to their popups: the level to play, the double-tap and popup guards, the chosen
// boosters, the chests and the hub's reward queue live in these public statics, read and written
// directly by the screens of every subsystem. They live for the whole run and are never saved.
//
// The home layer itself is only the shell so far: its creation resets the statics that every
// hub creation resets, reads the highest open level into curLevel, starts the hub music and lifts
// the transition cover. Its pages, top bar and timers join it with the hub.
//
// Decided here: a director reset (a fresh engine, as between tests or on a host restart) puts
// every static back to its start value, as a new run of the program would.
#pragma once

#include "engine/node.h"

namespace eng::ui {
class PageView;
}

class LevelScene : public eng::Layer {
public:
    static constexpr int kBoosterSlots = 3;        // OutToolSlot 0..2
    static constexpr int kChampionStages = 20;     // champion level n plays maxstage[(n - 1) % 20]
    static constexpr int kRewardKinds = 8;         // one queue entry per reward kind
    static constexpr int kNoTabRequest = -1;       // cilk_now when no tab tap is waiting
    static constexpr int kDailyMapVideos = 5;      // "Map_Video_Num" default
    static constexpr const char* kMapVideoNumKey = "Map_Video_Num";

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
};
