/*
 * Covers the page that stores spare lives and moves them one at a time into the lives in play.
 * Each test fills the case through DataManager, sets the life count in the settings, opens the hub
 * and taps entries on the list. A move changes two stores, the list in the save file and the count
 * in the settings, so both are checked along with what the page shows. Five is the full count for
 * moves, and the refusals, fast taps and drags are tested around it.
 */
#include <fstream>
#include <sstream>

#include "app/LifeSystem.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/ui_list_view.h"
#include "hub_rewards_test.h"

namespace {

using LifeCaseTest = rewardstest::HubRewardsTest;

// Empties the case from the front, then appends by writing at the current count. The types
// alternate from 1, so three lives are stored as 1, 2, 1. Nothing is saved here, and the hub has
// to be opened afterwards to list them.
void fillCase(int lives) {
    DataManager* data = DataManager::getInstance();
    while (data->getMaxLife() > 0) data->eraseLifeType(0, data->getMaxLife());
    for (int i = 0; i < lives; ++i) data->setLifeType(data->getMaxLife(), 1 + i % 2);
}

// The entries on the list (the free room after the last entry is no entry).
int entries(TiLiLayer* page) {
    int n = 0;
    for (eng::Widget* item : page->getList()->getItems())
        if (item->getChildByName("Button_1")) ++n;
    return n;
}

// The index must be that of a real entry, since the free room at the end has no such button.
eng::Node* entryButton(TiLiLayer* page, int i) { return page->getList()->getItem(i)->getChildByName("Button_1"); }

// Reads the file on disk and not the data in memory, so it shows what a restart would find. A file
// that cannot be opened gives an empty text.
std::string savedFile(const std::filesystem::path& dir) {
    std::ifstream in(dir / DataManager::kFileName);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(LifeCaseTest, EachTapMovesOneLifeUntilTheLivesAreFull) {
    fillCase(3);
    settings::set(settings::kLife, 3);
    openHubAt(10);
    showPage(hub::kLifeCasePage);
    // From 3 lives the first two taps reach 5 and leave one stored; the third finds the lives
    // full, moves nothing and shows the notice.
    struct Step {
        int lifeAfter;
        int entriesAfter;
        bool full;
    } steps[] = {{4, 2, false}, {5, 1, false}, {5, 1, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.lifeAfter);
        tapNode(entryButton(lifeCase(), 0));
        stepSeconds(1.0);
        EXPECT_EQ(settings::get(settings::kLife), s.lifeAfter);
        EXPECT_EQ(DataManager::getInstance()->getMaxLife(), s.entriesAfter);
        EXPECT_EQ(entries(lifeCase()), s.entriesAfter);
        EXPECT_EQ(eng::dumpTree(lifeCase()).find(TiLiLayer::kFullText) != std::string::npos, s.full);
        EXPECT_FALSE(LevelScene::rewarding);
    }
    auto* label = LevelScene::myLevelScene->getTopBar()->getChildByName<eng::Label>(LevelScene::kLifeLabelName);
    EXPECT_EQ(label->getString(), "5");
}

TEST_F(LifeCaseTest, UnlimitedLivesOrFullLivesMoveNothing) {
    // Full at 5, above full at 7, and unlimited while only 2 are counted: each must refuse the
    // move and leave both stored lives.
    struct Case {
        int life;
        bool counted;
    } cases[] = {{5, true}, {2, false}, {7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life);
        fillCase(2);
        settings::set(settings::kLife, c.life);
        openHubAt(10);
        LifeSystem::getInstance()->isTimeOne = c.counted;
        showPage(hub::kLifeCasePage);
        tapNode(entryButton(lifeCase(), 0));
        stepSeconds(1.0);
        EXPECT_EQ(settings::get(settings::kLife), c.life);
        EXPECT_EQ(DataManager::getInstance()->getMaxLife(), 2);
        EXPECT_NE(eng::dumpTree(lifeCase()).find(TiLiLayer::kFullText), std::string::npos);
        // The life system is shared by the whole process, so the flag is put back for the next
        // case.
        LifeSystem::getInstance()->isTimeOne = true;
    }
}

TEST_F(LifeCaseTest, FastRepeatedTapsMoveOnlyTheLivesTheCaseHolds) {
    // From 1 life in play, a first entry tapped three times moves three of four lives. The last
    // entry of three moves just one, because after it the case has no life at that index, however
    // often the old entry is tapped.
    struct Case {
        int stored;
        int tappedEntry;  // -1: the last
        int taps;
        int lifeAfter, storedAfter;
    } cases[] = {
        {1, -1, 3, 2, 0},  // the one life, tapped again while its entry still shows
        {3, -1, 3, 2, 2},  // the last entry of three
        {4, 0, 3, 4, 1},   // the first entry of a longer list keeps working
        {2, 0, 4, 3, 0},   // ... until the case is empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " stored, entry " << c.tappedEntry);
        fillCase(c.stored);
        settings::set(settings::kLife, 1);
        openHubAt(10);
        showPage(hub::kLifeCasePage);
        const int entry = c.tappedEntry < 0 ? c.stored - 1 : c.tappedEntry;
        // The button is looked up once and tapped again as it is, the way a finger stays on one
        // spot while the list changes.
        eng::Node* button = entryButton(lifeCase(), entry);
        for (int i = 0; i < c.taps; ++i) {
            tapNode(button);
            // Three frames are too short for the tapped entry to go, so the next tap comes while
            // it still shows.
            stepFrames(3);
        }
        EXPECT_EQ(settings::get(settings::kLife), c.lifeAfter);
        EXPECT_EQ(DataManager::getInstance()->getMaxLife(), c.storedAfter);
        stepSeconds(1.0);
        EXPECT_EQ(entries(lifeCase()), c.storedAfter);
        EXPECT_FALSE(LevelScene::rewarding);
    }
}

TEST_F(LifeCaseTest, AMovedLifeIsSavedBeforeTheHeartFlies) {
    fillCase(2);
    settings::set(settings::kLife, 2);
    openHubAt(10);
    showPage(hub::kLifeCasePage);
    // The case holds types 1 and 2 and the second is tapped, so the saved list must be "1" alone.
    tapNode(entryButton(lifeCase(), 1));
    // One frame on, the heart is still in flight, yet both stores must already hold the move, or
    // closing the game now would lose or double the life.
    stepFrames(1);
    EXPECT_NE(LevelScene::myLevelScene->getChildByName(TiLiLayer::kHeartName), nullptr);
    EXPECT_NE(savedFile(writableDir()).find("\"lifelist\":\"1\""), std::string::npos) << savedFile(writableDir());
    EXPECT_EQ(eng::SettingsStore::instance().getInt("life", 0), 3);
    EXPECT_TRUE(LevelScene::rewarding) << "while the tapped entry holds the page";
}

TEST_F(LifeCaseTest, TheListKeepsOneEntrysRoomAfterTheLastAndAnEmptyCaseShowsNone) {
    for (int stored : {0, 4}) {
        SCOPED_TRACE(stored);
        fillCase(stored);
        openHubAt(10);
        EXPECT_EQ(entries(lifeCase()), stored);
        if (stored == 4) {
            // Four entries and the free room make five rooms of 180.
            EXPECT_FLOAT_EQ(lifeCase()->getList()->getInnerContainerSize().height, 900.0f);
        }
    }
}

TEST_F(LifeCaseTest, ADragOnTheListSwallowsItsTouchOnlyOnceItHasMoved) {
    fillCase(8);
    openHubAt(10);
    showPage(hub::kLifeCasePage);
    eng::ui::ListView* list = lifeCase()->getList();
    EXPECT_FALSE(list->isSwallowTouches());
    // Touches are given in world coordinates, so the list's centre is converted first.
    const eng::Vec2 centre = list->convertToWorldSpace({list->getContentSize().width / 2, list->getContentSize().height / 2});
    touchBegin(centre.x, centre.y);
    touchMove(centre.x, centre.y + 40);
    // The drag is made in two moves, and swallowing is checked only after both; until then the
    // list lets its touches through to what lies beneath.
    touchMove(centre.x, centre.y + 80);
    EXPECT_TRUE(list->isSwallowTouches());
    touchEnd(centre.x, centre.y + 80);
    EXPECT_FALSE(list->isSwallowTouches());
    EXPECT_EQ(LevelScene::myLevelScene->getShownPage(), hub::kLifeCasePage);
    lifeCase()->setScrollTouchable(false);
    EXPECT_FALSE(lifeCase()->isScrollTouchable());
}

}  // namespace
