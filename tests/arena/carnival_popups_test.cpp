/*
 * Drives the arena's win and lose popups on top of a running game scene and checks what they leave
 * behind: the arena track, the pending prize mark, wallet, lives, analytics calls and the next
 * screen. The win tests set the track's highest level and the level played, open the popup, then
 * move a simulated clock past its 2 s busy time before they tap. The lose tests fix arena level 7
 * and follow the life count through opening, retry and close. The statics and stored settings
 * outlive a popup, so loops over cases put back the values they depend on.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdlib>

#include "app/LifeSystem.h"
#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "arena/ArenaConstants.h"
#include "arena/Carnival.h"
#include "arena/CarnivalLoseLayer.h"
#include "arena/CarnivalWinLayer.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "hub/LevelScene.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/popup_test.h"

namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

class CarnivalPopupsTest : public popuptest::PopupTest {
protected:
    // The level played and the highest level of track 1 are set before the popup is created, since
    // whether the win moves the track depends on comparing the two. With 7 of 7 it moves to 8;
    // with 3 of 10 it stays at 10.
    CarnivalWinLayer* win(int arenaLevel, int highest, int stars = 2) {
        DataManager::getInstance()->setMaxLv(1, highest);
        Carnival::g_curLevel = arenaLevel;
        CarnivalWinLayer* popup = CarnivalWinLayer::create();
        popup->setData(stars, 4321);
        level->addChild(popup, levelplay::kZPopup);
        return popup;
    }
    // The bonus kind is a random draw, so this tries seeds 1 to 199 until a popup offers the
    // wanted kind. A rejected popup is taken off the level first, and its win may already have
    // moved the track to 6, which the next win(5, 5) sets back to 5. Returns null when no seed
    // fits, so callers assert on the result.
    CarnivalWinLayer* winWithBonus(int kind) {
        for (unsigned seed = 1; seed < 200; ++seed) {
            std::srand(seed);
            CarnivalWinLayer* popup = win(5, 5);
            if (popup->getBonusKind() == kind) return popup;
            popup->removeFromParent();
        }
        return nullptr;
    }
    std::string text(eng::Node* popup, const std::string& name) {
        auto* t = levelpopup::find<eng::ui::Text>(popup, name);
        return t ? t->getString() : "<none>";
    }
};

TEST_F(CarnivalPopupsTest, AnArenaWinMovesTheTrackOnlyFromItsHighestLevel) {
    // pending is the one-based number of the milestone just won, 0 for none. The milestones are 3,
    // 7, 10, 15, 20, 30, 40 and 50, so level 7 gives 2 and level 50 gives 8, while level 5 moves
    // the track without a prize. The last two cases are replays below the highest level: track,
    // event and mark stay as they were.
    struct Case {
        int level, highest, highestAfter;
        const char* event;  // empty: none
        int pending;
    } cases[] = {
        {7, 7, 8, "UMUserAgent(HARD_LEVEL,hard_level_8)", 2},
        {50, 50, 51, "UMUserAgent(HARD_LEVEL,hard_level_51)", 8},
        {5, 5, 6, "UMUserAgent(HARD_LEVEL,hard_level_6)", 0},
        {3, 10, 10, "", 0},
        {50, 51, 51, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " of " << c.highest);
        // Both values are stored outside the popup and would carry over from the previous case;
        // from a quest count of 3, one win has to give exactly 4.
        settings::set(carnival::kPrizePending, 0);
        DataManager::getInstance()->setCompleteLevel(3);
        CarnivalWinLayer* popup = win(c.level, c.highest);
        // calls() hands over the recorded calls and empties the record, so one copy is kept for
        // the several checks below.
        const std::vector<std::string> made = calls();
        EXPECT_EQ(DataManager::getInstance()->getMaxLv(1), c.highestAfter);
        EXPECT_EQ(settings::get(carnival::kPrizePending), c.pending);
        // The prefix count catches a second or an unwanted track event, which the exact match
        // below would not notice.
        EXPECT_THAT(callsStartingWith(made, "UMUserAgent(HARD_LEVEL"), SizeIs(*c.event ? 1 : 0));
        if (*c.event) {
            EXPECT_THAT(made, Contains(c.event));
        }
        EXPECT_THAT(made, Contains("FirebaselogEvent(arena_lv_win,," + std::to_string(c.level) + ",)"));
        EXPECT_THAT(callsStartingWith(made, "firebaseSaveDate("), SizeIs(2));
        EXPECT_THAT(callsStartingWith(made, "UMUserAgent(LEVEL"), IsEmpty());
        EXPECT_EQ(DataManager::getInstance()->getCompleteLevel(), 4) << "the quest counts every arena win";
        EXPECT_EQ(text(popup, "Text_2_0"), "Level   " + std::to_string(c.level));
        EXPECT_EQ(text(popup, "Text_1_0"), "4321");
        popup->removeFromParent();
    }
}

TEST_F(CarnivalPopupsTest, TheArenaWinWearsTheArenaPanelAndOffersNoStarUpgrade) {
    // The bonus depends on the seed, so a dozen seeds are tried. Level 5 of 9 is a replay, and one
    // star leaves room for the upgrade that must not be offered.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::srand(seed);
        CarnivalWinLayer* popup = win(5, 9, 1);
        const int kind = popup->getBonusKind();
        EXPECT_TRUE(kind == levelplay::kBonusTool || kind == levelplay::kBonusCoins) << kind;
        // The popup reports the bonus it shows, and the event has to agree with the kind that was
        // drawn.
        const char* show = kind == levelplay::kBonusCoins ? "arena_win_coin_show" : "arena_win_prop_show";
        EXPECT_THAT(calls(), Contains(std::string("UMUserAgent(bonus,") + show + ")"));
        popup->removeFromParent();
    }
    CarnivalWinLayer* popup = win(5, 9);
    EXPECT_EQ(levelpopup::find<eng::ui::ImageView>(popup, "bg_win")->getPicturePath(), "hard/win/bg.png");
    EXPECT_EQ(levelpopup::find<eng::ui::ImageView>(popup, "dachao_1")->getPicturePath(), "hard/play/dachao.png");
    EXPECT_FALSE(LevelScene::rewarding) << "the arena win keeps its own busy flag";
}

TEST_F(CarnivalPopupsTest, ATapAnywhereAfterTwoSecondsLeadsBackToTheArena) {
    CarnivalWinLayer* popup = win(5, 5);
    // This tap comes before any time has passed and must be lost, not kept for later: the level is
    // still 5 one second on.
    tap(20, 20);
    stepSeconds(1.0);
    EXPECT_EQ(Carnival::g_curLevel, 5) << "busy for the first 2 s";
    EXPECT_FALSE(levelpopup::findButton(popup, "Button_next")->isTouchEnabled());
    // 1.0 s and 1.1 s add up to 2.1 s, just past the 2 s in which the popup ignores input.
    stepSeconds(1.1);
    EXPECT_TRUE(levelpopup::findButton(popup, "Button_next")->isTouchEnabled());
    tap(20, 20);
    EXPECT_EQ(Carnival::g_curLevel, 6) << "raised at once";
    // Busy again from the accepted tap on, so a second tap cannot raise the level once more while
    // the screen changes.
    EXPECT_TRUE(popup->isBusy());
    stepSeconds(2.0);
    Carnival* arena = screen<Carnival>();
    ASSERT_NE(arena, nullptr);
    // The win moved the track from 5 to 6, so the arena opens with its fresh-win flag set.
    EXPECT_TRUE(Carnival::m_playNext);
    EXPECT_EQ(arena->getMaxLevel(), 6);
}

TEST_F(CarnivalPopupsTest, LeavingRaisesTheArenaLevelAlsoWhenTheTrackStayed) {
    // Level 3 of 10 is a replay. Leaving still goes on to level 4, because g_curLevel follows the
    // level just played and not the track, which stays at 10.
    CarnivalWinLayer* popup = win(3, 10);
    stepSeconds(2.1);
    tapButton(popup, "Button_x");
    EXPECT_EQ(Carnival::g_curLevel, 4);
    EXPECT_EQ(DataManager::getInstance()->getMaxLv(1), 10);
}

// Also a grant that begins inside the opening's 2 s holds the taps past them, until it ends.
TEST_F(CarnivalPopupsTest, ABonusGrantHoldsTheTapsUntilItEnds) {
    // grantAt counts seconds from the popup's opening and grantSeconds is long enough for that
    // grant to finish. In the third case the grant starts at 1.5 s; at 2.1 s the opening's 2 s are
    // over, yet the popup must still be busy because the coins are still on their way.
    struct Case {
        int kind;
        double grantAt;
        double grantSeconds;
        const char* got;
    } cases[] = {{levelplay::kBonusCoins, 2.1, 3.5, "UMUserAgent(bonus,arena_win_coin_ad_get)"},
                 {levelplay::kBonusTool, 2.1, 1.7, "UMUserAgent(bonus,arena_win_prop_ad_get)"},
                 {levelplay::kBonusCoins, 1.5, 3.5, "UMUserAgent(bonus,arena_win_coin_ad_get)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.grantAt);
        CarnivalWinLayer* popup = winWithBonus(c.kind);
        ASSERT_NE(popup, nullptr);
        stepSeconds(c.grantAt);
        PropSystem* wallet = PropSystem::getInstance();
        // With the three tool stores at 0, the sum after a tool bonus has to be 1, whichever tool
        // was drawn.
        wallet->tool1 = wallet->tool2 = wallet->tool3 = 0;
        const int coins = wallet->coin, tools = wallet->tool1 + wallet->tool2 + wallet->tool3;
        calls();
        // The video's result is reported twice on purpose: the wallet checks below allow for a
        // single payment.
        popup->videoResult();
        popup->videoResult();
        EXPECT_THAT(calls(), Contains(c.got));
        if (c.kind == levelplay::kBonusCoins) {
            EXPECT_EQ(wallet->coin, coins + popup->getCoinAmount());
        } else {
            EXPECT_EQ(wallet->tool1 + wallet->tool2 + wallet->tool3, tools + 1);
        }
        // Brings the clock to 2.1 s after the opening in each case; for a grant made at 2.1 s this
        // is a step of zero.
        stepSeconds(2.1 - c.grantAt);
        EXPECT_TRUE(popup->isBusy());
        tap(20, 20);
        EXPECT_EQ(Carnival::g_curLevel, 5) << "a tap during the grant is ignored";
        stepSeconds(c.grantSeconds);
        EXPECT_FALSE(popup->isBusy());
        tap(20, 20);
        EXPECT_EQ(Carnival::g_curLevel, 6);
        // The accepted tap leaves for another screen, so a new game scene has to become the level
        // before the next case can hang its popup on it.
        stepSeconds(2.0);
        runScene(GameScene::createScene());
        level = screen<GameScene>();
    }
}

class CarnivalLoseTest : public popuptest::PopupTest {
protected:
    // The arena level is set before the popup opens, because the opening itself already logs and
    // shows it.
    CarnivalLoseLayer* lose() {
        Carnival::g_curLevel = 7;
        return open<CarnivalLoseLayer>(levelplay::kZPopup);
    }
};

TEST_F(CarnivalLoseTest, TheOpeningTakesALifeOnlyWhileLivesAreCountedAndKeepsTheStreak) {
    // counted goes into isTimeOne: true means that a loss costs a life, false that lives are
    // unlimited for now. The second case holds the lower bound: 0 lives stay 0 and do not become
    // -1.
    struct Case {
        bool counted;
        int life, lifeAfter;
    } cases[] = {{true, 3, 2}, {true, 0, 0}, {false, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.life << (c.counted ? " counted" : " unlimited"));
        LifeSystem::getInstance()->isTimeOne = c.counted;
        settings::set(settings::kLife, c.life);
        // A streak of 4 is stored so that a reset to 0 would be seen; losing in the arena must
        // leave the regular levels' streak alone.
        settings::set(settings::kLianshengLevel, 4);
        LevelScene::curLevel = 1;
        CarnivalLoseLayer* popup = lose();
        const std::vector<std::string> made = calls();
        EXPECT_EQ(settings::get(settings::kLife), c.lifeAfter);
        EXPECT_EQ(settings::get(settings::kLianshengLevel), 4);
        EXPECT_THAT(made, Contains("FirebaselogEvent(arena_lv_lose,,7,)"));
        // Only the event name inside the dataPoint call matters here, so its text is searched
        // instead of comparing the whole call.
        bool funnel = false;
        for (const std::string& call : callsStartingWith(made, "dataPoint("))
            funnel = funnel || call.find("CarnivalLoseLevel_Tap") != std::string::npos;
        EXPECT_TRUE(funnel);
        EXPECT_THAT(made, Contains("showInters(3)")) << "whatever the regular level";
        EXPECT_THAT(made, Contains("FirebaselogEvent(sreen_ad_lose,,,)"));
        // The regular levels' failure event must be absent, or an arena loss would count as a loss
        // there.
        EXPECT_THAT(callsStartingWith(made, "UMFailLevel"), IsEmpty());
        auto* title = levelpopup::find<eng::ui::Text>(popup, "Text_2_0");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), "7");
        popup->removeFromParent();
    }
}

TEST_F(CarnivalLoseTest, CloseLeadsToTheArenaAndRetriesReplayTheSameLevel) {
    CarnivalLoseLayer* popup = lose();
    calls();
    tapButton(popup, "Button_2");
    stepSeconds(3.0);
    EXPECT_NE(screen<Carnival>(), nullptr);
    EXPECT_THAT(calls(), Contains("UMUserAgent(bonus,fail_carnival_close)"));

    // Closing led to the arena, so the retry half needs a fresh game scene as the level under its
    // popup.
    runScene(GameScene::createScene());
    level = screen<GameScene>();
    LifeSystem::getInstance()->isTimeOne = true;
    // Starts at 4 because the opening takes one life at once: 4 becomes 3 here, and the retry
    // makes it 2.
    settings::set(settings::kLife, 4);
    popup = lose();  // 3 lives left
    tapButton(popup, "Button_1");
    EXPECT_EQ(settings::get(settings::kLife), 2) << "a loss and a retry cost two lives";
    stepSeconds(1.5);
    EXPECT_NE(screen<GameScene>(), nullptr);
    // The retry starts a game scene without moving on: the arena level is still 7.
    EXPECT_EQ(Carnival::g_curLevel, 7);
}

TEST_F(CarnivalLoseTest, TheVideoRetrySendsTheArenaEvents) {
    LifeSystem::getInstance()->isTimeOne = true;
    settings::set(settings::kLife, 4);
    CarnivalLoseLayer* popup = lose();
    // Drops the calls made by the opening, so the list below holds only what the tap on the video
    // button caused.
    calls();
    tapButton(popup, "Button_1_0");
    const std::vector<std::string> made = calls();
    EXPECT_THAT(made, Contains("UMUserAgent(bonus,arena_retry_ad_click)"));
    EXPECT_THAT(made, Contains("FirebaselogEvent(arena_lose_retry_click,,,)"));
    EXPECT_THAT(made, Contains("UMUserAgent(bonus,arena_lose_retry_show)"));
    EXPECT_THAT(made, Contains("showVideo(17)"));
    EXPECT_THAT(made, Contains("UMUserAgent(bonus,arena_retry_ad_get)")) << "the host's video ends at once";
    EXPECT_THAT(made, Contains("FirebaselogEvent(arena_lose_retry_get,,,)"));
    // The video adds a free booster to the retry but does not spare the life: 4 lives become 3 on
    // opening and 2 on the retry.
    EXPECT_EQ(LevelScene::freeBoots, 1);
    EXPECT_EQ(settings::get(settings::kLife), 2);

    runScene(GameScene::createScene());
    level = screen<GameScene>();
    LifeSystem::getInstance()->isTimeOne = false;
    popup = lose();
    // Emptying the record matters for the negative check that follows, which must see the tap's
    // calls and nothing earlier.
    calls();
    tapButton(popup, "Button_1_0");
    EXPECT_THAT(calls(), Not(Contains("UMUserAgent(bonus,arena_lose_retry_show)"))) << "only while lives are counted";
}

}  // namespace
