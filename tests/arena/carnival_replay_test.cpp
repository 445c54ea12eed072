// A milestone's prize is paid for the win that moved the arena track, never for a replay.
#include <gtest/gtest.h>

#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "arena/ArenaConstants.h"
#include "arena/Carnival.h"
#include "arena/CarnivalWinLayer.h"
#include "hub/LevelScene.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/popup_test.h"

namespace {

class CarnivalReplayTest : public popuptest::PopupTest {};

// Both cases win level 50 and both end with a track of 51, so the arena's maximum cannot tell them
// apart. The difference lies before the win: from 50 the track moves and marks a prize as due,
// from 51 nothing moves and no prize may follow.
TEST_F(CarnivalReplayTest, OnlyTheWinThatMovesTheTrackPaysTheLastPrize) {
    struct Case {
        const char* what;
        int track;  // before the win of level 50
        bool paid;
    } cases[] = {{"the first win of level 50", 50, true}, {"a replay with all 50 won", 51, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runScene(GameScene::createScene());
        DataManager::getInstance()->setMaxLv(carnival::kArenaTrack, c.track);
        settings::set(carnival::kPrizePending, 0);
        Carnival::g_curLevel = 50;
        // From 0 coins, any positive amount afterwards must be a payment.
        PropSystem::getInstance()->coin = 0;
        CarnivalWinLayer* popup = CarnivalWinLayer::create();
        popup->setData(3, 1000);
        screen<GameScene>()->addChild(popup, levelplay::kZPopup);
        // Outlasts the 2 s in which the win popup is busy, so gotoNext() is accepted.
        stepSeconds(2.1);
        popup->gotoNext();
        stepSeconds(2.0);
        Carnival* arena = screen<Carnival>();
        ASSERT_NE(arena, nullptr);
        EXPECT_EQ(arena->getMaxLevel(), 51);
        EXPECT_EQ(Carnival::m_playNext, false);
        // Lets the prize sequence run to its payment; checked earlier, both cases would show no
        // coins.
        stepSeconds(6.0);
        EXPECT_EQ(PropSystem::getInstance()->coin > 0, c.paid);
        EXPECT_EQ(levelpopup::find<eng::Node>(arena, Carnival::kOverlayName) != nullptr, c.paid) << "the prize's skip";
        LevelScene::rewarding = false;
    }
}

}  // namespace
