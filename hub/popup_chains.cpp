// The map page's one-time popup chains: the idle chain one second after arrival, the new-level
// animation after a win with the after-win chain at its end, and the win-streak medal on the play
// button. Each chain opens at most one one-time popup, and both lift the hub's touch blocker.
#include <cstdio>

#include "app/DataManager.h"
#include "app/GlobalSchedule.h"
#include "app/SpinAnimation.h"
#include "engine/actions.h"
#include "engine/easing.h"
#include "engine/skeleton.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "hub/ChapterTable.h"
#include "hub/HubConstants.h"
#include "hub/HubEffects.h"
#include "hub/HubKeys.h"
#include "hub/HubPopups.h"
#include "hub/LevelScene.h"
#include "hub/LianShengLyaer.h"
#include "hub/MainLayer.h"
#include "hub/RewardingGuard.h"

using namespace hub;

namespace {

// The hub is looked up at each call, since these helpers also run from delayed actions; with no
// hub they do nothing.
void liftBlocker() {
    if (LevelScene* hubLayer = LevelScene::myLevelScene) hubLayer->opentouch(false);
}

// Callers pass 1 for the level chest and 2 for the star chest.
void chestGuide(int kind) {
    if (LevelScene* hubLayer = LevelScene::myLevelScene) hubLayer->fristchest(kind);
}

void petGuide() {
    if (LevelScene* hubLayer = LevelScene::myLevelScene) hubLayer->openpet();
}

}  // namespace

// The order of the tests is the priority: the first branch that matches opens its popup and the
// others wait for a later run. LevelScene::propshow is the mark shared with the after-win chain
// and the medal that a popup has had its turn.
void MainLayer::runIdlePopupChain() {
    liftBlocker();
    if (maxLevel >= kStreakFirstLevel && !LevelScene::propshow) openliansheng();
    // Past the last regular level only the champion intro can open; the return keeps the guides
    // below from running.
    if (maxLevel > kLastRegularLevel) {
        if (!settings::get(settings::kFirstRankModel) && settings::get(settings::kIsRankModel) && !LevelScene::propshow) {
            LevelScene::propshow = true;
            openstage();
        }
        return;
    }
    const bool free = !LevelScene::propshow;
    // Until kFristDaily is set the daily page counts as ready whatever the play time says.
    const bool dailyReady = GlobalSchedule::getDailyPlayTimes() >= kDailyWaitSeconds || !settings::get(settings::kFristDaily);
    if (free && maxLevel >= kLevelGuideLevel && !settings::get(settings::kFirstLevelChest)) {
        LevelScene::propshow = true;
        // The chest and pet settings are not written in this chain, unlike kFirstTup and
        // kFristTask, so these branches match again for as long as their setting stays unset.
        chestGuide(1);
    } else if (free && maxLevel >= kStarGuideLevel && !settings::get(settings::kFirstStarChest)) {
        LevelScene::propshow = true;
        chestGuide(2);
    } else if (free && maxLevel >= kLikePageFirstLevel && !settings::get(settings::kFirstTup)) {
        settings::set(settings::kFirstTup, true);
        LevelScene::propshow = true;
        hubpopup::openOnHub(hubpopup::createTupLayer, kChapterTag);
    } else if (free && dailyReady && maxLevel >= kDailyFirstLevel && maxLevel <= kLastDailyChainLevel) {
        // The page opens directly here, while the after-win chain only sets pendingDaily.
        opendaily();
        LevelScene::propshow = true;
    } else if (free && !settings::get(settings::kFirstHardModel) && maxLevel >= kArenaFirstLevel &&
               settings::get(settings::kOldMaxLevelOfHard) <= kArenaLastOpenLevel) {
        LevelScene::propshow = true;
        openhard();
    } else if (free && maxLevel >= kPetGuideLevel && !settings::get(settings::kPetGuide)) {
        LevelScene::propshow = true;
        petGuide();
    } else if (LevelScene::curLevel >= kQuestFirstLevel && !settings::get(settings::kFristTask)) {
        // This branch does not ask for `free`, so the quest page can open although propshow is
        // already set; storing kFristTask first keeps it to one time.
        settings::set(settings::kFristTask, true);
        LevelScene::propshow = true;
        hubpopup::openOnHub(hubpopup::createTaskLayer, kQuestTag);
    }
}

// Squashes the level label and the play button, changes the label's text in mid-move and ends in
// the after-win chain. The medal is hung first because openliansheng reads playNext, which that
// chain clears.
void MainLayer::newlevel() {
    if (maxLevel > kStreakFirstLevel - 1 || settings::get(settings::kIsRankModel)) openliansheng();
    // With nothing to animate, the text and the chain still run, otherwise the touch blocker would
    // stay down.
    if (!levelLabel || !playButton) {
        updateLevelLabel();
        runAfterWinPopupChain();
        return;
    }
    eng::ui::Button* play = playButton;
    const double step = kNewLevelStepSeconds;
    // The label's sequence sets the timing. The button's moves are started from it and run beside
    // it: six steps on the button against three steps and a hold on the label.
    levelLabel->runAction(eng::Sequence::create(
        eng::CallFunc::create([play] { play->runAction(eng::ScaleTo::create(kNewLevelSquashSeconds, 1.1f, 0.5f)); }),
        eng::ScaleTo::create(kNewLevelSquashSeconds, 0.75f, 1.1f), eng::CallFunc::create([play, step] {
            play->runAction(eng::Sequence::create(
                eng::ScaleTo::create(step, 0.9f, 1.1f), eng::ScaleTo::create(step, 0.99f, 1.02f),
                eng::ScaleTo::create(step, 1.01f, 0.98f), eng::ScaleTo::create(step, 0.99f, 1.02f),
                eng::ScaleTo::create(step, 1.01f, 0.98f), eng::ScaleTo::create(step, 1.0f)));
        }),
        eng::JumpBy::create(step, {0, 0}, kNewLevelJump, 1), eng::CallFunc::create([this] { updateLevelLabel(); }),
        eng::ScaleTo::create(step, 0.85f, 0.75f), eng::ScaleTo::create(step, 0.8f, 0.8f),
        eng::DelayTime::create(kNewLevelHoldSeconds), eng::CallFunc::create([this] { runAfterWinPopupChain(); })));
}

// Opens at most one popup, in order of priority, and lifts the touch blocker on each way out.
// Apart from the waiting daily page, the steps do not ask whether propshow is already set.
void MainLayer::runAfterWinPopupChain() {
    LevelScene::playNext = false;
    auto openChapterPopup = [this] {
        // The medal's last step reads this flag and then leaves its own popup closed.
        LevelScene::propshow = true;
        liftBlocker();
        hubpopup::openOnHub(hubpopup::createNewMap, kChapterTag);
        mapTapArmed = false;
    };
    if (LevelScene::NewMap) {
        // The flag is used up here, so the next run does not open the same chapter again.
        LevelScene::NewMap = false;
        openChapterPopup();
        showChapterBackground(chapterOfLevel(maxLevel));
        return;
    }
    const bool champion = settings::get(settings::kIsRankModel);
    if (DataManager::getInstance()->getMaxLv(2) == 1 && champion) {
        openChapterPopup();
        return;
    }
    // Returning the result of this helper ends the chain, which is what limits a run to one popup.
    auto take = [](auto&& open) {
        LevelScene::propshow = true;
        open();
        liftBlocker();
    };
    // The first-time ladder stops at the first threshold the player has not reached.
    if (maxLevel >= kStarGuideLevel) {
        // The nesting relies on the thresholds rising from star guide to daily, level guide and
        // like page; a lower one placed further in would wait for those around it.
        if (!settings::get(settings::kFirstStarChest)) return take([] { chestGuide(2); });
        if (maxLevel >= kDailyFirstLevel) {
            if (!settings::get(settings::kFristDaily)) return take([this] { pendingDaily = true; });
            if (maxLevel >= kLevelGuideLevel) {
                if (!settings::get(settings::kFirstLevelChest)) return take([] { chestGuide(1); });
                if (maxLevel >= kLikePageFirstLevel && !settings::get(settings::kFirstTup)) {
                    settings::set(settings::kFirstTup, true);
                    return take([] { hubpopup::openOnHub(hubpopup::createTupLayer, kChapterTag); });
                }
            }
        }
    }
    if (!settings::get(settings::kFirstRankModel) && champion) return take([this] { openstage(); });
    // After the first showing, the arena board comes back whenever maxLevel is a multiple of
    // kArenaIntroEvery.
    if (maxLevel >= kArenaFirstLevel &&
        (!settings::get(settings::kFirstHardModel) || maxLevel % kArenaIntroEvery == 0) &&
        settings::get(settings::kOldMaxLevelOfHard) < kArenaLastOpenLevel)
        return take([this] { openhard(); });
    if (maxLevel >= kDailyFirstLevel) {
        if (GlobalSchedule::getDailyPlayTimes() >= kDailyWaitSeconds && !LevelScene::propshow)
            return take([this] { pendingDaily = true; });
        if (maxLevel >= kPetGuideLevel && !settings::get(settings::kPetGuide)) return take([] { petGuide(); });
    }
    if (LevelScene::curLevel >= kQuestFirstLevel && !settings::get(settings::kFristTask)) {
        settings::set(settings::kFristTask, true);
        return take([] { hubpopup::openOnHub(hubpopup::createTaskLayer, kQuestTag); });
    }
    // Nothing was due, but the blocker still has to go.
    liftBlocker();
}

// Hangs the streak medal on the play button, once: a child named kMedalName stops a second one.
// Outside a win it rests in the look of the streak; after a win it starts in the look before, so a
// streak of 3 goes from look 2 to look 3.
void MainLayer::openliansheng() {
    const int s = settings::get(settings::kLianshengLevel);
    if (s < 1 || !playButton || playButton->getChildByName(kMedalName)) return;
    eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData(LianShengLyaer::kMedalSkeleton);
    eng::SkeletonAnimation* medal = data ? eng::SkeletonAnimation::createWithData(data) : nullptr;
    if (!medal) return;
    const eng::Size size = playButton->getContentSize();
    const eng::Vec2 corner{size.width, size.height};
    medal->setScale(kMedalScale);
    medal->setRotation(kMedalTilt);
    medal->setPosition(corner);
    playButton->addChild(medal, 3, kMedalName);
    medal->setMix(LianShengLyaer::medalLook(1), LianShengLyaer::medalLook(2), kMedalBlendSeconds);
    medal->setMix(LianShengLyaer::medalLook(2), LianShengLyaer::medalLook(3), kMedalBlendSeconds);
    // Beyond the last stage the look no longer changes, so there is nothing to animate.
    if (s > kStreakStages) {
        medal->setAnimation(0, LianShengLyaer::medalLook(kStreakStages), true);
        return;
    }
    if (!LevelScene::playNext) {
        medal->setAnimation(0, LianShengLyaer::medalLook(s), true);
        return;
    }
    medal->setAnimation(0, LianShengLyaer::medalLook(s - 1), true);
    // A streak of 1 has no earlier medal to show, so it stays hidden until the look is switched.
    if (s == 1) medal->setVisible(false);
    const int level = maxLevel;
    // Worked out once and captured, so the raise below and the release at the end agree even if
    // maxLevel changes meanwhile.
    const bool mayOpenPopup = level >= kStreakFirstLevel && level <= kLastStreakPopupLevel;
    // The after-win chain lifts the blocker before the medal decides: until then the guard keeps
    // a tap from opening a popup that the streak popup would cover.
    if (mayOpenPopup) guard::raise(medal);
    // Dips, leaps up while straightening, changes its look, then drops back to the corner and its
    // tilt, in about 1.7 seconds.
    medal->runAction(eng::Sequence::create(
        eng::MoveBy::create(0.2, {0, -0.4f * size.height}),
        eng::Spawn::create(eng::ScaleTo::create(0.2, 0.7f), eng::JumpTo::create(0.2, corner + eng::Vec2{0, 100}, 50, 1),
                           eng::RotateTo::create(0.2, 0)),
        eng::CallFunc::create([medal, s] {
            // Scale 0 hides the change of look; the next step grows the medal back.
            medal->setScale(0);
            medal->setVisible(true);
            medal->setAnimation(0, LianShengLyaer::medalLook(s), true);
            sparkleAtCentre(medal);
        }),
        eng::EaseBackOut::create(eng::ScaleTo::create(0.2, kMedalScale)), eng::DelayTime::create(0.2),
        eng::EaseBackOut::create(eng::JumpTo::create(0.3, corner, 20, 1)),
        eng::EaseBackOut::create(eng::RotateTo::create(0.4, kMedalTilt)), eng::DelayTime::create(0.2),
        eng::CallFunc::create([medal, mayOpenPopup, s] {
            // The hold goes before the popup opens. If the after-win chain has set propshow by
            // now, only the streak value is stored.
            if (mayOpenPopup) guard::release(medal);
            if (mayOpenPopup && !LevelScene::propshow) {
                LevelScene::propshow = true;
                hubpopup::openOnHub(hubpopup::createLianShengLyaer, kQuestTag);
            } else {
                settings::set(settings::kLianshengNowLevel, s);
            }
        })));
}
