#include "app/AppDelegate.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "app/AudioUtils.h"
#include "app/GameScene.h"
#include "app/GlobalSchedule.h"
#include "app/LifeSystem.h"
#include "app/LoadingScene.h"
#include "app/ParticalPool.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/save_journal.h"
#include "hub/LevelScene.h"
#include "jni/native_entry.h"

namespace {

std::unique_ptr<AppDelegate> g_delegate;

int32_t secondsAway(int64_t now, int64_t stamp) {
    int64_t away = now - stamp;
    away = std::clamp<int64_t>(away, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(away);
}

}  // namespace

AppDelegate* currentAppDelegate() { return g_delegate.get(); }

extern "C" void tilecore_main(JNIEnv*) {
    eng::logTagged("main", "tilecore_main");
    // The new delegate exists before the old one goes, so the engine's instance is never empty.
    auto next = std::make_unique<AppDelegate>();
    g_delegate = std::move(next);
}

extern "C" void tilecore_exit() { g_delegate.reset(); }

AppDelegate::~AppDelegate() {
    // The boot's preload thread still writes to the audio engine and the log, which the host's
    // next start resets and the end of the process frees.
    LoadingScene::waitForPreloads();
    GlobalSchedule::stop();
    // As on a trip to the background: the next start credits lives from this moment only.
    LifeSystem::enterBackground();
    ParticalPool::getInstance()->destroy();
    SpinAnimation::destroy();
    // No frame ends after the teardown: everything pending is on disk before it returns.
    eng::SaveJournal::flush();
}

void AppDelegate::initContextAttributes() {
    eng::ContextAttributes attrs;
    attrs.red = attrs.green = attrs.blue = attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    attrs.multisampling = 0;
    eng::Director::instance().setContextAttributes(attrs);
}

bool AppDelegate::didFinishLaunching() {
    eng::SaveJournal::recover();
    eng::Director& director = eng::Director::instance();
    if (!director.hasView()) director.createView(kViewName);
    director.setDisplayStats(false);
    setAnimationInterval(kFrameSeconds);
    director.setDesignResolutionFixedHeight({kDesignWidth, kDesignHeight});
    GlobalSchedule::start(kTickerSeconds, 0.0f);
    director.runWithScene(LoadingScene::createScene());
    return true;
}

void AppDelegate::didEnterBackground() {
    eng::Director::instance().stopAnimation();
    settings::set(settings::kSecToBack, eng::Clock::now());
    eng::log("--------Background --------");
    // Lives re-stamp their clock, so the catch-up on return credits only the time away.
    LifeSystem::enterBackground();
    SDKUtil::getInstance()->wentToBackground = true;
    if (AudioUtils::music) AudioUtils::pauseSound(AudioUtils::nowid);
    // No frame ends while away, and the host may be killed there: on disk before it returns.
    eng::SaveJournal::flush();
}

void AppDelegate::willEnterForeground() {
    eng::Director::instance().startAnimation();
    int32_t now = eng::Clock::now();
    int32_t stamp = settings::get(settings::kSecToBack, now);
    GlobalSchedule::setPlayTimes(secondsAway(now, stamp));
    LifeSystem::getInstance()->timeAndTime();
    if (AudioUtils::music) AudioUtils::resumeSound(AudioUtils::nowid);
    eng::log("-------- rForeground --------");

    SDKUtil* sdk = SDKUtil::getInstance();
    if (sdk->ownActivity) {
        // The game itself sent the player away (an advert, a video, a store or rating page).
        sdk->ownActivity = false;
    } else if ((GameScene::myGameScene || LevelScene::myLevelScene) && sdk->wentToBackground) {
        sdk->addUserEvent("bonus", "back_to_game");
    }
    sdk->wentToBackground = false;
}
