/*
 * Checks the two popups that show how far the next chest is, one counting levels and one counting
 * stars. Each case sets the stored progress first and then opens the popup, which is expected to
 * show its count straight away. The two differ on closing: the level popup raises the shared
 * rewarding flag until it is gone, the star popup leaves it alone.
 */
#include "engine/ui_text.h"
#include "reward_test.h"
#include "rewards/LevelChestLayer.h"
#include "rewards/StarChestLayer.h"

namespace {

class ChestProgressTest : public rewardtest::RewardTest {
protected:
    // A missing label and a hidden one give the same answer, so a row cannot tell them apart.
    template <class T>
    std::string shown(T* popup, const char* name) {
        auto* text = find<eng::ui::Text>(popup, name);
        return text && text->isVisible() ? text->getString() : "";
    }
};

// The distance is 10 less the last digit: 41 leaves 9 and 49 leaves 1, with the singular word. On
// a round number such as 40 it is a full 10, never 0. In champion mode a note takes the place of
// the count.
TEST_F(ChestProgressTest, TheLevelChestCountsLevelsToTheNextTenth) {
    struct Case {
        int maxLevel;
        bool champion;
        const char* count;
        const char* note;
    } cases[] = {
        {40, false, "10 Levels", ""},
        {41, false, "9 Levels", ""},
        {49, false, "1 Level", ""},
        {1, false, "9 Levels", ""},
        {49, true, "", "Continue to open Level Chest \n after updating."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxLevel);
        DataManager::getInstance()->setMaxLv(0, c.maxLevel);
        settings::set(settings::kIsRankModel, c.champion);
        LevelChestLayer* popup = open<LevelChestLayer>(hub::kChapterTag);
        EXPECT_EQ(shown(popup, "Text_1"), c.count);
        EXPECT_EQ(shown(popup, "Text_1_0"), c.note);
        popup->removeFromParent();
    }
    EXPECT_EQ(count(calls(), "UMUserAgent(bonus,LevelChestShow)"), 5);
}

// Works like the level count but in steps of 20: 39 stars leave 1, while 40 start a new step with
// 20 to go.
TEST_F(ChestProgressTest, TheStarChestCountsStarsToTheNextTwentieth) {
    struct Case {
        int stars;
        const char* count;
    } cases[] = {{0, "20 stars"}, {19, "1 star"}, {39, "1 star"}, {21, "19 stars"}, {40, "20 stars"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        DataManager::getInstance()->setMaxStar(c.stars);
        StarChestLayer* popup = open<StarChestLayer>(hub::kChapterTag);
        EXPECT_EQ(shown(popup, "Text_1"), c.count);
        popup->removeFromParent();
    }
    EXPECT_EQ(count(calls(), "UMUserAgent(bonus,StarChestShow)"), 5);
}

TEST_F(ChestProgressTest, EitherButtonClosesOnceAndOnlyTheLevelChestHoldsRewarding) {
    for (const char* button : {"Button_x", "Button_get"}) {
        SCOPED_TRACE(button);
        LevelChestLayer* level = open<LevelChestLayer>(hub::kChapterTag);
        stepSeconds(0.5);
        tapButton(level, button);
        EXPECT_TRUE(LevelScene::rewarding);
        // The other button is tapped while the popup is already closing, so both must share one
        // guard.
        tapButton(level, button == std::string("Button_x") ? "Button_get" : "Button_x");
        stepSeconds(0.5);
        EXPECT_FALSE(isUp(level));
        EXPECT_FALSE(LevelScene::rewarding);

        StarChestLayer* star = open<StarChestLayer>(hub::kChapterTag);
        stepSeconds(0.5);
        tapButton(star, button);
        tapButton(star, button);
        EXPECT_FALSE(LevelScene::rewarding);
        stepSeconds(0.5);
        EXPECT_FALSE(isUp(star));
    }
    // Raised here by no popup at all, the flag must still keep the star popup from closing.
    LevelScene::rewarding = true;
    StarChestLayer* held = open<StarChestLayer>(hub::kChapterTag);
    stepSeconds(0.5);
    tapButton(held, "Button_x");
    stepSeconds(0.5);
    EXPECT_TRUE(isUp(held)) << "no button acts while a reward runs";
}

}  // namespace
