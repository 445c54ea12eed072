/*
 * Stands between the game and SDKInterface, adding the state and the conditions that the plain
 * Java calls lack. A rewarded video runs from playVideo, which opens a request, shows a veil and
 * asks the host, to getVideoResult, which clears the veil, accepts one answer per open request and
 * posts a notification on success. Level reports and interstitial preloads are held back by level
 * limits, and native ads by type. Analytics calls mostly turn numbers into text and pass them
 * through, while cloud uploads wait for the local save.
 */
#include "app/SDKUtil.h"

#include <cstdio>
#include <string>

#include "app/DataManager.h"
#include "app/MyLabel.h"
#include "app/PropSystem.h"
#include "app/SDKInterface.h"
#include "app/SettingsKeys.h"
#include "app/TimeRecorder.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/save_journal.h"
#include "engine/sprite.h"

namespace {

constexpr const char* kSpinnerPicture = "loading.png";
constexpr float kSpinnerTurnDegrees = 360.0f;
constexpr int kRegularTrack = 0;          // DataManager::getMaxLv: the regular levels
constexpr std::size_t kFunnelNameBytes = 32;  // room for "new-" or "old-" and 27 characters

std::string decimal(int n) { return std::to_string(n); }

int highestRegularLevel() { return DataManager::getInstance()->getMaxLv(kRegularTrack); }

// False has two meanings: a level below 1 is logged as a mistake, while one above
// kLastReportedLevel is dropped silently as a normal case.
bool reportableLevel(int level, const char* what) {
    if (level < 1) {
        eng::log("SDKUtil::%s: level %d is not a level, nothing sent", what, level);
        return false;
    }
    return level <= SDKUtil::kLastReportedLevel;
}

}  // namespace

SDKUtil* SDKUtil::getInstance() {
    static SDKUtil* instance = [] {
        SDKUtil* made = new SDKUtil();
        // A reset clears the fields but keeps the object, so pointers to this instance stay valid,
        // as does the `this` held by a veil's timer.
        eng::Director::instance().addResetHook([made] { made->resetState(); });
        return made;
    }();
    return instance;
}

void SDKUtil::resetState() {
    loadingVeil.reset();
    ownActivity = false;
    wentToBackground = false;
    videoType = kVideoBoxVideo;
    videoRequestOpen = false;
}

void SDKUtil::playVideo(eng::Object*, VideoSelector, VideoType type) {
    videoType = type;
    // Opened before the host is asked: a host may answer inside the request.
    videoRequestOpen = true;
    // The veil goes up before the request for the same reason: an answer arriving inside showVideo
    // finds it in place and can remove it.
    showVeil();
    ownActivity = true;
    SDKInterface::showVideo(type);
}

void SDKUtil::showVeil() {
    eng::Director& director = eng::Director::instance();
    eng::Scene* scene = director.getRunningScene();
    // Without a scene just the veil is skipped; playVideo still sends the request.
    if (!scene) {
        eng::log("SDKUtil::playVideo: no running scene, no veil");
        return;
    }
    const eng::Size win = director.getWinSize();
    eng::ui::Layout* veil = eng::ui::Layout::create();
    veil->setName("loadingVeil");
    veil->setContentSize(win);
    veil->setBackGroundColorType(eng::ui::BackgroundType::Solid);
    veil->setBackGroundColor(eng::Color3B{0, 0, 0});
    veil->setBackGroundColorOpacity(kVeilOpacity);
    veil->setTouchEnabled(true);
    scene->addChild(veil, kVeilZOrder);
    // A newer request replaces the reference only: the older veil still leaves on its own timer.
    loadingVeil = veil;

    // The timer takes the veil down even when no answer has come. It leaves videoRequestOpen set,
    // so a late answer still counts.
    veil->runAction(eng::Sequence::create(eng::DelayTime::create(kVeilSeconds), eng::CallFunc::create([this, veil] {
        // The action manager holds the veil while this runs, so dropping our reference is safe.
        if (veil->getParent()) veil->removeFromParent();
        // An older veil's timer must not clear the reference to a newer veil, hence the
        // comparison.
        if (loadingVeil == veil) loadingVeil.reset();
    })));

    // If the picture cannot be loaded, the veil stays up without a spinner.
    if (eng::Sprite* spinner = eng::Sprite::create(kSpinnerPicture)) {
        spinner->setPosition(0.5f * win.width, kSpinnerHeightFraction * win.height);
        spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(kSpinnerTurnSeconds, kSpinnerTurnDegrees)));
        veil->addChild(spinner, kVeilZOrder);
    }
}

void SDKUtil::removeVeil() {
    // Moving the reference out empties loadingVeil at once, while the local one keeps the veil
    // alive through its removal.
    eng::RefPtr<eng::ui::Layout> veil = std::move(loadingVeil);
    if (veil && veil->getParent()) veil->removeFromParent();
}

bool SDKUtil::hasVideo() { return SDKInterface::hasVideo(kVideoQueryPlacement); }

// True means that the video was requested, not that it was watched; the outcome comes later
// through getVideoResult.
bool SDKUtil::playVideoWhenReady(VideoType type) {
    if (!hasVideo()) {
        showVideoLoadingMessage();
        return false;
    }
    playVideo(nullptr, nullptr, type);
    return true;
}

void SDKUtil::showVideoLoadingMessage() {
    eng::Director& director = eng::Director::instance();
    eng::Scene* scene = director.getRunningScene();
    if (!scene) {
        eng::log("SDKUtil: no running scene for \"%s\"", kVideoNotReadyText);
        return;
    }
    MyLabel* message = MyLabel::createFail(kVideoNotReadyText);
    if (!message) {
        eng::log("SDKUtil: could not create the message \"%s\"", kVideoNotReadyText);
        return;
    }
    const eng::Size win = director.getWinSize();
    message->setPosition(0.5f * win.width, 0.5f * win.height);
    scene->addChild(message, kMessageZOrder);
}

void SDKUtil::OnGetVideoResponse(int result, int) { getVideoResult(result); }

void SDKUtil::getVideoResult(int result) {
    // Done before the checks, so a failed or unexpected answer also takes the veil away.
    removeVeil();
    if (!videoRequestOpen) {
        eng::log("SDKUtil: a video answer (%d) with no open request, ignored", result);
        return;
    }
    // Cleared before the notification goes out: a listener may call playVideo again, and clearing
    // afterwards would wipe out that new request.
    videoRequestOpen = false;
    if (result != 1) {
        eng::log("fail");
        return;
    }
    DataManager* data = DataManager::getInstance();
    // The test comes before the increment, so the count stops at kLastCountedVideoCount + 1. Below
    // kFirstVideoCountLevel a video still posts the notification but is not counted.
    if (data->getWatchVideo() <= kLastCountedVideoCount && highestRegularLevel() >= kFirstVideoCountLevel) {
        data->setWatchVideo(data->getWatchVideo() + 1);
        // SaveData writes the player data even when no coin or tool count changed, so the new
        // video count is saved too.
        PropSystem::getInstance()->SaveData();
    }
    // Every screen that offered a video hears it and acts only on its own placement.
    eng::NotificationCenter::instance().post(kVideoCallbackNotification);
}

void SDKUtil::OnGetHasResponse(int result, int) { eng::log("getHasResult : %d", result); }

void SDKUtil::addInterstitialEvent(InterstitialType type) {
    ownActivity = true;
    SDKInterface::showInters(type);
}

void SDKUtil::loadInterstitial(InterstitialType type) {
    // Limits preloading alone; addInterstitialEvent shows an interstitial at any level.
    if (highestRegularLevel() >= kFirstPreloadLevel) SDKInterface::loadInters(type);
}

void SDKUtil::addNativeEvent(NativeADType type) {
    // Other native ad types are ignored, here and in hideNative, so the two stay paired.
    if (type == kTitleNativeAd) SDKInterface::showNative(type);
}

void SDKUtil::hideNative(NativeADType type) {
    if (type == kTitleNativeAd) SDKInterface::hideNative(type);
}

void SDKUtil::hideBanner(BannerType) {}

void SDKUtil::showOpenAd() { SDKInterface::showOpenAd(); }
void SDKUtil::closeOpenAd() { SDKInterface::closeOpenAd(); }

void SDKUtil::startLevel(int level) {
    // The temporary string from decimal lives until the end of the full expression, so its c_str()
    // is valid throughout the call.
    if (reportableLevel(level, "startLevel")) SDKInterface::startLevel(decimal(level).c_str());
}

void SDKUtil::finishLevel(int level) {
    if (reportableLevel(level, "finishLevel")) SDKInterface::finishLevel(decimal(level).c_str());
}

void SDKUtil::failLevel(int level) {
    if (reportableLevel(level, "failLevel")) SDKInterface::failLevel(decimal(level).c_str());
}

void SDKUtil::addUserEvent(const char* category, const char* name) { SDKInterface::umUserEvent(category, name); }

void SDKUtil::dataPoint(const char* name) {
    if (!name) {
        eng::log("SDKUtil::dataPoint: no name, nothing sent");
        return;
    }
    char funnel[kFunnelNameBytes];
    // A longer name is cut to fit, and snprintf still ends the text with a null character.
    std::snprintf(funnel, sizeof funnel, settings::get(settings::kNewPlayer) ? "new-%s" : "old-%s", name);
    const int day = TimeRecorder::getLastDate(settings::kNewLoginTime.name);
    // A negative day means nothing is sent. Otherwise days are reported from 1: a stored
    // difference of 0 goes out as day 1.
    if (day < 0) return;
    SDKInterface::dataPoint(funnel, day + 1, highestRegularLevel());
}

void SDKUtil::dataPointVideo(const char* kind, const char* where) { SDKInterface::dataPointVideo(kind, where); }

void SDKUtil::FirebaselogEvent(const char* name, const char* p1, const char* p2, const char* p3) {
    SDKInterface::firebaselogEvent(name, p1, p2, p3);
}

// The Java method takes three parameters besides the event name, so the Fire helpers fill unused
// ones with "".
void SDKUtil::FireLevelUp(const char* text, int n) { FirebaselogEvent("level_up", text, decimal(n).c_str(), ""); }

void SDKUtil::FireEarnCurrency(const char* currency, int n) {
    FirebaselogEvent("earn_virtual_currency", currency, decimal(n).c_str(), "");
}

void SDKUtil::FireSpendCurrency(const char* currency, const char* item, int n) {
    FirebaselogEvent("spend_virtual_currency", currency, item, decimal(n).c_str());
}

void SDKUtil::FireTutorialBegan(int n) { FirebaselogEvent("tutorial_begin", decimal(n).c_str(), "", ""); }
void SDKUtil::FireTutorialComplete(int n) { FirebaselogEvent("tutorial_complete", decimal(n).c_str(), "", ""); }

void SDKUtil::FireSelectContent(const char* type, const char* item) { FirebaselogEvent("select_content", type, item, ""); }

void SDKUtil::FirePostScore(const char* text, int a, int b) {
    FirebaselogEvent("post_score", text, decimal(a).c_str(), decimal(b).c_str());
}

void SDKUtil::firebaseSaveDate() {
    eng::log("---------firebaseSaveDate!!!");
    DataManager* data = DataManager::getInstance();
    data->saveData();
    // The upload leaves once the save writer has written this save, so the cloud never holds a
    // state the disk lacks; the frame does not wait for it.
    eng::SaveJournal::commitPending();
    // The text is taken now and owned by the closure, so changes made while the writer is busy
    // stay out of this upload.
    eng::SaveJournal::whenWritten([text = data->getsaveDate()] { SDKInterface::firebaseSaveDate(text.c_str()); });
}

void SDKUtil::firebaseGetDate() { SDKInterface::firebaseGetDate(); }

void SDKUtil::gotoRate() {
    ownActivity = true;
    SDKInterface::umUserEvent("rate", "rate");
}

void SDKUtil::gotoFB() {
    ownActivity = true;
    SDKInterface::umUserEvent("like", "like");
}

void SDKUtil::FacebookShare() { SDKInterface::FacebookShare(); }
bool SDKUtil::isFacebookShare() { return SDKInterface::isFacebookShare(); }
