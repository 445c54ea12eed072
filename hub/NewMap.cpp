/*
 * Shows the celebration popup for a newly reached chapter, or for champion mode, and lets the
 * player share a screenshot of it. init raises the rewarding guard, fills in the picture and
 * title, and plays the opening in two parts; the guard falls when the second part ends. Until then
 * both buttons ignore taps. updata fills the title bar from the middle of the opening on. share
 * hides the controls, captures the screen and closes the popup after a delay, while close hides
 * the popup and, in champion mode, goes on to the map page's openstage.
 */
#include "hub/NewMap.h"

#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/MyUtils.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/screen_capture.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/timeline.h"
#include "engine/ui_button.h"
#include "engine/ui_loading_bar.h"
#include "hub/ChapterPicture.h"
#include "hub/ChapterTable.h"
#include "hub/HubConstants.h"
#include "hub/LevelScene.h"
#include "hub/MainLayer.h"
#include "hub/RewardingGuard.h"
#include "levelplay/LevelPopups.h"
#include "rewards/FloatingTip.h"

using namespace hub;

namespace {

constexpr const char* kCelebration = "lizi/newlevel.plist";
constexpr const char* kChampionPicture = "xuanguan/chambg.png";
constexpr const char* kChampionTitle = "xuanguan/biaoticham.png";
constexpr const char* kLogo = "logo.png";
constexpr const char* kShareSound = "music/daocao1.mp3";
constexpr int kCelebratedChapters = 10;  // the chapters whose first level the popup recognises
// At 2 percent a tick and 60 ticks a second, an empty bar is full after 50 ticks, a little over
// 0.8 seconds.
constexpr int kFillStep = 2;             // percent per tick
constexpr float kFillTickSeconds = 1.0f / 60.0f;
constexpr float kHaloTurnSeconds = 4.0f;
constexpr float kHaloTurn = -270.0f;
constexpr float kMessageRise = 150.0f;
constexpr int kMessageZOrder = 2;
constexpr float kLogoRise = 30.0f;
constexpr float kLogoScale = 0.8f;
constexpr float kShareCloseSeconds = 1.5f;

}  // namespace

NewMap* NewMap::create() { return eng::make<NewMap>(); }

bool NewMap::init() {
    if (!BaseLayer::init()) return false;
    // Raised before anything is built. Each way out of init must release it, directly or through
    // the timeline, or the taps stay blocked.
    guard::raise(this);
    const int maxLevel = DataManager::getInstance()->getMaxLv(0);
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);
    root = layout.root;
    timeline = layout.timeline;
    // Without a layout the popup still counts as created, but is empty; close has its own branch
    // for this case.
    if (!root) {
        guard::release(this);
        return true;
    }
    root->setScale(1.0f);
    bg = root->getChildByName("bg");
    eng::Node* background = root->getChildByName("background");
    di = bg ? bg->getChildByName("di") : nullptr;
    titleBar = bg ? bg->getChildByName<eng::ui::LoadingBar>("biaoti") : nullptr;
    if (titleBar) titleBar->setPercent(0);

    const eng::Size win = eng::Director::instance().getVisibleSize();
    if (eng::ParticleSystem* party = eng::ParticleSystem::create(kCelebration)) {
        party->setAutoRemoveOnFinish(true);
        party->setPosition(win.width / 2, win.height);
        addChild(party, 100);
    }
    if (bg)
        if (eng::Node* halo = bg->getChildByName("guangquan"))
            halo->runAction(eng::RepeatForever::create(eng::RotateBy::create(kHaloTurnSeconds, kHaloTurn)));

    eng::ui::Button* closeX = di ? di->getChildByName<eng::ui::Button>("Button_x") : nullptr;
    closeButton = closeX;
    // The button is switched off before close, so a second tap cannot start the hiding twice.
    levelpopup::onTap(closeX, BaseLayer::TouchCallBack, [this, closeX] {
        if (LevelScene::rewarding) return;
        closeX->setTouchEnabled(false);
        close();
    });
    levelpopup::onTap(di ? di->getChildByName<eng::ui::Button>("Button_fenxiang") : nullptr, BaseLayer::TouchCallBack,
                      [this] {
                          if (!LevelScene::rewarding) share();
                      });

    const float w = win.width;
    if (w < kDesignWidth) {
        scaleAboutCentre(bg, w / kDesignWidth);
        if (background) background->setScale(kDesignWidth / w);
        // The full height freed by the shrink, in the shrunken units: at 0.8 of the design width
        // it is 0.2 / 0.8 = 0.25 of the design height. The panel goes down by half of it. The
        // close button is the panel's child and goes up by all of it, so it ends half of it
        // higher.
        const float o = (1 - w / kDesignWidth) * kDesignHeight * kDesignWidth / w;
        if (di) di->setPositionY(di->getPositionY() - o / 2);
        if (closeX) closeX->setPositionY(closeX->getPositionY() + o);
    } else if (background) {
        background->setScale(w / kDesignWidth);
    }

    eng::Sprite* frame = bg ? bg->getChildByName<eng::Sprite>("bgsprite") : nullptr;
    // Champion mode is tested first, so no chapter is looked up and no pet is created for it.
    if (settings::get(settings::kIsRankModel)) {
        if (frame) frame->setTexture(kChampionPicture);
        if (titleBar) titleBar->loadTexture(kChampionTitle);
    } else {
        for (int k = 1; k <= kCelebratedChapters; ++k) {
            // k counts chapters from 1 while the chapter table counts from 0, hence k - 1. If
            // maxLevel is not the first level of one of these chapters, the layout's own picture
            // and title stay and there is no pet.
            if (maxLevel != chapterFirstLevel(k - 1)) continue;
            chapter = k;
            // The pet stays hidden until the first part of the opening has ended. It remains null
            // if the picture or the pet cannot be made, so later uses test it.
            if (eng::Sprite* picture = addChapterPicture(frame, k))
                if ((pet = addChapterPet(picture))) pet->setVisible(false);
            if (titleBar)
                titleBar->loadTexture(chapterTitle(k - 1));
            break;
        }
    }

    // The opening needs frames 50 and 120. With a shorter timeline the callbacks that show the
    // pet, fill the bar and release the guard could not all run, so those steps are done here at
    // once.
    if (!timeline || timeline->getLength() < 120) {
        eng::log("NewMap: %s has no timeline of 120 frames", kLayout);
        if (pet) pet->setVisible(true);
        schedule([this](float dt) { updata(dt); }, "updata", kFillTickSeconds);
        guard::release(this);
        return true;
    }
    // Frame 50 ends the first part: the bar starts to fill, the pet appears and the rest is played
    // up to frame 120, where the guard is released. Both callbacks are set before play.
    timeline->setFrameEndCallback(50, "close", [this] {
        schedule([this](float dt) { updata(dt); }, "updata", kFillTickSeconds);
        if (pet) pet->setVisible(true);
        timeline->play(50, 120);
    });
    timeline->setFrameEndCallback(120, "close", [this] { guard::release(this); });
    timeline->play(0, 50);
    return true;
}

void NewMap::updata(float) {
    fillPercent += kFillStep;
    // The cap keeps the bar at 100 if the step is changed to one that overshoots; a step of 3
    // would reach 102.
    if (titleBar) titleBar->setPercent(static_cast<float>(std::min(fillPercent, 100)));
    if (fillPercent >= 100) unschedule("updata");
}

void NewMap::setMainSkin(int skin) { dressCostume(pet, skin); }

void NewMap::share() {
    SDKUtil* sdk = SDKUtil::getInstance();
    // Where sharing is not available, a message appears above the share button and the popup stays
    // as it was.
    if (!sdk->isFacebookShare()) {
        const eng::Node* shareButton = di ? di->getChildByName("Button_fenxiang") : nullptr;
        const eng::Vec2 at{di ? di->getContentSize().width / 2 : 0,
                           (shareButton ? shareButton->getPositionY() : 0) + kMessageRise};
        rewards::showFloatingTip(tipHolder, di, at, kMessageZOrder, kShareFailedText);
        return;
    }
    if (!shareReady) return;
    // Blocks a second share while a capture is under way. It opens again when the capture fails or
    // just before the popup closes.
    shareReady = false;
    // The controls are hidden and the logo is added before the capture, so that the picture shows
    // the logo in place of the buttons.
    if (closeButton) closeButton->setVisible(false);
    if (di) di->setVisible(false);
    if (bg)
        if (eng::Sprite* logo = eng::Sprite::create(kLogo)) {
            logo->setScale(kLogoScale);
            logo->setPosition(bg->getContentSize().width / 2, logo->getContentSize().height / 2 + kLogoRise);
            bg->addChild(logo, 10);
        }
    // Each capture is given the same file name, so the texture cached from an earlier one would
    // hide the new picture. The path is empty before the first capture.
    if (!screenshotPath.empty()) eng::TextureCache::instance().removeTextureForKey(screenshotPath);
    retain();  // the capture may report after the popup has been closed
    eng::ScreenCapture::captureScreen(
        [this](bool succeeded, const std::string& path) {
            if (!succeeded) {
                if (closeButton) closeButton->setVisible(true);
                if (di) di->setVisible(true);
                eng::log("Capture screen failed.");
                shareReady = true;
                // Pairs with the retain above; each branch of the callback must release exactly
                // once. It comes after the last use of the members, because it may destroy the
                // popup.
                release();
                return;
            }
            AudioUtils::playSound(kShareSound);
            screenshotPath = path;
            if (closeButton) closeButton->setVisible(true);
            SDKUtil::getInstance()->FacebookShare();
            // The popup stays up for 1.5 seconds after the share has been started, then closes by
            // itself.
            runAction(eng::Sequence::create(eng::DelayTime::create(kShareCloseSeconds), eng::CallFunc::create([this] {
                                                shareReady = true;
                                                close();
                                            })));
            release();
        },
        kScreenshotFile);
}

void NewMap::close() {
    // With no root there is nothing to animate, and init has already released its guard, so the
    // popup is removed directly.
    if (!root) {
        LevelScene::propshow = false;
        removeFromParent();
        return;
    }
    // Holds taps off while the popup hides; the callback releases it before the popup is removed.
    guard::raise(this);
    root->runAction(MyUtils::hideLayer(0.01f, [this] {
        guard::release(this);
        LevelScene::propshow = false;
        const bool champion = settings::get(settings::kIsRankModel);
        // The hub pointer and the mode are copied to locals because removeFromParent may destroy
        // this popup. Nothing after that call may touch its members.
        LevelScene* hubLayer = LevelScene::myLevelScene;
        removeFromParent();
        // Runs after the popup is gone, and only if the hub and its map page still exist.
        if (champion && hubLayer && hubLayer->getMapPage()) hubLayer->getMapPage()->openstage();
    }));
}
