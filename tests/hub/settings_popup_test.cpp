/*
 * Drives the settings popup by simulated taps on the hub, the title and a level, and checks what
 * it stores, which host calls it makes and which scene follows. The helpers open the popup, let
 * its opening frames run and empty the list of host calls, so later counts belong to the test's
 * own taps. Many taps come in pairs, to show that a second one does not repeat the action. Audio
 * switches, lives mode and scene type sit in statics, so the tests put them back by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/AudioUtils.h"
#include "app/GameScene.h"
#include "app/LifeSystem.h"
#include "app/StartScene.h"
#include "arena/Carnival.h"
#include "engine/audio_engine.h"
#include "engine/settings_store.h"
#include "engine/ui_page_view.h"
#include "hub/HubConstants.h"
#include "hub/SetLayer.h"
#include "hub_test.h"
#include "levelplay/LevelPopups.h"

namespace {

using levelpopup::find;

class SettingsPopupTest : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        hubtest::passFirstTimeSteps();
    }
    SetLayer* openOn(eng::Node* screen) {
        SetLayer* popup = SetLayer::create();
        screen->addChild(popup, hub::kPopupZOrder, hub::kSettingsTag);
        stepSeconds(0.9);  // the opening frames
        test::drainHostCalls();
        return popup;
    }
    // A level with lives counted or unlimited; an arena level is a regular board marked as the
    // arena's, which is all the popup reads.
    SetLayer* openInLevel(bool arena, bool livesCounted) {
        // The type must be 0 while the scene is created, since an arena case before this one may
        // have changed it; the arena mark is set once the board exists and before the popup opens.
        GameScene::g_sceneType = 0;
        runScene(GameScene::createScene());
        GameScene::g_sceneType = arena ? 1 : 0;
        LifeSystem::getInstance()->isTimeOne = livesCounted;
        return openOn(screen<GameScene>());
    }
    void tapTwice(SetLayer* popup, const char* name) {
        eng::Node* button = find<eng::Node>(popup, name);
        ASSERT_NE(button, nullptr) << name;
        // The box is measured once, before the first tap, so the second tap hits the same spot
        // even if the first has already moved, disabled or removed the button.
        const eng::Rect box = button->getWorldBoundingBox();
        tap(box.midX(), box.midY());
        tap(box.midX(), box.midY());
        stepFrames(1);
    }
    static int hubMusicStarts() {
        int starts = 0;
        for (const auto& call : eng::AudioEngine::calls(eng::AudioEngine::Op::Play))
            starts += call.path == "music/level_bg.mp3";
        return starts;
    }
};

TEST_F(SettingsPopupTest, TheSwitchesAreStoredAndTheMusicFollows) {
    struct Case {
        const char* button;
        const settings::BoolKey& key;
        const char* off;
        const char* on;
    };
    for (const Case& c : {Case{"Button_m", settings::kMusic, SetLayer::kMusicOff, SetLayer::kMusicOn},
                          Case{"Button_s", settings::kSound, SetLayer::kSoundOff, SetLayer::kSoundOn}}) {
        SCOPED_TRACE(c.button);
        SetLayer* popup = openOn(openIdleHub());
        auto* button = find<eng::ui::Button>(popup, c.button);
        // Drops the plays recorded while the hub opened, so the counts below start from 0 and a 1
        // means one restart by the music switch.
        eng::AudioEngine::reset();
        tapNode(button);
        EXPECT_FALSE(settings::get(c.key));
        EXPECT_EQ(button->getNormalPicture(), c.off);
        const bool music = std::string(c.button) == "Button_m";
        EXPECT_EQ(music ? AudioUtils::music : AudioUtils::sound, false);
        EXPECT_EQ(hubMusicStarts(), 0) << "switched off, nothing starts";
        tapNode(button);
        EXPECT_TRUE(settings::get(c.key));
        EXPECT_EQ(button->getNormalPicture(), c.on);
        EXPECT_EQ(hubMusicStarts(), music ? 1 : 0) << "switched on, the hub music starts again";
        settings::set(c.key, false);
        // The stored key is off here although the first popup last switched it on, so the "off"
        // picture shows that the second popup reads the setting when it opens.
        SetLayer* again = openOn(LevelScene::myLevelScene);
        EXPECT_EQ(find<eng::ui::Button>(again, c.button)->getNormalPicture(), c.off) << "a new popup reads the switch";
        settings::set(c.key, true);
        AudioUtils::music = AudioUtils::sound = true;
    }
}

TEST_F(SettingsPopupTest, CloseClosesWithItsFramesAndAsksForAnInterstitial) {
    LevelScene* home = openIdleHub();
    SetLayer* popup = openOn(home);
    // With the flag up the close button must do nothing: half a second later, longer than the 0.4
    // s that suffice for closing below, the popup is still there.
    LevelScene::rewarding = true;
    tapNode(find<eng::Node>(popup, "Button_5"));
    stepSeconds(0.5);
    EXPECT_EQ(home->getChildByTag(hub::kSettingsTag), popup);
    LevelScene::rewarding = false;
    tapTwice(popup, "Button_5");
    EXPECT_TRUE(LevelScene::rewarding);
    stepSeconds(0.4);
    EXPECT_EQ(home->getChildByTag(hub::kSettingsTag), nullptr);
    EXPECT_FALSE(LevelScene::rewarding);
    EXPECT_EQ(callsStartingWith(test::drainHostCalls(), "showInters(4)").size(), 1u);
}

TEST_F(SettingsPopupTest, LeavingTheHomeSceneTappedTwiceGoesOnceToTheTitle) {
    SetLayer* popup = openOn(openIdleHub());
    tapTwice(popup, "Button_x");
    EXPECT_FALSE(find<eng::ui::Button>(popup, "Button_x")->isTouchEnabled());
    stepSeconds(1.5);
    EXPECT_NE(screen<StartScene>(), nullptr);
}

TEST_F(SettingsPopupTest, OnTheTitleLeaveOnlyAsksForTheNativeAdvert) {
    runScene(StartScene::createScene());
    settings::set(settings::kLianshengLevel, 2);
    SetLayer* popup = openOn(screen<StartScene>());
    tapNode(find<eng::Node>(popup, "Button_x"));
    stepFrames(1);
    EXPECT_EQ(callsStartingWith(test::drainHostCalls(), "showNative(5)").size(), 1u);
    EXPECT_EQ(popup->getChildByName(SetLayer::kQuitName), nullptr);
    EXPECT_EQ(settings::get(settings::kLianshengLevel), 2);
    EXPECT_EQ(settings::get(settings::kLife), 5);
}

TEST_F(SettingsPopupTest, LeavingALevelAsksWhenItCostsALifeOrAStreak) {
    struct Case {
        bool arena, livesCounted;
        int streak;
        std::optional<int> life;  // stored before; none: never stored
        bool confirmation;
        int startPage;        // the confirmation's page at opening (-1 never turned)
        int quitTaps;         // taps of "Button_2" until the leave
        int lifeAfter;
        bool toArena;
    };
    // With lives counted, a leave costs one life, never going below 0, and asks first. A streak of
    // 2 adds a second press: 5 lives become 4 after two presses, while with streak 0 one press
    // takes 3 to 2. With unlimited lives the streak alone is at stake, so the confirmation opens
    // on page 1; with neither at stake there is none. An arena level leaves the streak alone, so
    // the last row needs one press.
    const Case cases[] = {
        {false, true, 2, 5, true, -1, 2, 4, false},
        {false, true, 0, 3, true, -1, 1, 2, false},
        {false, true, 0, std::nullopt, true, -1, 1, 4, false},
        {false, true, 0, 0, true, -1, 1, 0, false},  // never below 0
        {false, false, 2, 5, true, 1, 1, 5, false},
        {false, false, 0, 5, false, 0, 0, 5, false},
        {true, false, 2, 5, false, 0, 0, 5, true},
        {true, true, 2, 5, true, -1, 1, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "arena " << c.arena << " lives " << c.livesCounted << " streak " << c.streak);
        // An empty store per case: the row without a stored life then falls back to the default,
        // and its 4 after the leave shows that default to be 5.
        eng::SettingsStore::instance().setBackend(std::make_unique<eng::MemorySettingsBackend>());
        if (c.life) settings::set(settings::kLife, *c.life);
        settings::set(settings::kLianshengLevel, c.streak);
        settings::set(settings::kLianshengNowLevel, c.streak);
        SetLayer* popup = openInLevel(c.arena, c.livesCounted);
        tapTwice(popup, "Button_x");
        EXPECT_EQ(callsStartingWith(test::drainHostCalls(), "showInters(3)").size(), 1u);
        eng::Node* confirmation = popup->getChildByName(SetLayer::kQuitName);
        EXPECT_EQ(confirmation != nullptr, c.confirmation);
        if (confirmation) {
            auto* pages = find<eng::ui::PageView>(confirmation, "PageView_1");
            EXPECT_EQ(pages->getCurrentPageIndex(), c.startPage);
            stepSeconds(0.6);
            // Before a press the level must still be running, so a leave that comes one press
            // early fails here. A press is a double tap that must count once, or the two-press row
            // would leave after the first.
            for (int i = 0; i < c.quitTaps; ++i) {
                SCOPED_TRACE(i);
                EXPECT_NE(screen<GameScene>(), nullptr);
                tapTwice(popup, "Button_2");
                stepSeconds(0.6);
            }
        }
        EXPECT_EQ(settings::get(settings::kLife), c.lifeAfter);
        // Streak 2 falls to 0 in the first and fifth rows; the arena rows keep their 2, and a
        // streak of 0 has nothing to lose.
        const bool streakEnds = !c.arena && c.streak > 0 && c.confirmation;
        EXPECT_EQ(settings::get(settings::kLianshengLevel), streakEnds ? 0 : c.streak);
        EXPECT_EQ(settings::get(settings::kLianshengNowLevel), streakEnds ? 0 : c.streak);
        stepSeconds(1.5);
        if (c.toArena) {
            EXPECT_NE(screen<Carnival>(), nullptr);
        } else {
            EXPECT_NE(screen<LevelScene>(), nullptr);
        }
        LifeSystem::getInstance()->isTimeOne = true;
        GameScene::g_sceneType = 0;
    }
}

TEST_F(SettingsPopupTest, ItsCloseTappedUnderTheCoverOfALeaveLeavesTheHomeSceneFree) {
    settings::set(settings::kLianshengLevel, 0);
    SetLayer* popup = openInLevel(false, false);  // nothing to lose: the leave needs no confirmation
    tapNode(find<eng::Node>(popup, "Button_x"));
    stepSeconds(0.45);  // its 0.33 s closing would end after the switch
    // Close is tapped at about 0.45 s and would finish at 0.78 s. By the check at 0.80 s the scene
    // has changed, and the flag raised by the closing must have come down with the popup.
    tapNode(find<eng::Node>(popup, "Button_5"));
    stepSeconds(0.35);
    ASSERT_NE(screen<LevelScene>(), nullptr);
    EXPECT_FALSE(LevelScene::rewarding);
    LifeSystem::getInstance()->isTimeOne = true;
}

TEST_F(SettingsPopupTest, KeepPlayingBringsTheSettingsBack) {
    SetLayer* popup = openInLevel(false, true);
    tapNode(find<eng::Node>(popup, "Button_x"));
    stepSeconds(0.6);
    tapNode(find<eng::Node>(popup->getChildByName(SetLayer::kQuitName), "Button_1"));
    stepSeconds(0.5);
    EXPECT_EQ(popup->getChildByName(SetLayer::kQuitName), nullptr);
    EXPECT_TRUE(find<eng::Node>(popup, "shezhijiem_1")->getParent()->isVisible());
    EXPECT_TRUE(find<eng::ui::Button>(popup, "Button_x")->isTouchEnabled());
    // Opening the confirmation and backing out costs nothing: the life is still the default 5.
    EXPECT_EQ(settings::get(settings::kLife), 5);
    EXPECT_NE(screen<GameScene>(), nullptr);
}

}  // namespace
