/*
 * Runs the arena's win popup from opening to departure. init builds the shared layout and wires
 * the taps, and setData then records the win, fills the texts and offers a bonus. A finished video
 * leads to videoResult, which grants coins or a tool, while a tap to leave leads through leaveTap
 * to gotoNext and the arena screen. The flags behind isBusy join these paths: leaving waits for a
 * running grant, and no grant starts once leaving has begun.
 */
#include "arena/CarnivalWinLayer.h"

#include <cstdlib>
#include <string>

#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/JumpScene.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "arena/ArenaConstants.h"
#include "arena/Carnival.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/notification_center.h"
#include "engine/touch_listener.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/LevelPopups.h"

using namespace levelplay;

namespace {

constexpr float kGuardSeconds = 2.0f;
constexpr const char* kPanelPicture = "hard/win/bg.png";
constexpr const char* kBannerPicture = "hard/play/dachao.png";
constexpr const char* kPrizeSound = "music/get_prop.mp3";
constexpr float kArenaToolHoldSeconds = 0.9f;
constexpr float kArenaToolFadeSeconds = 0.2f;

// Gives the 0-based place of the level in the milestone list, or -1 for a level that is no
// milestone, so callers must test for >= 0 and not for non-zero.
int milestoneIndexOf(int level) {
    for (int i = 0; i < carnival::kMilestones; ++i)
        if (carnival::kMilestoneLevels[static_cast<std::size_t>(i)] == level) return i;
    return -1;
}

}  // namespace

CarnivalWinLayer* CarnivalWinLayer::create() { return eng::make<CarnivalWinLayer>(); }

bool CarnivalWinLayer::init() {
    if (!openPopup()) return false;
    if (panel) {
        levelpopup::setPicture(panel, kPanelPicture);
        levelpopup::setPicture(panel->getChildByName("dachao_1"), kBannerPicture);
    }
    levelpopup::onTap(closeButton, [this] { leaveTap(); });
    levelpopup::onTap(nextButton, [this] { leaveTap(); });
    // Next stays off until the guard time ends. The close button and the tap anywhere are held
    // back by isBusy instead, as opening starts out true.
    if (nextButton) nextButton->setTouchEnabled(false);

    SDKUtil* sdk = SDKUtil::getInstance();
    sdk->FirebaselogEvent("arena_lv_win", "", std::to_string(Carnival::g_curLevel).c_str(), "");
    sdk->firebaseSaveDate();

    if (root) {
        eng::TouchListener* anywhere = eng::TouchListener::create();
        anywhere->setSwallowTouches(true);
        // Answering true claims the touch, without which onEnded would not come; swallowing it
        // keeps it from the board underneath.
        anywhere->onBegan = [](const eng::Touch&) { return true; };
        anywhere->onEnded = [this](const eng::Touch&) { leaveTap(); };
        eng::Director::instance().getEventDispatcher().addListener(anywhere, root);
    }
    // Clears only opening. A grant begun within these two seconds keeps its own flag, so the popup
    // stays busy until that grant ends.
    runAction(eng::Sequence::create(eng::DelayTime::create(kGuardSeconds), eng::CallFunc::create([this] {
                                        opening = false;
                                        if (nextButton) nextButton->setTouchEnabled(true);
                                    })));
    levelpopup::observeVideo(this, kWinBonusVideo, [this] { videoResult(); });
    return true;
}

// The callbacks capture this, so the popup's registrations must go before the object does;
// otherwise a late video answer would reach a destroyed popup.
CarnivalWinLayer::~CarnivalWinLayer() { eng::NotificationCenter::instance().removeAll(this); }

void CarnivalWinLayer::setData(int s, int score) {
    DataManager* data = DataManager::getInstance();
    // Read before the track is moved below, so the comparison is with the track as it stood when
    // the level was won.
    const int highest = data->getMaxLv(carnival::kArenaTrack);
    stars = s;
    showScore(score);
    const int level = Carnival::g_curLevel;
    if (panel)
        if (auto* title = panel->getChildByName<eng::ui::Text>("Text_2_0")) title->setString("Level   " + std::to_string(level));
    // With the track at 50, winning level 50 moves it to 51; winning 50 again then fails 50 >= 51
    // and changes nothing. A replay of a lower level fails the same way.
    if (level >= highest && level <= carnival::kLevels) {
        // The prize is marked before the track moves, so no kill can leave a moved track without it.
        if (const int milestone = milestoneIndexOf(level); milestone >= 0) {
            // Stored one above the index, so the first milestone is kept as 1 and not as 0.
            settings::set(carnival::kPrizePending, milestone + 1);
        }
        data->setMaxLv(carnival::kArenaTrack, level + 1);
        movedTrack = true;
        PropSystem::getInstance()->SaveData();
        SDKUtil::getInstance()->addUserEvent("HARD_LEVEL", ("hard_level_" + std::to_string(level + 1)).c_str());
    }
    // The count can go one past kQuestLastCount and then stays there.
    if (data->getCompleteLevel() <= kQuestLastCount) data->setCompleteLevel(data->getCompleteLevel() + 1);
    SDKUtil::getInstance()->firebaseSaveDate();
    hasVideo(0);
}

bool CarnivalWinLayer::hasVideo(int) {
    wireBonusButton([this] { tapBonus(); });
    // Without a button no bonus is drawn and no show event is sent.
    if (!bonusButton) return true;
    // Draws 1 or 2 with near equal chance; whatever is not kBonusCoins is treated as a tool, here
    // and in the grant.
    bonusKind = std::rand() % 2 + 1;
    SDKUtil* sdk = SDKUtil::getInstance();
    if (bonusKind == kBonusCoins) {
        sdk->addUserEvent("bonus", "arena_win_coin_show");
        sdk->FirebaselogEvent("arena_win_coin_show", "", "", "");
        loopBonus("wincoin2");
    } else {
        sdk->addUserEvent("bonus", "arena_win_prop_show");
        sdk->FirebaselogEvent("arena_win_prop_show", "", "", "");
        loopBonus("windaoju");
    }
    addBonusBadge();
    return true;
}

void CarnivalWinLayer::tapBonus() {
    const bool coins = bonusKind == kBonusCoins;
    askBonusVideo(coins ? "arena_win_coin_click" : "arena_win_prop_click",
                  coins ? "arena_win_coin_ad_click" : "arena_win_prop_ad_click");
}

void CarnivalWinLayer::leaveTap() {
    if (isBusy()) return;
    // Set before anything else so that a second tap stops at isBusy; gotoNext raises the level
    // number and must run once only.
    leaving = true;
    levelpopup::disable({closeButton, nextButton, bonusButton});
    if (root)
        for (const char* name : {"Button_1", "Button_2"})
            levelpopup::disable({levelpopup::findButton(root, name)});
    gotoNext();
}

void CarnivalWinLayer::videoResult(eng::Object*) {
    if (SDKUtil::getInstance()->videoType == kWinBonusVideo) videoResult();
}

void CarnivalWinLayer::videoResult() {
    // One grant per popup: a repeated answer changes nothing, and an answer after leaving has
    // begun comes too late.
    if (granted || leaving) return;
    granted = true;
    if (bonusButton) bonusButton->setTouchEnabled(false);
    // Raised before the grant starts, because the grant's own callbacks lower it; until then every
    // tap to leave is refused.
    granting = true;
    SDKUtil* sdk = SDKUtil::getInstance();
    if (bonusKind == kBonusCoins) {
        sdk->addUserEvent("bonus", "arena_win_coin_ad_get");
        sdk->FirebaselogEvent("arena_win_coin_get", "", "", "");
        emptyBonusBox();
        grantCoinsAtCentre(false, [this] { granting = false; });
    } else {
        sdk->addUserEvent("bonus", "arena_win_prop_ad_get");
        sdk->FirebaselogEvent("arena_win_prop_get", "", "", "");
        grantTool();
    }
    PropSystem::getInstance()->SaveData();
}

void CarnivalWinLayer::grantTool() {
    // Runs at once, so the save at the end of videoResult follows it; only the show waits for the
    // delay.
    addBonusTool();
    runAction(eng::Sequence::create(eng::DelayTime::create(kToolShowDelay), eng::CallFunc::create([this] {
        AudioUtils::playSound(kPrizeSound);
        emptyBonusBox();
        eng::Node* tool = levelpopup::centredPrize(
            this, "box/tool_" + std::to_string(toolNumber) + ".png", "x1", kZBonusPrize, kWinPrizeHoldSeconds,
            {eng::DelayTime::create(kArenaToolHoldSeconds), eng::CallFunc::create([this] { granting = false; }),
             eng::FadeOut::create(kArenaToolFadeSeconds), eng::RemoveSelf::create()});
        // With no picture its steps never run, and the popup would stay busy for good.
        if (!tool) granting = false;
    })));
}

void CarnivalWinLayer::gotoNext() {
    if (bonusButton) bonusButton->setTouchEnabled(false);
    // Goes up even after level 50, giving 51; the arena board clamps the number when it loads a
    // level.
    ++Carnival::g_curLevel;
    // movedTrack is copied into the callbacks, which then need nothing from the popup by the time
    // the scene changes.
    levelpopup::playClosing(timeline, kWinCloseFrom, kWinCloseTo, [moved = movedTrack] {
        JumpScene::leaveUi(eng::CallFunc::create([moved] {
            // Only a win that moved the track can have earned a prize: a replay of the last level
            // (the track at 51) must not pay the last milestone again.
            Carnival::m_playNext = moved;
            eng::Director::instance().replaceScene(Carnival::createScene());
        }));
    });
}
