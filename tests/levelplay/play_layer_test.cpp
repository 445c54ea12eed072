/*
 * Opens the popup that precedes a level and checks it from outside, through its named widgets, the
 * child tags on the scene and the values it leaves in shared state. Most tests write settings,
 * wallet counts and level numbers first, open the popup from a fresh hub, then tap and step
 * simulated time until its animations have run. The mode, the chosen boosters and the tap guard
 * LevelScene::rewarding are static, and the wallet and player data are singletons, so table-driven
 * cases set what they depend on again in each round. Time steps matter: several taps are aimed at
 * the middle of an animation, others must wait until one has ended.
 */
#include "levelplay/PlayLayer.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "app/GameScene.h"
#include "app/SDKUtil.h"
#include "arena/Carnival.h"
#include "engine/clipping_node.h"
#include "jni/stand_ins.h"
#include "app/LifeSystem.h"
#include "app/SettingsKeys.h"
#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_text.h"
#include "hub/HubConstants.h"
#include "hub/RewardingGuard.h"
#include "hub/hub_test.h"
#include "app/PropSystem.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/LevelPopups.h"
#include "levelplay/PropLayer.h"
#include "levelplay/LifeLayer.h"

namespace {

// The smallest int is written as a subtraction because 2147483648 does not fit an int, so the
// minus sign would apply to a wider literal.
constexpr int kNoVideoAnswer = -2147483647 - 1;  // the stand-in's showVideo then answers nothing
constexpr double kVeilSeconds = 3.1;            // the video's loading veil keeps touches off this long

// The world box of `node`, which stands in `space` (its parent, or the clipping node of a stencil).
eng::Rect worldBox(const eng::Node* node, const eng::Node* space) {
    // getBoundingBox is expressed in the coordinates of the node's parent, which is why the
    // corners are converted through `space` and not through the node itself.
    const eng::Rect box = node->getBoundingBox();
    const eng::Vec2 a = space->convertToWorldSpace({box.minX(), box.minY()});
    const eng::Vec2 b = space->convertToWorldSpace({box.maxX(), box.maxY()});
    // Taking the minimum and the absolute difference keeps the size positive if `space` mirrors an
    // axis. With only two opposite corners converted, the result is exact for a space that is
    // moved, scaled or mirrored, but not for a rotated one.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Fixture that starts each test with all boosters unlocked and offers two ways in: openFromHub
// goes through the real button in whatever mode the hub settles, openInMode builds the popup
// directly after forcing a mode.
class PlayLayerTest : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // The medal is a skeleton looked up under this name, so its data has to be registered
        // before a popup with a winning streak opens.
        SpinAnimation::getInstance()->addSkeletonData("jiangpai", "ani/jiangpai/skeleton.atlas",
                                                      "ani/jiangpai/skeleton.json");
        savedPaths = eng::FileUtils::getSearchPaths();
        // With the unlock flags already on, opening the popup presents no new booster. Otherwise a
        // test at a high enough level would find the guard held and a tip covering the widgets.
        unlockAll(true);
    }
    // Changes only the saved flags and leaves the wallet alone. Tests that want a fresh unlock
    // therefore also set the matching outTool count to -1.
    static void unlockAll(bool on) {
        for (const auto& key : levelplay::kOutToolGrade) settings::set(key, on);
    }
    void TearDown() override {
        // The search paths are global to the process, so a level folder added by writeLevel would
        // otherwise be searched by later tests too.
        eng::FileUtils::setSearchPaths(savedPaths);
        GameScene::g_sceneType = 0;
        HubTest::TearDown();
    }
    // The hub's play button, the way a player opens the popup.
    PlayLayer* openFromHub() {
        home = openIdleHub();
        tapNode(mapButton("Button_play"));
        // One frame lets the tap take effect before the popup is looked up. The cast gives null if
        // no PlayLayer stands under the tag, so callers assert on the result before using it.
        stepFrames(1);
        return dynamic_cast<PlayLayer*>(home->getChildByTag(hub::kLevelStartTag));
    }
    // The hub settles the mode as it opens; an arena or champion opener sets it afterwards.
    PlayLayer* openInMode(int sceneType, bool champion, int firstStage = -1, int level = -1) {
        home = openIdleHub();
        GameScene::g_sceneType = sceneType;
        settings::set(settings::kIsRankModel, champion);
        // Progress is kept per mode: index 1 for the arena, 2 for champion, 0 for normal, with the
        // arena test coming first. For example sceneType 0 with champion and level 25 writes 25 to
        // index 2. A negative level leaves the stored progress as the caller set it.
        if (level >= 0) DataManager::getInstance()->setMaxLv(sceneType == 1 ? 1 : champion ? 2 : 0, level);
        // The unset mark is -1 and not 0 because a first stage of 0 is a case under test.
        if (firstStage >= 0) LevelScene::maxstage[0] = firstStage;
        // Created only after mode, level and stage are written, since the title, medal, targets
        // and unlocks checked by the tests are already settled when this returns.
        PlayLayer* popup = PlayLayer::create();
        if (popup) home->addChild(popup, 500, hub::kLevelStartTag);
        return popup;
    }
    // A level file `map/map<level>.tmx` found before the pack's, with the given targets.
    void writeLevel(int level, const std::string& condition) {
        const std::filesystem::path dir = writableDir() / "maps";
        std::filesystem::create_directories(dir / "map");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the new search path can lead anyone to it.
        std::ofstream(dir / "map" / ("map" + std::to_string(level) + ".tmx"))
            << R"(<?xml version="1.0" encoding="UTF-8"?>)"
            << R"(<map version="1.10" orientation="orthogonal" renderorder="right-down" width="9" height="9")"
            << R"( tilewidth="78" tileheight="78"><properties><property name="move" value="20"/>)"
            << R"(<property name="condition" value=")" << condition << R"("/></properties></map>)";
        // Starts from the saved list and not from the current one, so repeated calls in a loop do
        // not pile up copies of the folder. Inserting at the front lets this file win over one of
        // the same name in the pack.
        std::vector<std::string> paths = savedPaths;
        paths.insert(paths.begin(), dir.string() + "/");
        eng::FileUtils::setSearchPaths(paths);
    }
    // Icons are numbered from 0, and a missing one comes back as null, which the tests use to
    // prove that no further target was drawn.
    static eng::Node* target(PlayLayer* popup, int i) {
        return popup->getPanel()->getChildByName("target_" + std::to_string(i));
    }

    // Set by both openers and not owned. The tests follow it only while the hub is still on
    // screen, because a started level replaces that scene.
    LevelScene* home = nullptr;
    std::vector<std::string> savedPaths;
};

TEST_F(PlayLayerTest, TheTitleAndTheMedalFollowTheModeAndTheStreak) {
    // The medal number runs against the streak: 1 gives animation3, 2 gives animation2, and 3 or
    // more stays at animation1. The arena shows no medal even with a streak of 3.
    struct Case {
        const char* name;
        int sceneType;
        bool champion;
        int streak;
        const char* title;
        const char* medal;  // "" for none
    } cases[] = {
        {"normal, no streak", 0, false, 0, "Level 7", ""},
        {"normal, streak 1", 0, false, 1, "Level 7", "animation3"},
        {"normal, streak 2", 0, false, 2, "Level 7", "animation2"},
        {"normal, streak 3", 0, false, 3, "Level 7", "animation1"},
        {"normal, streak 5", 0, false, 5, "Level 7", "animation1"},
        {"champion, streak 2", 0, true, 2, "Rank 4", "animation2"},
        {"arena, streak 3", 1, false, 3, "Level 9", ""},
        {"arena, every level won", 1, false, 0, "Level 50", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataManager::getInstance()->setMaxLv(0, 7);
        // The arena title stops at 50: a stored level of 51, reached once every level is won, must
        // still read "Level 50". The three modes get different numbers here, so a title taken from
        // the wrong index would show.
        DataManager::getInstance()->setMaxLv(1, std::string(c.title) == "Level 50" ? 51 : 9);
        DataManager::getInstance()->setMaxLv(2, 4);
        settings::set(settings::kLianshengLevel, c.streak);
        PlayLayer* popup = openInMode(c.sceneType, c.champion);
        ASSERT_NE(popup, nullptr);
        auto* title = levelpopup::find<eng::ui::Text>(popup, "Text_2_0");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), c.title);
        auto* medal = levelpopup::find<eng::SkeletonAnimation>(popup, "jiangpai");
        // Tests the first character, so the empty string means that no medal node may exist at
        // all, not merely that it is hidden.
        if (*c.medal) {
            ASSERT_NE(medal, nullptr);
            EXPECT_EQ(medal->getCurrentAnimation(0), c.medal);
        } else {
            EXPECT_EQ(medal, nullptr);
        }
    }
}

TEST_F(PlayLayerTest, UpToFourTargetsStand120PointsApartAroundTheCentre) {
    // Each condition is a comma-separated list of pairs, one pair for each target. The last case
    // lists eight to show that the row stops at four.
    struct Case {
        const char* condition;
        int shown;
    } cases[] = {
        {"11:30", 1},
        {"11:30,31:12", 2},
        {"11:30,31:12,12:5", 3},
        {"11:30,31:12,12:5,13:8", 4},
        {"11:1,12:2,13:3,14:4,15:5,16:6,17:7,18:8", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        // The progress must name the level whose file is written next, because the popup opened
        // from the hub reads the targets of the current level.
        DataManager::getInstance()->setMaxLv(0, 901);
        writeLevel(901, c.condition);
        PlayLayer* popup = openFromHub();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getTargetCount(), c.shown);
        const float centre = popup->getPanel()->getContentSize().width / 2;
        for (int i = 0; i < c.shown; ++i) {
            eng::Node* icon = target(popup, i);
            ASSERT_NE(icon, nullptr) << i;
            // The row is centred whatever its length. Four icons stand at -180, -60, +60 and +180
            // from the centre, two at -60 and +60, and a single one exactly on it.
            EXPECT_FLOAT_EQ(icon->getPositionX(), centre - 60.0f * (c.shown - 1) + 120.0f * i) << i;
            EXPECT_FLOAT_EQ(icon->getPositionY(), 545.0f) << i;
        }
        EXPECT_EQ(target(popup, c.shown), nullptr);
        stepSeconds(1.0);
        // The scale is read after a second because the icons pop in. The resting value is 1.2 * 78
        // / 72 = 1.3, compared with a small tolerance since the animation works in floating point.
        EXPECT_NEAR(target(popup, 0)->getScale(), 1.2f * 78.0f / 72.0f, 1e-3) << "popped and settled";
    }
}

TEST_F(PlayLayerTest, ALevelFileThatCannotBeReadShowsNoTargets) {
    struct Case {
        const char* name;
        int sceneType;
        bool champion;
        int stage;  // the champion stage list's first entry
    } cases[] = {
        {"a champion stage entry of 0 names no level file", 0, true, 0},
        {"arena above 50", 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataManager::getInstance()->setMaxLv(1, 51);
        DataManager::getInstance()->setMaxLv(2, 21);
        // The level argument is left out, so the values 51 and 21 written above stay in force. The
        // popup must still be created when its level file is missing, just with an empty target
        // row.
        PlayLayer* popup = openInMode(c.sceneType, c.champion, c.stage);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getTargetCount(), 0);
        EXPECT_EQ(target(popup, 0), nullptr);
    }
}

TEST_F(PlayLayerTest, PlayStartsTheLevelOrOpensTheLivesPopupWhenNoLifeIsLeft) {
    struct Case {
        const char* name;
        bool counted;
        int lives;
        bool starts;
    } cases[] = {
        {"a life left", true, 2, true},
        {"no life, lives counted", true, 0, false},
        {"no life, unlimited period", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings::set(settings::kLife, c.lives);
        PlayLayer* popup = openFromHub();
        ASSERT_NE(popup, nullptr);
        // Both cases without a life are identical up to this point and differ only in this flag,
        // set once the popup is open. Play must therefore decide when it is tapped and not from
        // what it saw on opening.
        LifeSystem::getInstance()->isTimeOne = c.counted;
        LevelScene::g_bringBoots[0] = true;
        tapNode(levelpopup::findButton(popup, "Button_1"));
        stepSeconds(2.0);
        if (c.starts) {
            EXPECT_NE(screen<GameScene>(), nullptr);
        } else {
            // Has to be an assert: if a level had started, the hub behind `home` would be gone and
            // the lookups below would follow a dead pointer.
            ASSERT_EQ(screen<GameScene>(), nullptr);
            EXPECT_EQ(home->getChildByTag(hub::kLevelStartTag), nullptr);
            // The lives popup takes the place of this one on the same hub layer, under its own
            // tag, so the player is not left with both.
            EXPECT_NE(dynamic_cast<LifeLayer*>(home->getChildByTag(hub::kLivesTag)), nullptr);
            EXPECT_TRUE(LevelScene::propshow);
            EXPECT_FALSE(LevelScene::rewarding);
        }
        // LifeSystem is a singleton, so the unlimited period of the last case would carry over
        // into whatever runs next.
        LifeSystem::getInstance()->isTimeOne = true;
    }
}

TEST_F(PlayLayerTest, CloseRemovesThePopupAndClearsRewarding) {
    struct Case {
        int lives;
        bool livesPopup;
    } cases[] = {{3, false}, {0, true}};
    // Closing with no life left leads to the lives popup as well, just as Play does; with three
    // lives the hub is simply bare again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        settings::set(settings::kLife, c.lives);
        PlayLayer* popup = openFromHub();
        ASSERT_NE(popup, nullptr);
        tapNode(levelpopup::findButton(popup, "Button_2"));
        // Read straight after the tap, before time is stepped. The guard keeps the hub from
        // reacting while the popup is still animating away, and it has to be released by the end.
        EXPECT_TRUE(LevelScene::rewarding) << "during the closing frames";
        stepSeconds(2.0);
        EXPECT_EQ(home->getChildByTag(hub::kLevelStartTag), nullptr);
        EXPECT_FALSE(LevelScene::rewarding);
        EXPECT_EQ(home->getChildByTag(hub::kLivesTag) != nullptr, c.livesPopup);
    }
}

TEST_F(PlayLayerTest, OpeningClearsTheChosenBoostersAndReports) {
    // Set before opening, so the false seen afterwards can only come from the opening itself. A
    // choice left from an earlier level must not be carried into the next.
    LevelScene::g_bringBoots[2] = true;
    PlayLayer* popup = openFromHub();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(LevelScene::g_bringBoots[2]);
    EXPECT_THAT(test::drainHostCalls(), testing::Contains("UMUserAgent(bonus,play_show)"));
}

TEST_F(PlayLayerTest, OneBoosterUnlocksPerOpeningAtItsLevelInEveryMode) {
    // The cases pin the limits from both sides: level 10 unlocks nothing and 11 the first slot, 17
    // still only the first and 18 the second as well. Level 25 needs three openings to hand out
    // all three boosters, and a fourth adds nothing.
    struct Case {
        const char* name;
        int sceneType;
        bool champion;
        int level;
        std::vector<int> unlocked;  // the slot each further opening unlocks, -1 for none
    } cases[] = {
        {"level 10", 0, false, 10, {-1}},
        {"level 11", 0, false, 11, {0, -1}},
        {"level 17", 0, false, 17, {0, -1}},
        {"level 18", 0, false, 18, {0, 1, -1}},
        {"level 25", 0, false, 25, {0, 1, 2, -1}},
        {"champion 25", 0, true, 25, {0, 1, 2, -1}},
        {"arena 23", 1, false, 23, {0, 1, 2, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unlockAll(false);
        PropSystem* wallet = PropSystem::getInstance();
        // Starting from -1 makes the 3 checked later a clear sign that the unlock itself filled
        // the wallet.
        wallet->outTool1 = wallet->outTool2 = wallet->outTool3 = -1;
        for (int slot : c.unlocked) {
            SCOPED_TRACE(slot);
            // Cleared before each opening so that the value checked below tells about this opening
            // and not about the one before.
            LevelScene::rewarding = false;
            PlayLayer* popup = openInMode(c.sceneType, c.champion, -1, c.level);
            ASSERT_NE(popup, nullptr);
            // Slots unlock in order, so after slot n there are n + 1 open. For the closing -1
            // entry the count is the list length without that entry: {0, 1, -1} gives 1, then 2,
            // then 3 - 1 = 2, and {-1} alone gives 0.
            const int unlockedNow = slot >= 0 ? slot + 1 : static_cast<int>(c.unlocked.size()) - 1;
            for (int i = 0; i < PlayLayer::kSlots; ++i)
                EXPECT_EQ(settings::get(levelplay::kOutToolGrade[i]), i < unlockedNow) << i;
            const int counts[] = {wallet->outTool1, wallet->outTool2, wallet->outTool3};
            if (slot >= 0) {
                EXPECT_EQ(counts[slot], 3);
                EXPECT_TRUE(LevelScene::rewarding);
                // The unlock is presented first and the tip appears only after it, so the lookup
                // has to wait for the presentation to finish.
                stepSeconds(2.5);
                ASSERT_NE(popup->getChildByName("grade_node"), nullptr) << "the booster tip";
                // Button names count from 1 while slots count from 0.
                tapNode(levelpopup::findButton(popup, std::string("Button_tool") + std::to_string(slot + 1)));
                EXPECT_EQ(popup->getChildByName("grade_node"), nullptr);
                EXPECT_TRUE(popup->isChosen(slot));
                EXPECT_TRUE(LevelScene::g_bringBoots[slot]);
                // Tapping the booster ends the guided part: the guard is dropped although a second
                // tip, for the Play button, is now up.
                EXPECT_FALSE(LevelScene::rewarding) << "the Play tip";
            } else {
                EXPECT_FALSE(LevelScene::rewarding);
            }
        }
    }
    // The last case runs in arena mode, so both mode values are put back to normal.
    GameScene::g_sceneType = 0;
    settings::set(settings::kIsRankModel, false);
}

TEST_F(PlayLayerTest, SlotsShowLockedZeroAndLargeCounts) {
    // All widgets checked belong to the second slot. The locked case has a count of 5 on purpose:
    // being locked must hide the button and the number whatever the wallet holds.
    struct Case {
        const char* name;
        bool unlocked;
        int count;
        bool button, plus, number;
        float numberScale;
    } cases[] = {
        {"locked", false, 5, false, false, false, 1.0f},
        {"none left", true, 0, true, true, false, 1.0f},
        {"a few", true, 7, true, false, true, 1.0f},
        {"tens", true, 42, true, false, true, 0.94f},
        {"hundreds", true, 150, true, false, true, 0.83f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings::set(levelplay::kOutToolGrade[1], c.unlocked);
        PropSystem::getInstance()->outTool2 = c.count;
        // Level 5 lies below the first unlock level, so opening the popup cannot unlock the slot
        // and spoil the locked case.
        DataManager::getInstance()->setMaxLv(0, 5);
        PlayLayer* popup = openFromHub();
        ASSERT_NE(popup, nullptr);
        eng::Node* panel = popup->getPanel();
        EXPECT_EQ(panel->getChildByName("Button_tool2")->isVisible(), c.button);
        // The same node marks an empty slot here and a ticked one in the tapping test, so its
        // visibility has to be read together with the count.
        EXPECT_EQ(panel->getChildByName("lan_2")->isVisible(), c.plus);
        // The number labels do not follow the slot order: this one belongs to the second slot,
        // while the first slot uses Text_1_1.
        auto* number = panel->getChildByName<eng::ui::Text>("Text_1_0");
        EXPECT_EQ(number->isVisible(), c.number);
        // The label shrinks as digits are added, 1.0 for one, 0.94 for two and 0.83 for three,
        // while the slot keeps its size.
        EXPECT_FLOAT_EQ(number->getScaleX(), c.numberScale);
        EXPECT_EQ(panel->getChildByName("diban_2")->getChildByName("label_level") != nullptr, !c.unlocked);
    }
}

TEST_F(PlayLayerTest, TappingABoosterTicksAndUnticksIt) {
    PropSystem::getInstance()->outTool3 = 4;
    PlayLayer* popup = openFromHub();
    ASSERT_NE(popup, nullptr);
    // Three taps in a row, so that ticking again after an untick is covered too. The popup's own
    // state, the static flag the level reads and the visible mark must agree after each tap.
    for (bool chosen : {true, false, true}) {
        tapNode(levelpopup::findButton(popup, "Button_tool3"));
        EXPECT_EQ(popup->isChosen(2), chosen);
        EXPECT_EQ(LevelScene::g_bringBoots[2], chosen);
        EXPECT_EQ(popup->getPanel()->getChildByName("lan_3")->isVisible(), chosen);
    }
    EXPECT_EQ(PropSystem::getInstance()->outTool3, 4) << "nothing is spent while choosing";
}

TEST_F(PlayLayerTest, AReleaseActsOnlyOnTheSlotThatClaimedTheTouch) {
    // Makes the first slot locked and the second unlocked but empty, two neighbours that answer a
    // tap differently. The low level set below keeps the first one locked on opening.
    settings::set(levelplay::kOutToolGrade[0], false);
    PropSystem::getInstance()->outTool1 = -1;
    PropSystem::getInstance()->outTool2 = 0;
    DataManager::getInstance()->setMaxLv(0, 5);
    PlayLayer* popup = openFromHub();
    ASSERT_NE(popup, nullptr);
    eng::Node* panel = popup->getPanel();
    // Child positions are in panel coordinates, but touches are given in world coordinates.
    const eng::Vec2 locked = panel->convertToWorldSpace(panel->getChildByName("diban_1")->getPosition());
    const eng::Vec2 empty = panel->convertToWorldSpace(panel->getChildByName("diban_2")->getPosition());
    // A press on the empty slot released over the locked one must open nothing, neither the shop
    // of the slot that was pressed nor that of the slot under the finger.
    touchBegin(empty.x, empty.y);
    touchEnd(locked.x, locked.y);
    stepFrames(1);
    touchBegin(locked.x, locked.y);
    touchEnd(locked.x, locked.y);
    stepFrames(1);
    EXPECT_EQ(home->getChildByTag(levelplay::kShopTag), nullptr) << "no shop for a locked booster";
    EXPECT_EQ(PropSystem::getInstance()->outTool1, -1);
    // The counterpart: press and release on the same empty slot do open the shop, which shows that
    // the earlier silence came from the claim rule and not from dead touches.
    touchBegin(empty.x, empty.y);
    touchEnd(empty.x, empty.y);
    stepFrames(1);
    EXPECT_NE(dynamic_cast<PropLayer*>(home->getChildByTag(levelplay::kShopTag)), nullptr) << "an empty slot's shop";
}

TEST_F(PlayLayerTest, TheFreeBoostersVideoStartsTheLevelKeepingTheChoice) {
    test::setHostAnswer("hasVideo", true);
    settings::set(settings::kLife, 2);
    LevelScene::freeBoots = 0;
    PropSystem::getInstance()->outTool2 = 3;
    PlayLayer* popup = openFromHub();
    ASSERT_NE(popup, nullptr);
    tapNode(levelpopup::findButton(popup, "Button_tool2"));
    tapNode(levelpopup::findButton(popup, "Button_3"));
    // Expected right after the tap, before time is stepped: the grant comes with the video's
    // answer, while the level scene follows only after the leaving animation.
    EXPECT_EQ(LevelScene::freeBoots, 1);
    EXPECT_TRUE(LevelScene::g_bringBoots[1]);
    stepSeconds(2.0);
    EXPECT_NE(screen<GameScene>(), nullptr);
}

TEST_F(PlayLayerTest, NoVideoReadyShowsOneLoadingMessage) {
    PlayLayer* popup = openFromHub();
    ASSERT_NE(popup, nullptr);
    tapNode(levelpopup::findButton(popup, "Button_3"));
    // The second tap comes while the first message is still up and must not stack another on top
    // of it.
    tapNode(levelpopup::findButton(popup, "Button_3"));
    int messages = 0;
    // Walks the whole popup and counts labels by their text, since the message is not looked up by
    // a name here.
    popup->visitInDrawOrder([&](eng::Node* n) {
        if (auto* label = dynamic_cast<eng::Label*>(n); label && label->getString() == "ADs is loading......") ++messages;
    });
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(home->getChildByTag(hub::kLevelStartTag), popup);
}

TEST_F(PlayLayerTest, ABoughtBoosterArrivesChosen) {
    PropSystem::getInstance()->outTool1 = 0;
    PlayLayer* popup = openFromHub();
    ASSERT_NE(popup, nullptr);
    // Plays the shop's part by hand: the wallet is raised first and the callback comes second, so
    // the callback has a count to show and a booster to choose.
    PropSystem::getInstance()->outTool1 = 1;
    popup->buyToolCallback(0);
    EXPECT_TRUE(popup->isChosen(0));
    EXPECT_TRUE(LevelScene::g_bringBoots[0]);
    // The label turns to the new count, so the callback also redraws the slot and does not merely
    // set the tick.
    EXPECT_EQ(popup->getPanel()->getChildByName<eng::ui::Text>("Text_1_1")->getString(), "1");
}

TEST_F(PlayLayerTest, AFreeBoostersVideoThatFailsOrAnswersLateStartsNothing) {
    // In the first case the host reports failure and the popup stays open, so its wait is unused.
    // The other two close the popup first and let the answer arrive 0.1 s into the closing frames
    // or well after them.
    struct Case {
        const char* name;
        int result;    // the host's answer to showVideo
        bool closeFirst;
        double wait;   // seconds between the close and a late answer
    } cases[] = {
        {"failed", 0, false, 0},
        {"answered while the popup closes", kNoVideoAnswer, true, 0.1},
        {"answered after the popup closed", kNoVideoAnswer, true, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::setHostAnswer("hasVideo", true);
        // Must be set before the button is tapped, because the answer is given as part of the
        // video request.
        test::setHostVideoResult(c.result);
        settings::set(settings::kLife, 2);
        LevelScene::freeBoots = 0;
        PlayLayer* popup = openFromHub();
        ASSERT_NE(popup, nullptr);
        tapNode(levelpopup::findButton(popup, "Button_3"));
        EXPECT_THAT(test::drainHostCalls(), testing::Contains("showVideo(18)"));
        // Without this wait the tap on the close button below would be swallowed by the veil and
        // the popup would still be open when the late answer comes.
        stepSeconds(kVeilSeconds);
        if (c.closeFirst) {
            tapNode(levelpopup::findButton(popup, "Button_2"));
            stepSeconds(c.wait);
            test::fireSdkCallback("video", 1, kFreeBoostersVideo, false);
        }
        stepSeconds(2.0);
        EXPECT_EQ(LevelScene::freeBoots, 0);
        EXPECT_EQ(screen<GameScene>(), nullptr) << "no level starts";
        EXPECT_FALSE(LevelScene::rewarding);
        EXPECT_EQ(home->getChildByTag(hub::kLevelStartTag) != nullptr, !c.closeFirst);
        if (!c.closeFirst) {
            // After a failed video the popup must not be left in a leaving or locked state, so
            // Play is tried to prove that it still works.
            tapNode(levelpopup::findButton(popup, "Button_1"));
            stepSeconds(2.0);
            EXPECT_NE(screen<GameScene>(), nullptr) << "Play still answers";
        }
    }
}

TEST_F(PlayLayerTest, TheBackKeyRemovesTheShopThenThePopupAtOnce) {
    PropSystem::getInstance()->outTool2 = 0;
    PlayLayer* popup = openFromHub();
    ASSERT_NE(popup, nullptr);
    // The shop opens above the popup on the hub, and one press of the back key may remove only the
    // topmost of the two.
    tapNode(levelpopup::findButton(popup, "Button_tool2"));
    ASSERT_NE(home->getChildByTag(levelplay::kShopTag), nullptr);
    pressBack();
    stepFrames(1);
    EXPECT_EQ(home->getChildByTag(levelplay::kShopTag), nullptr);
    EXPECT_EQ(home->getChildByTag(hub::kLevelStartTag), popup);
    pressBack();
    stepFrames(1);
    EXPECT_EQ(home->getChildByTag(hub::kLevelStartTag), nullptr) << "without its closing frames";
    EXPECT_FALSE(LevelScene::rewarding);
    // The popup that would have asked for this video is already gone, so the answer has no
    // receiver left and must change nothing.
    test::fireSdkCallback("video", 1, kFreeBoostersVideo, false);
    stepSeconds(2.0);
    EXPECT_EQ(LevelScene::freeBoots, 0) << "a late answer after the back key grants nothing";
    EXPECT_EQ(screen<GameScene>(), nullptr);
}

TEST_F(PlayLayerTest, TheBackKeyWaitsOutTheUnlockPresentation) {
    unlockAll(false);
    PropSystem::getInstance()->outTool1 = -1;
    DataManager::getInstance()->setMaxLv(0, 11);
    PlayLayer* popup = openFromHub();
    ASSERT_NE(popup, nullptr);
    // Pressed right after opening, while the unlock is being presented. The key press is dropped
    // and not kept for later: the popup is still there 2.5 s on.
    pressBack();
    stepSeconds(2.5);
    EXPECT_EQ(home->getChildByTag(hub::kLevelStartTag), popup) << "ignored while the presentation holds the guard";
    // Following the tip releases the guard, and from then on the back key removes the popup as
    // usual.
    tapNode(levelpopup::findButton(popup, "Button_tool1"));
    EXPECT_FALSE(LevelScene::rewarding);
    pressBack();
    stepFrames(1);
    EXPECT_EQ(home->getChildByTag(hub::kLevelStartTag), nullptr);
    EXPECT_FALSE(LevelScene::rewarding);
}

// Taps that come once Play has begun to leave (the cover is still up for 0.7 s) or once the
// popup has begun closing act on nothing, and the level starts with no guard held.
TEST_F(PlayLayerTest, NoTapActsOnceThePopupHasBegunToLeave) {
    // An empty slot is chosen because its tap would normally open the shop, which makes a tap that
    // slips through easy to see.
    PropSystem::getInstance()->outTool1 = 0;
    settings::set(settings::kLife, 3);
    PlayLayer* popup = openFromHub();
    ASSERT_NE(popup, nullptr);
    tapNode(levelpopup::findButton(popup, "Button_1"));
    // 0.45 s falls inside the 0.7 s in which the popup is still visible after Play, so the taps
    // below do reach its buttons.
    stepSeconds(0.45);
    tapNode(levelpopup::findButton(popup, "Button_2"));
    // Closing takes the guard for its animation, so a popup that does not hold it has not begun to
    // close.
    EXPECT_FALSE(guard::holds(popup)) << "the close is ignored";
    tapNode(levelpopup::findButton(popup, "Button_tool1"));
    EXPECT_EQ(home->getChildByTag(levelplay::kShopTag), nullptr) << "an empty slot opens no shop";
    stepSeconds(1.0);
    EXPECT_NE(screen<GameScene>(), nullptr);
    EXPECT_FALSE(LevelScene::rewarding);

    // A level scene is running by now, so the hub is built anew for the second half, which covers
    // the closing animation in place of the leaving one.
    PlayLayer* closing = openFromHub();
    ASSERT_NE(closing, nullptr);
    tapNode(levelpopup::findButton(closing, "Button_2"));
    tapNode(levelpopup::findButton(closing, "Button_tool1"));
    EXPECT_EQ(home->getChildByTag(levelplay::kShopTag), nullptr) << "nor while the popup closes";
}

// A shop opened from a slot can outlive the popup (a scene change, the back key): its purchase
// must not call back into the freed popup.
TEST_F(PlayLayerTest, AShopOutlivingThePopupBuysWithoutCallingIt) {
    PropSystem* wallet = PropSystem::getInstance();
    wallet->outTool1 = 0;
    wallet->coin = 1000;
    PlayLayer* popup = openFromHub();
    ASSERT_NE(popup, nullptr);
    tapNode(levelpopup::findButton(popup, "Button_tool1"));
    auto* shop = dynamic_cast<PropLayer*>(home->getChildByTag(levelplay::kShopTag));
    ASSERT_NE(shop, nullptr);
    // Removes the popup directly, without its own closing steps, so the shop gets no orderly
    // goodbye. `popup` must not be used after the frames below.
    popup->removeFromParent();
    stepFrames(2);  // the popup is freed
    tapNode(levelpopup::findButton(shop, "Button_1"));
    // Both halves of the purchase must go through without the popup: one booster added and exactly
    // its price taken from the 1000 coins.
    EXPECT_EQ(wallet->outTool1, 1);
    EXPECT_EQ(wallet->coin, 1000 - PropLayer::kOutPrices[0]);
}

// Every way the popup goes ends with it gone and the hub's tap guard clear.
TEST_F(PlayLayerTest, EveryWayOutRemovesThePopupAndClearsTheGuard) {
    enum class Way { Close, CloseWithoutLives, PlayWithoutLives, Play, Video, AfterUnlock };
    struct Case {
        const char* name;
        Way way;
        bool starts;  // a level scene replaces the hub
    } cases[] = {
        {"close", Way::Close, false},
        {"close without a life", Way::CloseWithoutLives, false},
        {"Play without a life", Way::PlayWithoutLives, false},
        {"Play", Way::Play, true},
        {"the free-boosters video", Way::Video, true},
        {"Play after an unlock", Way::AfterUnlock, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool noLife = c.way == Way::CloseWithoutLives || c.way == Way::PlayWithoutLives;
        settings::set(settings::kLife, noLife ? 0 : 3);
        test::setHostAnswer("hasVideo", true);
        // Prepares a first unlock: at level 11 with the flags off, opening presents the first
        // booster, which must be tapped before Play can be reached.
        if (c.way == Way::AfterUnlock) {
            unlockAll(false);
            PropSystem::getInstance()->outTool1 = -1;
            DataManager::getInstance()->setMaxLv(0, 11);
        }
        PlayLayer* popup = openFromHub();
        ASSERT_NE(popup, nullptr);
        // Remembers which hub was running, so the check below can tell the same hub from a newly
        // built one.
        LevelScene* hubLayer = home;
        if (c.way == Way::AfterUnlock) {
            stepSeconds(2.5);
            tapNode(levelpopup::findButton(popup, "Button_tool1"));
        }
        // Both closing ways use Button_2 and the video Button_3; the three ways through Play, with
        // or without a life or after an unlock, share Button_1.
        const char* button = c.way == Way::Close || c.way == Way::CloseWithoutLives ? "Button_2"
                             : c.way == Way::Video                                   ? "Button_3"
                                                                                     : "Button_1";
        tapNode(levelpopup::findButton(popup, button));
        stepSeconds(2.0);
        // Checked before the branch, since the guard must be free whether the hub stays or a level
        // takes over.
        EXPECT_FALSE(LevelScene::rewarding);
        if (c.starts) {
            EXPECT_NE(screen<GameScene>(), nullptr);
        } else {
            ASSERT_EQ(screen<LevelScene>(), hubLayer);
            EXPECT_EQ(hubLayer->getChildByTag(hub::kLevelStartTag), nullptr);
            EXPECT_EQ(hubLayer->getChildByTag(hub::kLivesTag) != nullptr, noLife);
        }
        // The unlock case switches the flags off, so they are put back at the end of the round.
        unlockAll(true);
    }
}

// The booster tip cuts its hole over the new booster's slot, and only a tap there passes, on the
// design width and on a narrower screen.
TEST_F(PlayLayerTest, TheBoosterTipsHoleStandsOverItsSlotOnEveryWidth) {
    for (float width : {720.0f, 600.0f}) {
        SCOPED_TRACE(width);
        // With the height fixed at 1280 the visible width follows the frame, so a 600 by 1280
        // frame shows only 600 of the 720 design points. Both values must be set before the hub is
        // built, because the layout depends on them.
        director().setDesignResolutionFixedHeight({720, 1280});
        director().setFrameSize({width, 1280});
        unlockAll(false);
        PropSystem::getInstance()->outTool1 = -1;
        DataManager::getInstance()->setMaxLv(0, 11);
        PlayLayer* popup = openFromHub();
        ASSERT_NE(popup, nullptr);
        stepSeconds(2.5);
        eng::Node* tip = popup->getChildByName("grade_node");
        ASSERT_NE(tip, nullptr);
        // The tip shrinks with the screen but does not grow: 600 / 720 is about 0.833, and the
        // design width gives 1.
        EXPECT_FLOAT_EQ(tip->getScale(), width < 720 ? width / 720 : 1.0f);
        auto* clip = dynamic_cast<eng::ClippingNode*>(tip->getChildByName("grade_clip"));
        ASSERT_NE(clip, nullptr);
        eng::Node* panel = popup->getPanel();
        const eng::Vec2 slot = panel->convertToWorldSpace(panel->getChildByName("diban_1")->getPosition());
        const eng::Rect hole = clip->getStencilWorldBoundingBox();
        EXPECT_TRUE(hole.containsPoint(slot)) << "the hole is over the slot";
        // The stencil follows the same ratio from a base of 2, so on the narrow screen it is 2 *
        // 600 / 720, about 1.667.
        const float v = width < 720 ? 2 * width / 720 : 2.0f;
        EXPECT_FLOAT_EQ(clip->getStencil()->getScale(), v);
        eng::Node* dim = clip->getChildren().front();
        // The dim is a child of the clipping node, so its box is converted through that node.
        // Checking two opposite screen corners is enough for an upright rectangle.
        const eng::Rect dark = worldBox(dim, clip);
        EXPECT_TRUE(dark.containsPoint({0, 0}) && dark.containsPoint({width, 1280})) << "the dim covers the screen";

        const eng::Vec2 other = panel->convertToWorldSpace(panel->getChildByName("diban_2")->getPosition());
        tap(other.x, other.y);
        EXPECT_NE(popup->getChildByName("grade_node"), nullptr) << "a tap beside the hole is swallowed";
        tap(slot.x, slot.y);
        EXPECT_EQ(popup->getChildByName("grade_node"), nullptr);
        EXPECT_TRUE(popup->isChosen(0)) << "the tap through the hole chose the booster";
        // The Play tip sits directly on the panel, whereas the booster tip's clip of the same name
        // sat inside grade_node on the popup. The two lookups therefore do not find each other's
        // node.
        EXPECT_NE(panel->getChildByName("grade_clip"), nullptr) << "the Play tip";
        // The popup goes before the frame returns to the design width, so it does not live on
        // under a size it was not laid out for.
        popup->removeFromParent();
        director().setFrameSize({720, 1280});
    }
}

TEST_F(PlayLayerTest, OnTheArenaScreenAnEmptySlotsShopGoesToTheArenaOrThePopup) {
    struct Case {
        const char* name;
        bool throughButton;
        bool onArena;  // else on the popup, without a tag
    } cases[] = {{"the booster's button", true, true}, {"the slot's own area", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runScene(Carnival::createScene());
        Carnival* arena = Carnival::myCarnival;
        ASSERT_NE(arena, nullptr);
        // With no hub layer running, the shop cannot go where the other tests find it. This is the
        // condition that makes the two hosts below matter.
        ASSERT_EQ(LevelScene::myLevelScene, nullptr);
        GameScene::g_sceneType = 1;
        PropSystem::getInstance()->outTool1 = 0;
        PlayLayer* popup = PlayLayer::create();
        ASSERT_NE(popup, nullptr);
        arena->addChild(popup, 500, hub::kLevelStartTag);
        eng::Node* panel = popup->getPanel();
        eng::Node* base = panel->getChildByName("diban_1");
        // The slot's lower-left corner lies outside its booster's button.
        const eng::Vec2 at = panel->convertToWorldSpace(
            c.throughButton ? panel->getChildByName("Button_tool1")->getPosition()
                            : base->getPosition() - eng::Vec2(base->getContentSize().width / 2 - 10,
                                                              base->getContentSize().height / 2 - 10));
        // The second point lies 10 points inside the corner of the slot's base. For a base 140
        // wide that is 60 left of its centre, so the touch misses the button and is handled by the
        // slot itself.
        tap(at.x, at.y);
        PropLayer* onArena = dynamic_cast<PropLayer*>(arena->getChildByTag(levelplay::kShopTag));
        PropLayer* onPopup = nullptr;
        // A shop on the popup carries no tag, so it can only be found by going through the
        // children and testing their type.
        for (eng::Node* child : popup->getChildren())
            if (auto* shop = dynamic_cast<PropLayer*>(child)) onPopup = shop;
        EXPECT_EQ(onArena != nullptr, c.onArena);
        ASSERT_EQ(onPopup != nullptr, !c.onArena);
        if (onPopup) {
            EXPECT_EQ(onPopup->getTag(), eng::kInvalidTag);
        }
        // The coins are given after the shop has opened, so the purchase has to read the balance
        // when the button is tapped.
        PropSystem::getInstance()->coin = 150;
        tapNode(levelpopup::findButton(c.onArena ? static_cast<eng::Node*>(onArena) : onPopup, "Button_1"));
        // Wherever the shop hangs, its purchase must report back to the popup that opened it.
        EXPECT_TRUE(popup->isChosen(0)) << "the bought booster arrives chosen";
        GameScene::g_sceneType = 0;
    }
}

}  // namespace
