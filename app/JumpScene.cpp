/*
 * Hides a scene switch behind a full-screen picture. leaveUi lays the cover over the running
 * scene, blocks input and runs the caller's action at the end of the fade; enterUi puts a matching
 * cover on the new layer and removes it after fading out. If the picture cannot be made, the
 * switch still happens, only uncovered.
 */
#include "app/JumpScene.h"

#include "app/AudioUtils.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/keyboard_listener.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/touch_listener.h"

eng::Node* JumpScene::makeCover() {
    eng::Sprite* cover = eng::Sprite::create(kCoverPicture);
    if (!cover) return nullptr;
    eng::Size visible = eng::Director::instance().getVisibleSize();
    cover->setPosition(visible.width / 2, visible.height / 2);
    // A width of 1080 gives a scale of 1.5; at 720 or less the picture keeps its own size.
    if (visible.width > kDesignWidth) cover->setScale(visible.width / kDesignWidth);
    return cover;
}

void JumpScene::takeInput(eng::Node* cover) {
    eng::EventDispatcher& input = eng::Director::instance().getEventDispatcher();
    // A finger already down would still end on a button of the screen being left.
    if (input.isTouchDown()) input.touchCancelled(input.currentTouch().location);
    eng::TouchListener* touches = eng::TouchListener::create();
    touches->setSwallowTouches(true);
    // Claims every new touch wherever it lands, so that swallowing applies to it.
    touches->onBegan = [](const eng::Touch&) { return true; };
    input.addListener(touches, cover);
    eng::KeyboardListener* keys = eng::KeyboardListener::create();
    keys->setSwallowKeys(true);
    input.addListener(keys, cover);
}

void JumpScene::leaveUi(eng::CallFunc* action) {
    if (!action) {
        eng::log("JumpScene::leaveUi: no switch action");
        return;
    }
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    eng::Node* cover = scene ? makeCover() : nullptr;
    if (!cover) {
        eng::log("JumpScene::leaveUi: nothing to cover, switching at once");
        // No node owns the action on this path, so the reference keeps it alive while it runs.
        eng::RefPtr<eng::CallFunc> keep(action);
        action->startWithTarget(nullptr);
        action->step(0.0);
        return;
    }
    scene->addChild(cover, kCoverZOrder);
    takeInput(cover);
    // The fade starts from here; otherwise the picture could flash up at full strength first.
    cover->setOpacity(0);
    cover->runAction(eng::Sequence::create(eng::FadeIn::create(kFadeInSeconds), eng::EmptyStep::create(),
                                           eng::DelayTime::create(kSwitchWaitSeconds), action));
    AudioUtils::playSound(kTransitionSound);
}

void JumpScene::enterUi(eng::Node* layer) {
    if (!layer) {
        eng::log("JumpScene::enterUi: no layer");
        return;
    }
    // This cover takes no input, unlike the one in leaveUi, and without a picture the layer simply
    // appears.
    if (eng::Node* cover = makeCover()) {
        layer->addChild(cover, kCoverZOrder);
        cover->runAction(eng::Sequence::create(eng::DelayTime::create(kRevealWaitSeconds),
                                               eng::FadeOut::create(kFadeOutSeconds), eng::EmptyStep::create(),
                                               eng::RemoveSelf::create()));
    }
    AudioUtils::playSound(kTransitionSound);
}
