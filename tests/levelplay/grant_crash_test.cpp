// Every grant and purchase of the level's popups killed at each of its disk steps: a restart finds
// the win, the bonus or the purchase both in the save and in the stored settings, or in neither.
#include <gmock/gmock.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "app/grant_crash.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/LifeLayer.h"
#include "levelplay/PropLayer.h"
#include "levelplay/WinLayer.h"
#include "levelplay_test.h"
#include "popup_test.h"

namespace {

// Declared ahead because the row type names the fixture, while the fixture's own base class needs
// the row type.
class LevelGrantCrashTest;

using Grant = test::GrantRow<LevelGrantCrashTest>;

// Fixture for the popup grants. Its members are public because the lambdas in the table below are
// not members of the class and reach the popups through a reference to it.
class LevelGrantCrashTest : public popuptest::PopupTest, public ::testing::WithParamInterface<Grant> {
public:
    using PopupTest::open;
    using PopupTest::tapButton;
    void step(double seconds) { stepSeconds(seconds); }

    // Calling setData is what records the win, so a row that calls this as its grant has the
    // recording itself interrupted.
    WinLayer* win(int stars) {
        WinLayer* popup = WinLayer::create();
        level->addChild(popup, levelplay::kZPopup);
        popup->setData(stars, 1000);
        return popup;
    }
    // The bonus kind is drawn at random, so seeds are tried in turn until a popup offers the
    // wanted one, and the others are removed. Each try also runs setData, so the win is recorded
    // before the bonus is claimed. If none of the seeds 1 to 199 fits, popup stays null.
    void winWithBonus(int kind) {
        for (unsigned seed = 1; seed < 200 && !popup; ++seed) {
            std::srand(seed);
            WinLayer* candidate = win(2);
            if (candidate->getBonusKind() == kind) popup = candidate;
            else candidate->removeFromParent();
        }
    }

    // Carries the popup from a row's prepare step to its grant step. It is a plain pointer and
    // does not keep the node alive.
    eng::Node* popup = nullptr;
};

// Puts the progress, the streak and the stage list into a known state, so that each prepared run
// starts from the same values. The progress goes to track 2 for the champion mode and to track 0
// otherwise.
void winAt(bool champion, int maxLevel) {
    DataManager::getInstance()->setMaxLv(champion ? 2 : 0, maxLevel);
    settings::set(settings::kIsRankModel, champion);
    settings::set(settings::kLianshengLevel, 2);
    settings::set(levelplay::kStageLevelPlist, "");
}

// Must stay above the table: objects in one source file are initialised in order of definition,
// and the rows copy this list.
const std::vector<std::string> kWinKeys = {"liansheng_level", "Stage_level_plist"};

// Each row gives a name, the settings to read back, a prepare step and a grant step. Keep setup
// out of the grant, which should hold just the action whose interruption is tested.
const Grant kGrants[] = {
    {"WinRecord", kWinKeys, [](LevelGrantCrashTest&) { winAt(false, 51); },
     [](LevelGrantCrashTest& t) { t.win(3); }},
    {"WinRecordStageList", kWinKeys, [](LevelGrantCrashTest&) { winAt(false, 1891); },
     [](LevelGrantCrashTest& t) { t.win(2); }},
    {"WinRecordChampionTrack", kWinKeys, [](LevelGrantCrashTest&) { winAt(true, 20); },
     [](LevelGrantCrashTest& t) { t.win(2); }},
    {"WinBonusTool", {},
     [](LevelGrantCrashTest& t) {
         // The win and its record belong to the preparation here, which leaves only the tap that
         // claims the bonus as the grant.
         winAt(false, 51);
         t.winWithBonus(levelplay::kBonusTool);
         t.step(1.0);
     },
     [](LevelGrantCrashTest& t) { t.tapButton(t.popup, "Button_5"); }},
    {"ShopPurchase", {},
     [](LevelGrantCrashTest& t) {
         PropSystem::getInstance()->coin = 1000;
         auto* shop = t.open<PropLayer>(200);
         shop->setTools(2);
         t.popup = shop;
     },
     [](LevelGrantCrashTest& t) { t.tapButton(t.popup, "Button_1"); }},
    {"BoosterPurchase", {},
     [](LevelGrantCrashTest& t) {
         PropSystem::getInstance()->coin = 1000;
         auto* shop = t.open<PropLayer>(500);
         // The callback is empty because the row checks the stored result of the purchase, not
         // what the caller does with it.
         shop->setTools(1, [](int) {});
         t.popup = shop;
     },
     [](LevelGrantCrashTest& t) { t.tapButton(t.popup, "Button_3"); }},
    {"LivesPurchase", {"life"},
     [](LevelGrantCrashTest& t) {
         // Lives are kept in a setting, so this row adds that key to what is read back, next to
         // the coins in PropSystem.
         PropSystem::getInstance()->coin = 300;
         settings::set(settings::kLife, 2);
         t.popup = t.open<LifeLayer>(levelplay::kZShop);
     },
     [](LevelGrantCrashTest& t) { t.tapButton(t.popup, "Button_1"); }},
};

TEST_P(LevelGrantCrashTest, AKillAtAnyStepLeavesTheGrantWholeOrAbsent) {
    const Grant& g = GetParam();
    // The fixture is captured by reference, so the grant taps the popup that the preceding prepare
    // stored in it.
    test::expectWholeOrAbsent(test::crashAtEveryStep(
        writableDir(), [&] { g.prepare(*this); }, [&] { g.grant(*this); }, [&] { return test::readBack(g.keys); }));
}

// The grants made on the board: five moves bought when the moves ran out, a tool used.
class BoardGrantCrashTest : public leveltest::LevelPlayTest {
protected:
    // Both board tests read back the flag of the first tool's introduction.
    void run(const std::function<void()>& prepare, const std::function<void()>& grant) {
        test::expectWholeOrAbsent(
            test::crashAtEveryStep(writableDir(), prepare, grant, [] { return test::readBack({"grade_tool_0"}); }));
    }
    // Set by the prepare step and used by the grant step, so the grant acts on the level that was
    // prepared last.
    GameKernel* kernel = nullptr;
};

TEST_F(BoardGrantCrashTest, TheOutOfMovesPurchaseIsWholeOrAbsent) {
    constexpr double kGrantSeconds = 2.5;  // the five-moves picture's flight and ticks
    run(
        [this] {
            // Reaches the out-of-moves offer by the normal route: the intro ends, the moves drop
            // to 0 with targets open, checkGame starts the loss, and 1.2 s lets the offer appear.
            // The coins are set beforehand so that the purchase can be paid.
            kernel = level("13:5", {}, 1);
            ASSERT_NE(kernel, nullptr);
            stepSeconds(leveltest::kIntroSeconds);
            PropSystem::getInstance()->coin = 1000;
            kernel->moves = 0;
            kernel->setMove(0);
            kernel->checkGame();
            stepSeconds(1.2);
        },
        [this] {
            tapNode(levelpopup::findButton(kernel->getChildByName("fuhuo_layer"), "Button_3"));
            stepSeconds(kGrantSeconds);
        });
}

TEST_F(BoardGrantCrashTest, TheInLevelToolUseIsWholeOrAbsent) {
    run(
        [this] {
            // Marks the tool as already presented, so no introduction holds up input once the
            // intro is over.
            settings::set(settings::kGradeTool[0], true);
            PropSystem::getInstance()->tool1 = 2;
            // One move, at the right edge, so the level start hands the board over as it is.
            kernel = loadText(leveltest::tokenLevel({"1 2 1", "2 3 1", "3 1 2"}, "13:30"), 30);
            ASSERT_NE(kernel, nullptr);
            stepSeconds(leveltest::kIntroSeconds);
        },
        [this] {
            // The first tap picks the tool and the second picks the cell. getPoint answers in
            // board coordinates, so the point is converted to world space before tapping.
            tapNode(kernel->toolButtons[0]);
            const eng::Vec2 at = kernel->boardNode->convertToWorldSpace(kernel->getPoint(1, 1));
            tap(at.x, at.y);
            stepSeconds(2.0);
        });
}

INSTANTIATE_TEST_SUITE_P(LevelPopups, LevelGrantCrashTest, ::testing::ValuesIn(kGrants),
                         [](const ::testing::TestParamInfo<Grant>& info) { return std::string(info.param.name); });

}  // namespace
