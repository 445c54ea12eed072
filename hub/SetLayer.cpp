#include "hub/SetLayer.h"

#include "app/AudioUtils.h"
#include "app/GameScene.h"
#include "app/JumpScene.h"
#include "app/MyUtils.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "app/StartScene.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/ui_button.h"
#include "engine/ui_layout.h"
#include "hub/LevelScene.h"

namespace {

constexpr const char* kPanelName = "shezhijiem_1";

// The button's handler runs only when the touch ends, after the shared squeeze feedback.
void onTap(eng::ui::Button* button, std::function<void()> action) {
    if (!button) return;
    button->addTouchEventListener([action = std::move(action)](eng::Widget* sender, eng::TouchEventType type) {
        MyUtils::TouchCallBack(sender, type);
        if (type == eng::TouchEventType::Ended) action();
    });
}

}  // namespace

SetLayer* SetLayer::create() { return eng::make<SetLayer>(); }

bool SetLayer::init() {
    if (!BaseLayer::init()) return false;
    initUi();
    return true;
}

void SetLayer::initUi() {
    eng::ui::LoadedLayout layout = eng::ui::LayoutLoader::load(kLayout);
    if (!layout) return;
    root = layout.root;
    eng::Size visible = eng::Director::instance().getVisibleSize();
    root->setAnchorPoint({0.5f, 0.5f});
    root->setPosition(visible.width / 2, visible.height / 2);
    addChild(root);

    eng::Node* panel = root->getChildByName(kPanelName);
    if (!panel) {
        eng::log("SetLayer: %s has no %s", kLayout, kPanelName);
        return;
    }
    musicButton = panel->getChildByName<eng::ui::Button>("Button_m");
    soundButton = panel->getChildByName<eng::ui::Button>("Button_s");
    leaveButton = panel->getChildByName<eng::ui::Button>("Button_x");
    onTap(panel->getChildByName<eng::ui::Button>("Button_5"), [this] {
        if (!LevelScene::rewarding) close();
    });
    onTap(musicButton, [this] { toggleMusic(); });
    onTap(soundButton, [this] { toggleSound(); });
    onTap(leaveButton, [this] { leave(); });

    soundOn = settings::get(settings::kSound);
    musicOn = settings::get(settings::kMusic);
    if (musicButton && !musicOn) musicButton->loadTextures(kMusicOff, kMusicOff);
    if (soundButton && !soundOn) soundButton->loadTextures(kSoundOff, kSoundOff);
}

void SetLayer::close() { removeFromParent(); }

void SetLayer::toggleMusic() {
    const char* picture = musicOn ? kMusicOff : kMusicOn;
    if (musicButton) musicButton->loadTextures(picture, picture);
    musicOn = !musicOn;
    AudioUtils::music = musicOn;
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
    if (LevelScene::myLevelScene) {
        JumpScene::leaveUi(eng::CallFunc::create(
            [] { eng::Director::instance().replaceScene(StartScene::createScene()); }));
        return;
    }
    if (GameScene::myGameScene) {
        settings::set(settings::kLianshengLevel, 0);
        if (leaveButton) leaveButton->setTouchEnabled(false);
        JumpScene::leaveUi(eng::CallFunc::create(
            [] { eng::Director::instance().replaceScene(LevelScene::createScene()); }));
        return;
    }
    SDKUtil::getInstance()->addNativeEvent(kTitleNativeAd);
}
