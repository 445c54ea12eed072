/*
 * Runs the win popup from its opening to the change of scene. init opens the shared layout, reads
 * the level and raises the hub guard; setData then records the win, plays the stars and dresses
 * the bonus button. A bonus tap asks for a video, whose answer reaches videoResult, and the grant
 * started there finishes in endGrant. The flags opening and granting meet in settle, which
 * releases the guard once both are down. leaveTap raises the guard again for the closing frames,
 * and gotoNext releases it before it picks the next scene.
 */
#include "levelplay/WinLayer.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/JumpScene.h"
#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/color_layer.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/touch_listener.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "hub/LevelScene.h"
#include "hub/RewardingGuard.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/LevelPopups.h"

using namespace levelplay;

namespace {

constexpr const char* kPrizeSound = "music/get_prop.mp3";
constexpr const char* kStarMovements[] = {"1xingxign", "2xingxign", "3xingxign"};
constexpr const char* kStarSounds[] = {"music/popup_star1.mp3", "music/popup_star2.mp3", "music/popup_star3.mp3"};
// Indexed by bonusKind, like the two tables below: the star entry sits at 0, and the draw in
// hasVideo gives 1 or 2 for the tool and coin entries. A reordering has to be made in all three.
constexpr const char* kClickEvents[] = {"game_win_star_click", "game_win_prop_click", "game_win_coin_click"};
constexpr const char* kClickUserEvents[] = {"win_star_ad_click", "win_prop_ad_click", "win_coin_ad_click"};
constexpr const char* kGetEvents[] = {"win_star_ad_get", "win_prop_ad_get", "win_coin_ad_get"};

void playStars(eng::Armature* animation, int stars) {
    // The tables are read at stars - 1, so 3 stars use index 2, while 0 or 4 would read outside
    // them.
    if (!animation || stars < 1 || stars > 3) return;
    animation->play(kStarMovements[stars - 1]);
    AudioUtils::playSound(kStarSounds[stars - 1]);
}

}  // namespace

WinLayer* WinLayer::create() { return eng::make<WinLayer>(); }

bool WinLayer::init() {
    if (!openPopup()) return false;
    guard::raise(this);
    champion = settings::get(settings::kIsRankModel);
    if (champion && panel)
        if (auto* picture = dynamic_cast<eng::ui::ImageView*>(panel)) picture->loadTexture("main/kuang/bg6.png");
    levelpopup::onTap(closeButton, [this] { leaveTap(); });
    levelpopup::onTap(nextButton, [this] { leaveTap(); });

    DataManager* data = DataManager::getInstance();
    // Read once, before record() moves the counter on, so the title and the tests in record() work
    // with the same number.
    level = data->getMaxLv(champion ? kChampionTrack : kRegularTrack);
    if (!champion) SDKUtil::getInstance()->finishLevel(LevelScene::curLevel);

    if (root) {
        // Claims a touch that reaches the layout and swallows it, so that a tap beside the buttons
        // does not go on to the board below.
        eng::TouchListener* swallow = eng::TouchListener::create();
        swallow->setSwallowTouches(true);
        swallow->onBegan = [](const eng::Touch&) { return true; };
        eng::Director::instance().getEventDispatcher().addListener(swallow, root);
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(kWinGuardSeconds),
                                    eng::CallFunc::create([this] {
                                        // The flag has to fall before settle(), which does nothing
                                        // while it is up. If a grant is running by then, the guard
                                        // stays until endGrant().
                                        opening = false;
                                        settle();
                                    })));
    levelpopup::observeVideo(this, kWinBonusVideo, [this] { videoResult(); });
    return true;
}

// Drops what the notification centre holds for this popup, so that a later video answer does not
// call into a destroyed object.
WinLayer::~WinLayer() { eng::NotificationCenter::instance().removeAll(this); }

void WinLayer::setData(int s, int score) {
    stars = s;
    if (panel) {
        if (auto* title = panel->getChildByName<eng::ui::Text>("Text_2_0"))
            title->setString(champion ? levelpopup::rankTitle(level) : levelpopup::levelTitle(level));
        if (champion && nextButton) nextButton->loadTextures("champion/anniu.png", "champion/anniu.png");
    }
    showScore(score);
    // Kept outside the panel checks, so the win counts even when the layout or its panel did not
    // load.
    record();
    if (panel) {
        starAnimation = eng::Armature::create("winstar");
        if (starAnimation) {
            starAnimation->setPosition(kWinStarPos);
            panel->addChild(starAnimation);
            playStars(starAnimation, stars);
        }
    }
    // Chooses the bonus from stars, so it has to come after stars is set.
    hasVideo(0);
}

void WinLayer::record() {
    DataManager* data = DataManager::getInstance();
    if (level > kStreakFromLevel || champion)
        settings::set(settings::kLianshengLevel, MyUtils::saturatingAdd(settings::get(settings::kLianshengLevel), 1));
    const std::string next = std::to_string(MyUtils::saturatingAdd(level, 1));
    if (champion) {
        data->setMaxLv(kChampionTrack, MyUtils::saturatingAdd(level, 1));
        SDKUtil::getInstance()->addUserEvent("Champion", next.c_str());
        LevelScene::addstar = stars;
        data->setMaxStar(MyUtils::saturatingAdd(data->getMaxStar(), stars));
        // The counter has already been raised, so 1 is taken off to test the level of this win:
        // with the counter at 31 the test looks at 30.
        if ((data->getMaxLv(kChampionTrack) - 1) % kChampionRenewEvery == 0) levelpopup::renewStageList();
    } else {
        // A win on kLastRegularLevel itself still moves the counter one past it. From there on the
        // counter stays where it is, while the stars below go on counting.
        if (level > kLastRegularLevel) {
            levelpopup::renewStageList();
        } else {
            data->setMaxLv(kRegularTrack, MyUtils::saturatingAdd(level, 1));
            SDKUtil::getInstance()->addUserEvent("LEVEL", next.c_str());
        }
        if (level >= kStarsFromLevel) {
            LevelScene::addstar = stars;
            data->setMaxStar(MyUtils::saturatingAdd(data->getMaxStar(), stars));
        }
    }
    // A count equal to kQuestLastCount still passes, so this step can bring it to one above that.
    // Champion wins count too, but the level condition looks at the regular track, as just raised.
    if (data->getCompleteLevel() <= kQuestLastCount && data->getMaxLv(kRegularTrack) >= kQuestFromLevel)
        data->setCompleteLevel(data->getCompleteLevel() + 1);
    // Comes after the changes above, so that the save holds the whole win.
    SDKUtil::getInstance()->firebaseSaveDate();
}

bool WinLayer::hasVideo(int) {
    wireBonusButton([this] { tapBonus(); });
    if (!bonusButton) return true;
    if (stars == 1) {
        bonusKind = kBonusStar;
        loopBonus("winstar");
        return true;
    }
    // The draw gives 1 or 2, so the star bonus is reached only through the one-star branch above,
    // which adds no badge.
    bonusKind = std::rand() % 2 + 1;
    loopBonus(bonusKind == kBonusCoins ? "wincoin2" : "windaoju");
    addBonusBadge();
    return true;
}

// Shared by close and next. LevelScene::rewarding turns the tap away during the opening and during
// a grant. leaving goes up before anything else, so a second tap does nothing and videoResult()
// refuses an answer that arrives during the closing frames.
void WinLayer::leaveTap() {
    if (LevelScene::rewarding || leaving) return;
    leaving = true;
    guard::raise(this);
    levelpopup::disable({closeButton, nextButton, bonusButton});
    gotoNext();
}

void WinLayer::tapBonus() { askBonusVideo(kClickEvents[bonusKind], kClickUserEvents[bonusKind]); }

void WinLayer::videoResult(eng::Object*) {
    if (SDKUtil::getInstance()->videoType == kWinBonusVideo) videoResult();
}

void WinLayer::videoResult() {
    // granted is not lowered again, so one popup gives at most one bonus, even if the answer
    // arrives twice.
    if (granted || leaving) return;
    granted = true;
    // Has to be up before the opening's timer can reach settle(), which would otherwise release
    // the guard in the middle of the grant.
    granting = true;
    if (bonusButton) bonusButton->setTouchEnabled(false);
    SDKUtil* sdk = SDKUtil::getInstance();
    // Both reports go out for each kind of bonus; for the star the Firebase event goes first, for
    // the others second.
    if (bonusKind == kBonusStar) sdk->FirebaselogEvent(kGetEvents[bonusKind], "", "", "");
    sdk->addUserEvent("bonus", kGetEvents[bonusKind]);
    if (bonusKind != kBonusStar) sdk->FirebaselogEvent(kGetEvents[bonusKind], "", "", "");
    guard::raise(this);
    emptyBonusBox();
    if (bonusKind == kBonusStar) {
        DataManager* data = DataManager::getInstance();
        // From kStarsFromLevel on, record() has already counted the first star, so only the
        // difference is added: 3 - 1 = 2. It must run before stars becomes 3, or the difference
        // would be 0.
        data->setMaxStar(MyUtils::saturatingAdd(data->getMaxStar(), 3 - stars));
        stars = 3;
        LevelScene::addstar = 3;
        playStars(starAnimation, 3);
        runAction(eng::Sequence::create(eng::DelayTime::create(kStarBonusSeconds),
                                        eng::CallFunc::create([this] { endGrant(); })));
    } else if (bonusKind == kBonusTool) {
        grantTool();
    } else {
        grantCoins();
    }
    // The tool and the coins are added before their show starts, so this save already holds them
    // while the animation is still running.
    PropSystem::getInstance()->SaveData();
}

void WinLayer::grantTool() {
    addBonusTool();
    runAction(eng::Sequence::create(eng::DelayTime::create(kToolShowDelay), eng::CallFunc::create([this] {
        AudioUtils::playSound(kPrizeSound);
        eng::Vec2 at = bonusButton ? bonusButton->getPosition() : eng::Vec2{};
        eng::Vec2 next = nextButton ? nextButton->getPosition() : at;
        levelpopup::prizeShow(panel, at, kZBonusPrize, kWinPrizeHoldSeconds);
        eng::Node* tool = levelpopup::prizePicture(panel, "box/tool_" + std::to_string(toolNumber) + ".png", "x1", at,
                                                   kZBonusPicture);
        if (!tool) {
            // Without a picture no action chain exists that could reach endGrant(), and the guard
            // would stay up and block close and next.
            endGrant();
            return;
        }
        eng::ui::Button* pulse = nextButton;
        // The picture swells, settles and waits, then takes its flight scale in zero time as it
        // hops once to the next button. On landing the guard is let go, and the next button pulses
        // back to scale 1.
        tool->runAction(eng::Sequence::create(
            eng::ScaleTo::create(kToolPeakSeconds, kToolPeakScale), eng::ScaleTo::create(kToolSettleSeconds, kToolSettleScale),
            eng::DelayTime::create(kToolHoldSeconds),
            eng::Spawn::create(eng::ScaleTo::create(0.0, kToolFlyScale),
                               eng::JumpTo::create(kToolJumpSeconds, next, kToolJumpHeight, 1)),
            eng::CallFunc::create([this, pulse] {
                endGrant();
                if (pulse)
                    pulse->runAction(eng::Sequence::create(eng::ScaleTo::create(kNextPulseSeconds, kNextPulseScale),
                                                           eng::ScaleTo::create(kNextPulseSeconds, 1.0f)));
            }),
            eng::RemoveSelf::create()));
    })));
}

void WinLayer::grantCoins() {
    grantCoinsAtCentre(true, [this] { endGrant(); });
}

void WinLayer::endGrant() {
    granting = false;
    settle();
}

void WinLayer::settle() {
    if (!opening && !granting) guard::release(this);
}

void WinLayer::gotoNext() {
    if (bonusButton) bonusButton->setTouchEnabled(false);
    // Copied so that the callback decides by the mode in force when the closing began.
    const bool championWin = champion;
    levelpopup::playClosing(timeline, kWinCloseFrom, kWinCloseTo, [this, championWin] {
        guard::release(this);
        auto toHub = [] {
            LevelScene::playNext = true;
            JumpScene::leaveUi(eng::CallFunc::create(
                [] { eng::Director::instance().replaceScene(LevelScene::createScene()); }));
        };
        if (championWin) {
            toHub();
            return;
        }
        // played keeps the old number while curLevel moves on before either scene is built: with
        // curLevel at 3, played is 3 and curLevel becomes 4. A champion win returns above and
        // leaves curLevel alone.
        const int played = LevelScene::curLevel++;
        if (played <= kStraightOnToLevel) {
            JumpScene::leaveUi(eng::CallFunc::create(
                [] { eng::Director::instance().replaceScene(GameScene::createScene()); }));
            return;
        }
        // NewMap is looked up by the level just played, not the next one, and is set before
        // toHub() builds the hub scene.
        if (std::find(std::begin(kChapterEnds), std::end(kChapterEnds), played) != std::end(kChapterEnds))
            LevelScene::NewMap = true;
        toHub();
    });
}
