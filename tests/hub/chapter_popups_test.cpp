/*
 * Puts the chapter list and the new-chapter popup on a live hub and checks what they show for a
 * given highest level, how they close and what a share does. Results are read back through node
 * names, picture paths and the static flags LevelScene::rewarding and LevelScene::propshow, which
 * the popups and the hub share. The highest level has to be stored before the hub opens. A popup
 * counts as closed once the hub has no child under kChapterTag, which takes some stepped time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/log.h"
#include "engine/screen_capture.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_list_view.h"
#include "engine/ui_loading_bar.h"
#include "engine/ui_text.h"
#include "hub/HubConstants.h"
#include "hub/LevelMap.h"
#include "hub/NewMap.h"
#include "hub_test.h"
#include "levelplay/LevelPopups.h"

namespace {

using levelpopup::find;

class ChapterPopupsTest : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        hubtest::passFirstTimeSteps();
    }
    // `champion` is the mode once the hub has made its own switch.
    template <class T>
    T* openOnHub(int maxLevel, std::optional<bool> champion = {}) {
        DataManager::getInstance()->setMaxLv(0, maxLevel);
        LevelScene* home = openIdleHub();
        // The hub sets this flag itself from the highest level, on at 1891 for instance, so a test
        // that wants 1891 without champion mode has to write it after the hub has opened.
        if (champion) settings::set(settings::kIsRankModel, *champion);
        T* popup = T::create();
        home->addChild(popup, hub::kPopupZOrder, hub::kChapterTag);
        // Set by hand because the popup is added directly and not through a hub button; the
        // closing tests expect it to be cleared.
        LevelScene::propshow = true;
        return popup;
    }
    // The chapter picture inside an item's or the popup's frame.
    static eng::Sprite* picture(eng::Node* holder) {
        eng::Node* frame = find<eng::Node>(holder, "bgsprite");
        eng::Node* clip = frame ? frame->getChildByName("grade_clip") : nullptr;
        // The last child of the clip is taken as the picture. A missing frame, a missing or empty
        // clip, or a last child that is no sprite gives null.
        return clip && !clip->getChildren().empty() ? dynamic_cast<eng::Sprite*>(clip->getChildren().back()) : nullptr;
    }
    static std::string text(eng::Node* item, const char* name) {
        auto* t = find<eng::ui::Text>(item, name);
        return t ? t->getString() : "<none>";
    }
};

TEST_F(ChapterPopupsTest, TheChapterListShowsEveryChapterAndJumpsToTheCurrentOne) {
    struct Case {
        int maxLevel;
        bool champion;
        int current, jump, reached;
    };
    // The list runs backwards: chapter k is item 26 - k, so current chapter 2 jumps to item 24 and
    // chapter 16 to item 10. Levels 20 and 21 stand on both sides of the first chapter border. At
    // 1891 outside champion mode no chapter is current (0) and the jump goes to item 1, the last
    // chapter; in champion mode it goes to item 0.
    for (Case c : {Case{1, false, 1, 25, 1}, Case{20, false, 1, 25, 1}, Case{21, false, 2, 24, 2},
                   Case{1000, false, 16, 10, 16}, Case{1801, false, 25, 1, 25}, Case{1891, false, 0, 1, 25},
                   Case{1895, true, 2, 0, 25}}) {
        SCOPED_TRACE(c.maxLevel);
        LevelMap* list = openOnHub<LevelMap>(c.maxLevel, c.champion);
        ASSERT_EQ(list->getList()->getItems().size(), 26u);
        EXPECT_EQ(list->getCurrentChapter(), c.current);
        EXPECT_EQ(list->getJumpIndex(), c.jump);
        int reached = 0, pets = 0;
        for (int k = 1; k <= 25; ++k) {
            eng::Widget* item = list->getList()->getItem(26 - k);
            EXPECT_EQ(text(item, "Text_1"), "Chapter" + std::to_string(k));
            eng::Sprite* pic = picture(item);
            ASSERT_NE(pic, nullptr);
            // The pictures repeat after 17: chapter 17 shows bg17, chapter 18 bg1 and chapter 25
            // bg8.
            EXPECT_EQ(pic->getPicturePath(), "level/bg" + std::to_string((k - 1) % 17 + 1) + ".png");
            const bool locked = find<eng::Node>(item, "lock")->isVisible();
            EXPECT_EQ(pic->isGreyscale(), locked);
            reached += !locked;
            pets += pic->getChildByName(LevelMap::kPetName) != nullptr;
        }
        EXPECT_EQ(reached, c.reached);
        // One item carries the pet, and none does in champion mode or when no chapter is current.
        EXPECT_EQ(pets, c.champion || c.current == 0 ? 0 : 1);
        // Items 1, 25 and 16 are chapters 25, 1 and 10, which also shows that chapters differ in
        // length: 90, 20 and 100 levels.
        EXPECT_EQ(text(list->getList()->getItem(1), "Text_2"), "Levels1801-1890");
        EXPECT_EQ(text(list->getList()->getItem(25), "Text_2"), "Levels1-20");
        EXPECT_EQ(text(list->getList()->getItem(16), "Text_2"), "Levels301-400");
    }
}

TEST_F(ChapterPopupsTest, TheChapterListsPetWearsOnlyOwnedCostumes) {
    DataManager::getInstance()->setHat(3, 1);
    DataManager::getInstance()->setUseHat(3);
    DataManager::getInstance()->setUseWei(25);  // not owned
    LevelMap* list = openOnHub<LevelMap>(30);
    // Level 30 lies in chapter 2, which is item 26 - 2 = 24.
    auto* pet = picture(list->getList()->getItem(24))->getChildByName<eng::SkeletonAnimation>(LevelMap::kPetName);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->getAttachment("hat"), "3");
    EXPECT_NE(pet->getAttachment("ribbon"), "25");
}

TEST_F(ChapterPopupsTest, TheChapterListClosesWithItsFramesUnlessARewardRuns) {
    LevelMap* list = openOnHub<LevelMap>(30);
    eng::Node* close = find<eng::Node>(list, "Button_x");
    LevelScene::rewarding = true;
    tapNode(close);
    stepSeconds(0.5);
    EXPECT_EQ(LevelScene::myLevelScene->getChildByTag(hub::kChapterTag), list);
    LevelScene::rewarding = false;
    tapNode(close);
    // This tap lands while the close is already running, marked by the rewarding flag, and must
    // not start a second one.
    tapNode(close);
    EXPECT_TRUE(LevelScene::rewarding);
    stepSeconds(0.3);
    EXPECT_EQ(LevelScene::myLevelScene->getChildByTag(hub::kChapterTag), nullptr);
    EXPECT_FALSE(LevelScene::rewarding);
    EXPECT_FALSE(LevelScene::propshow);
}

TEST_F(ChapterPopupsTest, OnEveryScreenWidthTheButtonsAndTheListAreOnTheScreen) {
    const auto inside = [](const eng::Rect& box, float w) {
        return box.minX() >= 0 && box.maxX() <= w && box.minY() >= 0 && box.maxY() <= 1280;
    };
    for (float w : {576.0f, 640.0f, 720.0f, 960.0f}) {
        for (bool chapterList : {true, false}) {
            SCOPED_TRACE(testing::Message() << w << (chapterList ? " chapter list" : " new-chapter popup"));
            // Has to come before the hub opens, since the layout is made for the frame size found
            // then.
            director().setFrameSize({w, 1280});
            eng::Node* popup = chapterList ? static_cast<eng::Node*>(openOnHub<LevelMap>(30)) : openOnHub<NewMap>(21);
            std::vector<eng::Node*> buttons;
            const std::function<void(eng::Node*)> collect = [&](eng::Node* node) {
                if (dynamic_cast<eng::ui::Button*>(node)) buttons.push_back(node);
                for (eng::Node* child : node->getChildren()) collect(child);
            };
            collect(popup);
            // Without the count, a popup whose buttons were missing would pass the loop below
            // unchecked.
            EXPECT_EQ(buttons.size(), chapterList ? 1u : 2u);
            for (eng::Node* button : buttons)
                EXPECT_TRUE(inside(button->getWorldBoundingBox(), w)) << button->getName();
            if (chapterList) {
                EXPECT_TRUE(inside(find<eng::Node>(popup, "ListView")->getWorldBoundingBox(), w));
            }
        }
    }
}

TEST_F(ChapterPopupsTest, TheMapTapOpensTheChapterList) {
    LevelScene* home = openIdleHub();
    tap(360, 800);
    stepFrames(1);
    // The cast matters: the hub puts the level chest popup under the same tag, so a node being
    // there would not prove that it is the chapter list.
    EXPECT_NE(dynamic_cast<LevelMap*>(home->getChildByTag(hub::kChapterTag)), nullptr);
}

TEST_F(ChapterPopupsTest, TheNewChapterPopupShowsTheChapterJustOpened) {
    struct Case {
        int maxLevel;
        bool champion;
        int chapter;
        const char* title;
    };
    // Chapter 2 begins at level 21 and chapter 10 at 301. No chapter begins at 45, so the popup
    // has chapter 0 and title 1, with the same frame picture as in champion mode at 1891.
    for (Case c : {Case{21, false, 2, "xuanguan/biaoti2.png"}, Case{301, false, 10, "xuanguan/biaoti10.png"},
                   Case{45, false, 0, "xuanguan/biaoti1.png"}, Case{1891, true, 0, "xuanguan/biaoticham.png"}}) {
        SCOPED_TRACE(c.maxLevel);
        // Written before the hub opens and not passed to openOnHub, so the hub's own switch has
        // the last word: 1891 keeps the mode on, the lower levels keep it off.
        settings::set(settings::kIsRankModel, c.champion);
        NewMap* popup = openOnHub<NewMap>(c.maxLevel);
        EXPECT_EQ(popup->getChapter(), c.chapter);
        auto* bar = find<eng::ui::LoadingBar>(popup, "biaoti");
        EXPECT_EQ(bar->getPicturePath(), c.title);
        EXPECT_FLOAT_EQ(bar->getPercent(), 0);
        eng::Sprite* pic = picture(popup);
        auto* frame = find<eng::Sprite>(popup, "bgsprite");
        if (c.chapter > 0) {
            ASSERT_NE(pic, nullptr);
            EXPECT_EQ(pic->getPicturePath(), "level/bg" + std::to_string(c.chapter) + ".png");
        } else {
            EXPECT_EQ(pic, nullptr);
            EXPECT_EQ(frame->getPicturePath(), "xuanguan/chambg.png");
        }
        EXPECT_TRUE(LevelScene::rewarding) << "until frame 120";
        stepSeconds(1.0);
        EXPECT_GT(popup->getFillPercent(), 0);
        // With the first second this makes 2.2 s, past frame 120 at 60 frames a second, where the
        // bar is full and the lock is lifted.
        stepSeconds(1.2);
        EXPECT_FALSE(LevelScene::rewarding);
        EXPECT_EQ(popup->getFillPercent(), 100);
        EXPECT_FLOAT_EQ(bar->getPercent(), 100);
    }
}

TEST_F(ChapterPopupsTest, TheNewChapterPetShowsFromFrame50) {
    NewMap* popup = openOnHub<NewMap>(21);
    eng::Sprite* pic = picture(popup);
    ASSERT_NE(pic, nullptr);
    ASSERT_EQ(pic->getChildren().size(), 1u);
    eng::Node* pet = pic->getChildren()[0];
    EXPECT_FALSE(pet->isVisible());
    stepSeconds(0.9);
    EXPECT_TRUE(pet->isVisible());
}

TEST_F(ChapterPopupsTest, TheNewChapterPopupClosesAfterItsCelebration) {
    NewMap* popup = openOnHub<NewMap>(21);
    eng::Node* close = find<eng::Node>(popup, "Button_x");
    tapNode(close);
    stepSeconds(0.5);
    EXPECT_EQ(LevelScene::myLevelScene->getChildByTag(hub::kChapterTag), popup) << "ignored before frame 120";
    // 0.5 + 1.6 = 2.1 s since the popup opened, so the next taps come after frame 120, and the
    // second of them meets a close under way.
    stepSeconds(1.6);
    tapNode(close);
    tapNode(close);
    stepSeconds(0.5);
    EXPECT_EQ(LevelScene::myLevelScene->getChildByTag(hub::kChapterTag), nullptr);
    EXPECT_FALSE(LevelScene::propshow);
    EXPECT_FALSE(LevelScene::rewarding);
    EXPECT_EQ(LevelScene::myLevelScene->getChildByName(MainLayer::kIntroBoardName), nullptr);
}

TEST_F(ChapterPopupsTest, InChampionModeItsCloseOpensTheChampionIntro) {
    settings::set(settings::kIsRankModel, true);
    // With this flag false the close leads on to the intro, and rewarding stays up where an
    // ordinary close would lower it.
    settings::set(settings::kFirstRankModel, false);
    NewMap* popup = openOnHub<NewMap>(1891);
    stepSeconds(2.1);
    tapNode(find<eng::Node>(popup, "Button_x"));
    stepSeconds(0.5);
    EXPECT_NE(LevelScene::myLevelScene->getChildByName(MainLayer::kIntroBoardName), nullptr);
    EXPECT_TRUE(LevelScene::rewarding) << "held by the intro";
}

TEST_F(ChapterPopupsTest, ShareCapturesTheScreenAndClosesOrSaysWhyNot) {
    struct Case {
        bool canShare, captureFails;
        bool shared, closes;
        const char* log;
    };
    for (Case c : {Case{false, false, false, false, nullptr}, Case{true, false, true, true, nullptr},
                   Case{true, true, false, false, "Capture screen failed."}}) {
        SCOPED_TRACE(testing::Message() << c.canShare << c.captureFails);
        test::setHostAnswer("isFacebookShare", c.canShare);
        // A static switch that outlives the popup, hence the reset at the end of each turn.
        eng::ScreenCapture::setForcedFailure(c.captureFails);
        NewMap* popup = openOnHub<NewMap>(21);
        stepSeconds(2.1);
        test::drainHostCalls();
        eng::Node* share = find<eng::Node>(popup, "Button_fenxiang");
        tapNode(share);
        stepFrames(2);
        EXPECT_EQ(callsStartingWith(test::drainHostCalls(), "FacebookShare").size(), c.shared ? 1u : 0u);
        EXPECT_EQ(find<eng::Node>(popup, "Button_x")->isVisible(), true);
        if (!c.canShare) {
            EXPECT_NE(eng::dumpTree(popup).find(NewMap::kShareFailedText), std::string::npos);
        }
        if (c.log) {
            EXPECT_TRUE(eng::Log::contains(c.log));
        }
        stepSeconds(2.0);
        EXPECT_EQ(LevelScene::myLevelScene->getChildByTag(hub::kChapterTag) == nullptr, c.closes);
        eng::ScreenCapture::setForcedFailure(false);
    }
}

}  // namespace
