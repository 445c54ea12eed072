/*
 * Builds the settings popup from its layout, flips the two audio switches and takes the player out
 * of the current scene. initUi fills the node pointers that the other methods share; they stay
 * null when the layout or its panel is missing, so the button code tests them. leave chooses its
 * path by which scene pointer is set, and in a level it goes either straight to leaveLevel or
 * through openQuitConfirmation. That page ends in keepPlaying, which brings the settings back, or
 * in quit, where the streak and the life are taken.
 */
#include "hub/SetLayer.h"

#include <algorithm>

#include "app/AudioUtils.h"
#include "app/GameScene.h"
#include "app/JumpScene.h"
#include "app/LifeSystem.h"
#include "app/MyUtils.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "app/StartScene.h"
#include "arena/Carnival.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/timeline.h"
#include "engine/ui_button.h"
#include "engine/ui_layout.h"
#include "engine/ui_layout_panel.h"
#include "engine/ui_page_view.h"
#include "hub/LevelScene.h"
#include "hub/RewardingGuard.h"
#include "levelplay/LevelPopups.h"

namespace {

constexpr const char* kPanelName = "shezhijiem_1";
constexpr int kQuitZOrder = 121;
constexpr int kLifePage = 0;
constexpr int kStreakPage = 1;
constexpr float kGlowTurnSeconds = 4.0f;
constexpr float kQuitHideSeconds = 0.01f;

// Quitting takes a life only while this holds.
bool livesCounted() { return LifeSystem::getInstance()->isTimeOne; }
// The streak is asked about and cleared only for scene type 0; leaveLevel sends type 1 to the
// arena.
bool normalLevel() { return GameScene::g_sceneType == 0; }

// Leaves the level for the arena screen or the home scene.
void leaveLevel() {
    // The scene type is read when leaveUi runs the callback, not at the tap.
    JumpScene::leaveUi(eng::CallFunc::create([] {
        if (GameScene::g_sceneType == 1) eng::Director::instance().replaceScene(Carnival::createScene());
        else eng::Director::instance().replaceScene(LevelScene::createScene());
    }));
}

}  // namespace

SetLayer* SetLayer::create() { return eng::make<SetLayer>(); }

// init reports success even when initUi stops early, so a missing layout does not make it fail.
bool SetLayer::init() {
    if (!BaseLayer::init()) return false;
    initUi();
    return true;
}

void SetLayer::initUi() {
    eng::ui::LoadedLayout layout = eng::ui::LayoutLoader::load(kLayout);
    if (!layout) return;
    root = layout.root;
    timeline = layout.timeline;
    eng::Size visible = eng::Director::instance().getVisibleSize();
    root->setAnchorPoint({0.5f, 0.5f});
    root->setPosition(visible.width / 2, visible.height / 2);
    addChild(root);
    MyUtils::popLayer(root);
    levelpopup::playFrames(timeline, 0, 50);

    eng::Node* panel = root->getChildByName(kPanelName);
    if (!panel) {
        eng::log("SetLayer: %s has no %s", kLayout, kPanelName);
        return;
    }
    musicButton = panel->getChildByName<eng::ui::Button>("Button_m");
    soundButton = panel->getChildByName<eng::ui::Button>("Button_s");
    leaveButton = panel->getChildByName<eng::ui::Button>("Button_x");
    eng::ui::Button* closeButton = panel->getChildByName<eng::ui::Button>("Button_5");
    levelpopup::onTap(closeButton, [this, closeButton] {
        // A tap is dropped while any hold is up, including the one close() raises, so the closing
        // frames cannot be started twice.
        if (LevelScene::rewarding) return;
        closeButton->setTouchEnabled(false);
        close();
    });
    levelpopup::onTap(musicButton, [this] { toggleMusic(); });
    levelpopup::onTap(soundButton, [this] { toggleSound(); });
    levelpopup::onTap(leaveButton, [this] { leave(); });

    // Only the off pictures are loaded here, so the layout itself has to show both switches as on.
    soundOn = settings::get(settings::kSound);
    musicOn = settings::get(settings::kMusic);
    if (musicButton && !musicOn) musicButton->loadTextures(kMusicOff, kMusicOff);
    if (soundButton && !soundOn) soundButton->loadTextures(kSoundOff, kSoundOff);
}

void SetLayer::close() {
    // The hold lasts for the closing frames; if the scene goes first, the leave hook drops it.
    guard::raise(this);
    levelpopup::playClosing(timeline, 70, 90, [this] {
        // removeFromParent may destroy this layer, so it comes last and nothing after it may use
        // `this`.
        guard::release(this);
        SDKUtil::getInstance()->addInterstitialEvent(kSettingsClosedInterstitial);
        removeFromParent();
    });
}

void SetLayer::toggleMusic() {
    // The picture is chosen from the old value, before the flip: music that is on gets the off
    // picture.
    const char* picture = musicOn ? kMusicOff : kMusicOn;
    if (musicButton) musicButton->loadTextures(picture, picture);
    musicOn = !musicOn;
    AudioUtils::music = musicOn;
    // AudioUtils::music is already written here, so the call can see the new value; it is made on
    // switching off too.
    if (LevelScene::myLevelScene) AudioUtils::playLevelMusic();
    else if (GameScene::myGameScene) AudioUtils::playGameMusic();
    else if (StartScene::mystartScene) AudioUtils::StartHomeMusic();
    settings::set(settings::kMusic, musicOn);
}

void SetLayer::toggleSound() {
    const char* picture = soundOn ? kSoundOff : kSoundOn;
    if (soundButton) soundButton->loadTextures(picture, picture);
    soundOn = !soundOn;
    AudioUtils::sound = soundOn;
    settings::set(settings::kSound, soundOn);
}

void SetLayer::leave() {
    // The hub is tested first, then the level; with neither set, the popup is taken to be on the
    // title.
    if (LevelScene::myLevelScene) {
        if (leaveButton) leaveButton->setTouchEnabled(false);
        JumpScene::leaveUi(eng::CallFunc::create(
            [] { eng::Director::instance().replaceScene(StartScene::createScene()); }));
        return;
    }
    if (GameScene::myGameScene) {
        if (leaveButton) leaveButton->setTouchEnabled(false);
        const int streak = settings::get(settings::kLianshengLevel);
        // A streak of 3 in a type 0 level asks even when no life is at stake; with no streak and
        // no life counted the level is left at once.
        if (livesCounted() || (streak > 0 && normalLevel())) openQuitConfirmation();
        else leaveLevel();
        SDKUtil::getInstance()->addInterstitialEvent(kLevelLostInterstitial);
        return;
    }
    SDKUtil::getInstance()->addNativeEvent(kTitleNativeAd);
}

void SetLayer::openQuitConfirmation() {
    eng::ui::LoadedLayout layout = eng::ui::LayoutLoader::load(kQuitLayout);
    if (!layout) {
        // Without its page the leave goes on as a confirmed quit would.
        quit();
        return;
    }
    // Hidden, not removed, because keepPlaying shows it again.
    if (root) root->setVisible(false);
    confirmation = layout.root;
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    confirmation->setAnchorPoint({0.5f, 0.5f});
    confirmation->setPosition(visible.width / 2, visible.height / 2);
    addChild(confirmation, kQuitZOrder, kQuitName);
    MyUtils::popLayer(confirmation);
    levelpopup::playFrames(layout.timeline, 0, 30);
    eng::Node* box = confirmation->getChildByName("quitbg");
    pages = box ? box->getChildByName<eng::ui::PageView>("PageView_1") : nullptr;
    levelpopup::onTap(box ? box->getChildByName<eng::ui::Button>("Button_1") : nullptr, [this] { keepPlaying(); });
    quitButton = box ? box->getChildByName<eng::ui::Button>("Button_2") : nullptr;
    levelpopup::onTap(quitButton, [this] { quit(); });
    // With no life at stake, the streak is the reason for asking, so the life page is passed over.
    if (!livesCounted() && normalLevel() && pages) {
        if (pages->getPages().size() > kStreakPage) pages->getPages()[kStreakPage]->setVisible(true);
        pages->scrollToPage(kStreakPage);
    }
    if (eng::Node* glow = box ? box->getChildByName("guang") : nullptr)
        glow->runAction(eng::RepeatForever::create(eng::RotateBy::create(kGlowTurnSeconds, -360.0f)));
}

void SetLayer::keepPlaying() {
    if (!confirmation) return;
    if (leaveButton) leaveButton->setTouchEnabled(true);
    eng::Node* page = confirmation;
    // Cleared before the hiding starts, so a second tap returns at the first test.
    confirmation = nullptr;
    pages = nullptr;
    quitButton = nullptr;
    page->runAction(MyUtils::hideLayer(kQuitHideSeconds, [this] {
        if (root) root->setVisible(true);
    }));
}

void SetLayer::quit() {
    const bool streakPage = settings::get(settings::kLianshengLevel) > 0 && normalLevel();
    if (streakPage) {
        // At index -1 the tap only brings up the streak page and returns before anything is taken.
        // A tap at another index goes on: a streak of 3 becomes 0 and, when lives count, 5 lives
        // become 4.
        if (pages && pages->getCurrentPageIndex() == -1) {
            if (pages->getPages().size() > kStreakPage) pages->getPages()[kStreakPage]->setVisible(true);
            pages->scrollToPage(kStreakPage);
            return;
        }
        if (pages && !pages->getPages().empty()) pages->getPages()[kLifePage]->setVisible(false);
        settings::set(settings::kLianshengLevel, 0);
        settings::set(settings::kLianshengNowLevel, 0);
    }
    // This stands below the early return because the same button must still confirm on the streak
    // page.
    if (quitButton) quitButton->setTouchEnabled(false);
    if (livesCounted()) settings::set(settings::kLife, std::max(0, settings::get(settings::kLife) - 1));
    leaveLevel();
    SDKUtil::getInstance()->addUserEvent("bonus", "game_exit");
}
