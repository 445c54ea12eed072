// The map page's side buttons: which show and where, the chests' readiness and looks, the quest
// red dot, the star fly-in, cleanBtn and the champion and arena intros.
#include <cstdio>

#include "app/DataManager.h"
#include "app/AudioUtils.h"
#include "app/GlobalSchedule.h"
#include "app/MyUtils.h"
#include "app/SDKUtil.h"
#include "app/SpinAnimation.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_layout_panel.h"
#include "engine/ui_loading_bar.h"
#include "engine/ui_text.h"
#include "hub/HubConstants.h"
#include "hub/HubEffects.h"
#include "hub/HubKeys.h"
#include "hub/HubPopups.h"
#include "hub/LevelScene.h"
#include "hub/MainLayer.h"
#include "hub/RewardingGuard.h"
#include "levelplay/LevelPopups.h"
#include "rewards/RewardConstants.h"

using namespace hub;

namespace {

constexpr const char* kBadgePicture = "level/tishi.png";
constexpr const char* kVideoSkeleton = "mainbtn";
constexpr const char* kRedDotSkeleton = "red_point";
constexpr const char* kNotReadyPicture = "level/anniu.png";
constexpr const char* kReadyPicture = "level/levelok.png";
constexpr const char* kGlowPicture = "level/faguang.png";
constexpr const char* kStarPicture = "level/xingxing.png";
constexpr const char* kStarBurst = "xiao_level";
constexpr const char* kStageBoard = "champion/bg33.png";
constexpr const char* kArenaBoard = "main/kuang/bg7.png";
constexpr const char* kBigSign = "main/btn/dachao.png";
constexpr const char* kContinuePicture = "main/btn/biglv.png";
constexpr const char* kContinueText = "main/btntext/Continue.png";
constexpr const char* kClosePicture = "main/btn/guanbi.png";
constexpr const char* kArenaTitle = "main/titel/Arena.png";
constexpr const char* kArenaUnlockedTitle = "main/titel/ArenaUnlocked.png";

// The look of each chest: its progress group, its picture and skeleton, its pulse.
struct ChestLook {
    // Name of the button's child group that shows the progress; it is hidden once the chest is
    // ready.
    const char* progress;
    // Name of the still picture that the skeleton replaces.
    const char* picture;
    const char* skeleton;
    // Added to the still picture's position to place the skeleton.
    eng::Vec2 skeletonShift;
    bool mirrored;
    // Seconds before the skeleton starts to move; 0 starts it at once.
    float skeletonDelay;
    // The button's scale at the two ends of the pulse; the opacities below belong to the glow at
    // the same ends.
    float scale1, scale2;
    uint8_t opacity1, opacity2;
};
constexpr ChestLook kLevelChestLook{"LevelChest", "baoxiang2", "kaixiang1", kLevelChestSkeletonShift, false,
                                    kLevelChestSkeletonDelay, 0.98f, 1.0f, 100, 255};
// The pulse values are those of the level chest in reverse, so one button grows while the other
// shrinks when both start together.
constexpr ChestLook kStarChestLook{"StarChest", "baoxiang1", "kaixiang2", kStarChestSkeletonShift, true,
                                   0.0f, 1.0f, 0.98f, 255, 100};

void addBadge(eng::Node* button) {
    if (!button) return;
    if (eng::Sprite* badge = eng::Sprite::create(kBadgePicture)) {
        // Placed by a fraction of the button's size; as a child, the badge moves and hides with
        // its button.
        badge->setPosition(button->getContentSize().width * kBadgePlace, button->getContentSize().height * kBadgePlace);
        button->addChild(badge, 1, MainLayer::kBadgeName);
    }
}

// Returns null when the skeleton data is missing, so callers test the result and go on without it.
eng::SkeletonAnimation* makeSkeleton(const char* name) {
    eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData(name);
    return data ? eng::SkeletonAnimation::createWithData(data) : nullptr;
}

// Adds to the present height, so repeated calls add up; a null button or 0 places changes nothing.
void moveUp(eng::Node* button, int places) {
    if (button && places > 0) button->setPositionY(button->getPositionY() + kColumnStep * static_cast<float>(places));
}

// In the node's own coordinates, ready for placing a child.
eng::Vec2 centreOf(const eng::Node* node) { return {node->getContentSize().width / 2, node->getContentSize().height / 2}; }

// A button on an intro board with a picture at its centre.
eng::ui::Button* addBoardButton(eng::Node* board, const char* name, const char* picture, const char* text,
                                const eng::Vec2& at) {
    // One picture serves both button states.
    eng::ui::Button* button = eng::ui::Button::create(picture, picture);
    if (!button) return nullptr;
    button->setName(name);
    button->setPosition(at);
    board->addChild(button, 2);
    // The close button passes null here and gets no label.
    if (text)
        if (eng::Sprite* label = eng::Sprite::create(text)) {
            label->setPosition(centreOf(button));
            button->addChild(label);
        }
    return button;
}

}  // namespace

// Works out which side buttons show, dresses them and closes the gaps in their columns. Meant for
// one run on a freshly built page: badges and skeletons are added without looking for earlier
// ones, and the moves add up.
void MainLayer::applyVisibility() {
    DataManager* data = DataManager::getInstance();
    SDKUtil* sdk = SDKUtil::getInstance();
    // The video button needs the level, videos left in the count and an advert ready to play, all
    // at once.
    const bool videoShown = maxLevel >= kVideoBoxFirstLevel && settings::get(settings::kMapVideoNum) > 0 && sdk->hasVideo();
    // Shown until the first daily is recorded, then only after the waiting time has passed.
    const bool dailyShown = maxLevel >= kDailyFirstLevel &&
                            (!settings::get(settings::kFristDaily) || GlobalSchedule::getDailyPlayTimes() > kDailyWaitSeconds);
    // Goes for good once the like reward is marked as paid.
    const bool rateShown = maxLevel >= kLikePageFirstLevel && !settings::get(settings::kLikeRewardPaid);
    const bool taskShown = LevelScene::curLevel >= kQuestFirstLevel;
    const bool streakShown = maxLevel >= kStreakFirstLevel;
    const bool hardShown = maxLevel >= kArenaFirstLevel && data->getMaxLv(1) <= kArenaLastOpenLevel;

    if (videoButton) {
        if (eng::SkeletonAnimation* gift = makeSkeleton(kVideoSkeleton)) {
            gift->setPosition(centreOf(videoButton));
            gift->setAnimation(0, "gift", true);
            videoButton->addChild(gift, 1);
        }
        addBadge(videoButton);
        videoButton->setVisible(videoShown);
    }
    if (dailyButton) {
        addBadge(dailyButton);
        dailyButton->setVisible(dailyShown);
    }
    if (rateButton) rateButton->setVisible(rateShown);
    if (taskButton) {
        if (eng::SkeletonAnimation* dot = makeSkeleton(kRedDotSkeleton)) {
            dot->setPosition(taskButton->getContentSize().width * kBadgePlace,
                             taskButton->getContentSize().height * kBadgePlace);
            dot->setAnimation(0, "animation", true);
            // Starts hidden; updateRedDot finds the dot by name and decides.
            dot->setVisible(false);
            taskButton->addChild(dot, 1, kRedDotName);
        }
        taskButton->setVisible(taskShown);
    }
    if (streakButton) streakButton->setVisible(streakShown);
    if (hardButton) hardButton->setVisible(hardShown);

    // A hidden button leaves no gap: the ones below it in its column move up one place.
    const int videoGap = videoShown ? 0 : 1;
    moveUp(dailyButton, videoGap);
    moveUp(rateButton, videoGap + (dailyShown ? 0 : 1));
    // The other column runs quests, streak, arena and follows the same rule: with quests hidden
    // and streak shown, streak and arena each move up 1.
    const int taskGap = taskShown ? 0 : 1;
    moveUp(streakButton, taskGap);
    moveUp(hardButton, taskGap + (streakShown ? 0 : 1));
}

// Hides one button after the page is built and moves up those below it, in the column order of
// applyVisibility. The caller must name a button that still shows, because the move is made
// without checking. Numbers other than 1, 3 and 4 do nothing.
void MainLayer::cleanBtn(int button) {
    switch (button) {
    case 1:
        if (dailyButton) dailyButton->setVisible(false);
        moveUp(rateButton, 1);
        break;
    // Rate is the last in its column, so nothing has to move.
    case 3:
        if (rateButton) rateButton->setVisible(false);
        break;
    case 4:
        if (videoButton) videoButton->setVisible(false);
        // Both lower buttons move, even if daily is hidden, which keeps their spacing.
        moveUp(rateButton, 1);
        moveUp(dailyButton, 1);
        break;
    default:
        break;
    }
}

// Lights the dot when at least one quest reward can be claimed; without the dot's skeleton there
// is nothing to do.
void MainLayer::updateRedDot() {
    eng::Node* dot = taskButton ? taskButton->getChildByName(kRedDotName) : nullptr;
    if (!dot) return;
    DataManager* data = DataManager::getInstance();
    // The order must match kQuestTargets, since both are read with the same index. A counter equal
    // to kQuestClaimed is a reward already taken and is left out, whatever its target.
    const int counters[rewards::kQuests] = {data->getCompleteLevel(), data->getUseTool(), data->getWatchVideo()};
    bool claimable = false;
    for (int q = 0; q < rewards::kQuests; ++q)
        claimable |= counters[q] != rewards::kQuestClaimed && counters[q] >= rewards::kQuestTargets[q];
    dot->setVisible(claimable);
}

// Decides for each chest button whether a chest waits to be opened or progress is shown. The
// number kept in LevelScene is that of the next chest to open, one past those already opened.
void MainLayer::initChests() {
    DataManager* data = DataManager::getInstance();
    const int opened = data->getBoxChest(1);
    // Whole division counts the chests earned: at 10 levels a chest, level 34 has earned 3, so
    // with 2 opened the next is chest 3.
    if (opened < maxLevel / kLevelsPerChest) LevelScene::chestnumoflevel = opened + 1;
    if (LevelScene::chestnumoflevel >= 1) showChestReady(1);
    else showChestNotReady(1, 0);

    // Before the first star the star button stays as the layout made it.
    if (data->getMaxStar() < 1) return;
    const int stars = data->getMaxStar(), fresh = LevelScene::addstar, starsOpened = data->getBoxChest(2);
    // The stars of the fresh win are not counted yet: they arrive with the fly-in.
    if (starsOpened < (stars - fresh) / kStarsPerChest) LevelScene::chestnumofstar = starsOpened + 1;
    // Left-over stars are shown without the fresh ones: at 20 a chest, 23 stars with 2 fresh show
    // as 1, and landStar adds the rest one by one.
    if (LevelScene::chestnumofstar != 0) showChestReady(2);
    else showChestNotReady(2, (fresh < 1 ? stars : stars - fresh) % kStarsPerChest);
}

// Shows the closed look with its progress; starsShown is used only for the star chest, kind 2.
void MainLayer::showChestNotReady(int kind, int starsShown) {
    eng::ui::Button* button = kind == 1 ? levelButton : starButton;
    if (!button) return;
    const ChestLook& look = kind == 1 ? kLevelChestLook : kStarChestLook;
    button->loadTextures(kNotReadyPicture, kNotReadyPicture);
    eng::Node* progress = button->getChildByName(look.progress);
    if (progress) progress->setVisible(true);
    if (eng::Node* open = button->getChildByName("Open")) open->setVisible(false);
    if (kind == 2) {
        showStarProgress(starsShown);
        return;
    }
    eng::ui::Text* text = progress ? progress->getChildByName<eng::ui::Text>("Text_2") : nullptr;
    if (!text) return;
    // Champion mode has no next level to name here, so the text is hidden.
    if (settings::get(settings::kIsRankModel)) {
        text->setVisible(false);
        return;
    }
    char line[48];
    // Rounds up to the next multiple: at 10 levels a chest, level 34 gives 40, and level 40 itself
    // already gives 50.
    std::snprintf(line, sizeof line, "Reach \n Level %d", maxLevel - maxLevel % kLevelsPerChest + kLevelsPerChest);
    text->setString(line);
}

// Writes the count and fills the bar. Multiplying by 100 before the whole division keeps the
// fraction: 7 of 20 gives 700 / 20 = 35 percent.
void MainLayer::showStarProgress(int stars) {
    eng::Node* progress = starButton ? starButton->getChildByName(kStarChestLook.progress) : nullptr;
    if (!progress) return;
    char line[16];
    std::snprintf(line, sizeof line, "%d/%d", stars, kStarsPerChest);
    if (auto* text = progress->getChildByName<eng::ui::Text>("Text_1")) text->setString(line);
    if (auto* bar = progress->getChildByName<eng::ui::LoadingBar>("LoadingBar_1"))
        bar->setPercent(static_cast<float>(stars * 100 / kStarsPerChest));
}

void MainLayer::showChestReady(int kind) {
    eng::ui::Button* button = kind == 1 ? levelButton : starButton;
    // The glow doubles as the mark that the button is already in its ready look, so a repeated
    // call adds no second skeleton or pulse.
    if (!button || button->getChildByName(kChestGlowName)) return;
    const ChestLook& look = kind == 1 ? kLevelChestLook : kStarChestLook;
    button->loadTextures(kReadyPicture, kReadyPicture);
    if (eng::Node* progress = button->getChildByName(look.progress)) progress->setVisible(false);
    eng::Node* open = button->getChildByName("Open");
    if (open) open->setVisible(true);

    eng::Sprite* glow = eng::Sprite::create(kGlowPicture);
    if (glow) {
        glow->setPosition(centreOf(button) + eng::Vec2{0, kChestGlowRise});
        // Order -1 puts the glow behind the button.
        button->addChild(glow, -1, kChestGlowName);
    }
    if (open) {
        // The action runs on the "Open" node but acts on the button and the glow through targeted
        // actions. Capturing by reference is fine because the helper is called only while this
        // method runs.
        auto pulse = [&](float scale, uint8_t opacity) {
            eng::FiniteTimeAction* grow = eng::TargetedAction::create(button, eng::ScaleTo::create(kChestPulseSeconds, scale));
            if (!glow) return grow;
            // The cast gives both returns the same type, which the lambda needs.
            return static_cast<eng::FiniteTimeAction*>(
                eng::Spawn::create(grow, eng::TargetedAction::create(glow, eng::FadeTo::create(kChestPulseSeconds, opacity))));
        };
        open->runAction(eng::RepeatForever::create(eng::Sequence::create(
            pulse(look.scale1, look.opacity1), eng::DelayTime::create(kChestPulseRest), pulse(look.scale2, look.opacity2),
            eng::DelayTime::create(kChestPulseRest))));
    }

    // The skeleton takes the place and the drawing order of the still picture, which is hidden so
    // the two don't overlap.
    eng::Node* chest = button->getChildByName(look.picture);
    if (!chest) return;
    chest->setVisible(false);
    eng::SkeletonAnimation* opening = makeSkeleton(look.skeleton);
    if (!opening) return;
    opening->setPosition(chest->getPosition() + look.skeletonShift);
    if (look.mirrored) opening->setRotationSkewY(kMirrored);
    button->addChild(opening, chest->getLocalZOrder(), kChestSkeletonName);
    if (look.skeletonDelay <= 0) {
        opening->setAnimation(0, "animation4", true);
    } else {
        opening->runAction(eng::Sequence::create(eng::DelayTime::create(look.skeletonDelay), eng::CallFunc::create([opening] {
                                                     opening->setAnimation(0, "animation4", true);
                                                 })));
    }
}

// Flies the stars of the last win from the play button to the star chest, and landStar counts each
// one in. Both the early return and the last landing clear addstar and set pendingNewLevel, so the
// new-level step follows with or without stars.
void MainLayer::starchest() {
    // The cap keeps the index inside `rests`, which has one place for each flying star.
    const int k = std::min(LevelScene::addstar, kMaxFlyingStars);
    if (k < 1 || !playButton || !starButton) {
        LevelScene::addstar = 0;
        pendingNewLevel = true;
        return;
    }
    // This total already includes the fresh stars, which is why landStar counts back from it.
    const int total = DataManager::getInstance()->getMaxStar();
    const float middle = kDesignWidth / 2, y = playPose.y;
    const eng::Vec2 rests[kMaxFlyingStars] = {{middle - kStarRestSpread, y + kStarRestRise},
                                              {middle, y + kStarRestMiddleRise},
                                              {middle + kStarRestSpread, y + kStarRestRise}};
    for (int i = 0; i < k; ++i) {
        eng::Sprite* star = eng::Sprite::create(kStarPicture);
        // A star without a picture still lands, at once, so the count and the ending don't depend
        // on the picture.
        if (!star) {
            landStar(i, k, total);
            continue;
        }
        star->setName(kFlyingStarName);
        star->setPosition(playButton->getPosition() + eng::Vec2{0, kStarStartRise});
        star->setScale(0);
        bg1->addChild(star, 1);
        const float fi = static_cast<float>(i);
        // Star i waits i staggers, springs to its resting place, then jumps to the chest while
        // shrinking. The turn is -20, 0 and 20 degrees for the first, second and third star.
        star->runAction(eng::Sequence::create(
            eng::DelayTime::create(kStarStagger * fi),
            eng::Spawn::create(eng::EaseElasticOut::create(eng::MoveTo::create(kStarRiseSeconds, rests[i]), kStarElasticPeriod),
                               eng::EaseElasticOut::create(eng::ScaleTo::create(kStarRiseSeconds, 1.0f), kStarElasticPeriod)),
            eng::Spawn::create(eng::RotateBy::create(kStarTurnSeconds, -20.0f + 20.0f * fi),
                               eng::EaseBackIn::create(eng::JumpTo::create(kStarJumpSeconds, starButton->getPosition(), kStarJumpHeight, 1)),
                               eng::ScaleTo::create(kStarJumpSeconds, kStarLandScale)),
            eng::CallFunc::create([this, i, k, total] { landStar(i, k, total); }), eng::RemoveSelf::create()));
    }
}

// Lands star i, counted from 0, of k: presses the button, plays the sound and the flash, and moves
// the progress on by one.
void MainLayer::landStar(int i, int k, int total) {
    starButton->runAction(eng::Sequence::create(eng::ScaleTo::create(kStarButtonPressSeconds, kStarButtonPress),
                                                eng::ScaleTo::create(kStarButtonPressSeconds, 1.0f)));
    AudioUtils::playSound(("music/ui_star_" + std::to_string(i + 1) + ".mp3").c_str());
    const eng::Vec2 centre = centreOf(starButton);
    if (eng::Armature* flash = eng::Armature::create(kStarBurst)) {
        flash->setPosition(centre);
        starButton->addChild(flash, 3);
        flash->playByIndex(0);
        flash->runAction(eng::Sequence::create(eng::DelayTime::create(kStarBurstSeconds), eng::RemoveSelf::create()));
    }
    sparkle(starButton, centre, 2);
    // With 20 a chest, a total of 21 and 3 stars, the landings give 19, 0 and 1. The 0 is a full
    // chest and is shown as 20 of 20.
    const int e = (total - k + i + 1) % kStarsPerChest;
    showStarProgress(e == 0 ? kStarsPerChest : e);
    eng::Node* progress = starButton->getChildByName(kStarChestLook.progress);
    const int opened = DataManager::getInstance()->getBoxChest(2);
    // Only the star that fills a chest gets here. A visible progress group means that the button
    // is not in its ready look yet, and the opened count confirms that a chest is owed.
    if (e == 0 && progress && progress->isVisible() && opened < total / kStarsPerChest) {
        LevelScene::chestnumofstar = opened + 1;
        showChestReady(2);
        sparkle(starButton, centre, 2);
    }
    // k is never more than the addstar it was taken from, so the last star reaches this. Clearing
    // addstar makes a later initChests count all the stars.
    if (i + 1 >= LevelScene::addstar || i + 1 >= k) {
        LevelScene::addstar = 0;
        pendingNewLevel = true;
    }
}

void MainLayer::opendaily() { hubpopup::openOnHub(hubpopup::createDailyLayer, kDailyTag); }

eng::Node* MainLayer::introHolder() {
    // On the page the intro would ride along with a swipe and leave the screen; over the hub it
    // stays put and its dim keeps the swipe from the pages.
    return LevelScene::myLevelScene ? static_cast<eng::Node*>(LevelScene::myLevelScene) : this;
}

// Puts up a dim and, one order above it, the board, as two children of the holder; removeIntro
// finds both by name. The board is made first, so a missing picture leaves no dim behind on its
// own.
eng::Sprite* MainLayer::addIntroBoard(const char* picture) {
    eng::Sprite* board = eng::Sprite::create(picture);
    if (!board) return nullptr;
    eng::Node* holder = introHolder();
    eng::ui::Layout* dim = levelpopup::dimLayout(kIntroDim);
    dim->setScale(kIntroDimScale);
    holder->addChild(dim, kIntroZOrder, kIntroDimName);
    board->setPosition(winSize.width / 2, winSize.height / 2);
    holder->addChild(board, kIntroZOrder + 1, kIntroBoardName);
    MyUtils::popLayer(board);
    // No release is written for this hold: it belongs to the board and goes through the leave hook
    // when the board is removed.
    guard::raise(board);
    return board;
}

// Removing the board also lets go of its hold on the guard.
void MainLayer::removeIntro() {
    eng::Node* holder = introHolder();
    holder->removeChildByName(kIntroDimName);
    holder->removeChildByName(kIntroBoardName);
}

void MainLayer::openstage() {
    // Stored before the board is made, so the intro counts as shown even if its picture is
    // missing.
    settings::set(settings::kFirstRankModel, true);
    eng::Sprite* board = addIntroBoard(kStageBoard);
    if (!board) return;
    const eng::Size size = board->getContentSize();
    const eng::Vec2 at{size.width / 2, size.height / 2 - kStageContinueDrop};
    if (eng::Sprite* sign = eng::Sprite::create(kBigSign)) {
        // The sign and the button share one spot; the button lies above it at order 2.
        sign->setPosition(at);
        board->addChild(sign, 1);
    }
    levelpopup::onTap(addBoardButton(board, "Button_continue", kContinuePicture, kContinueText, at),
                      [this] { removeIntro(); });
}

// Shows the arena board, with the way into the arena and a close button that only takes the board
// down.
void MainLayer::openhard() {
    // Read before the setting is written, because it chooses the title: the unlocked one the first
    // time, the plain one afterwards.
    const bool shownBefore = settings::get(settings::kFirstHardModel);
    if (!shownBefore) settings::set(settings::kFirstHardModel, true);
    eng::Sprite* board = addIntroBoard(kArenaBoard);
    if (!board) return;
    const eng::Size size = board->getContentSize();
    if (eng::Sprite* title = eng::Sprite::create(shownBefore ? kArenaTitle : kArenaUnlockedTitle)) {
        title->setScale(kArenaTitleScale);
        title->setPosition(size.width / 2, size.height - kArenaTitleDrop);
        board->addChild(title, 1);
    }
    const eng::Vec2 at{size.width / 2, size.height / 2 - kArenaContinueDrop};
    if (eng::Sprite* sign = eng::Sprite::create(kBigSign)) {
        sign->setPosition(at);
        board->addChild(sign, 1);
    }
    eng::ui::Button* go = addBoardButton(board, "Button_continue", kContinuePicture, kContinueText, at);
    levelpopup::onTap(go, [this, go, board] {
        go->setTouchEnabled(false);
        // The board is passed on while it still exists and holds the guard. removeIntro comes
        // last, since it takes down the board together with this button.
        leaveForArena(board);
        removeIntro();
    });
    // Set in from the top right corner by the same distance both ways.
    levelpopup::onTap(addBoardButton(board, "Button_close", kClosePicture, nullptr,
                                     {size.width - kIntroCloseInset, size.height - kIntroCloseInset}),
                      [this] { removeIntro(); });
}
