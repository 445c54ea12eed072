// The one object through which the game talks to the maker's SDK in the Java host: rewarded
// videos (with the loading veil and the "VideoCallback" broadcast of a success), adverts by
// placement, level and user analytics, funnel points, analytics events, the cloud copy of the
// save data and the host's store and social pages. Each request becomes one SDKInterface call;
// a host that lacks a method makes the request a no-op. Main thread only.
//
// The loading veil: playVideo covers the running scene with a touch-swallowing veil that removes
// itself after kVeilSeconds, or earlier when the video's result arrives. The veil is a child of
// the scene, above the screen layer, so it also covers the screen's popups (their z-order 500
// ranks them among the layer's children only): nothing beneath it takes a touch until it goes.
// The facade retains the veil it last showed, so a result that comes after the veil's scene was
// replaced finds a live (parentless) veil instead of freed memory; the reference is dropped when
// the veil is removed (by the result or by its own timer) or replaced by the next request's veil.
// A veil is removed from its parent only while it still has one. A scene that goes stops its
// veil's timer, so such a veil is held, off any scene, until the result, the next request or a
// director reset.
//
// An answer pays only the request it answers: playVideo opens a request for its placement, the
// first answer closes it (whatever its result), and a newer request replaces it. An answer with
// no open request (none asked, or that request already answered) is logged and posts nothing, so
// a host that answers twice, or unasked, pays nobody.
#pragma once

#include <cstdint>

#include "app/AdTypes.h"
#include "engine/object.h"
#include "engine/ui_layout_panel.h"

// Accepted by playVideo and never called: a success is announced only by "VideoCallback".
using VideoSelector = void (eng::Object::*)(eng::Object*);

class SDKUtil : public eng::Object {
public:
    static constexpr const char* kVideoCallbackNotification = "VideoCallback";
    static constexpr const char* kVideoNotReadyText = "ADs is loading......";

    static constexpr double kVeilSeconds = 3.0;           // the veil's lifetime when no result comes
    static constexpr int kVeilZOrder = 100;               // on the scene: above the screen and its popups
    static constexpr uint8_t kVeilOpacity = 100;          // of 255
    static constexpr double kSpinnerTurnSeconds = 3.0;    // one full turn of "loading.png"
    static constexpr float kSpinnerHeightFraction = 0.6f; // of the visible height
    static constexpr int kVideoQueryPlacement = 1;        // hasVideo always asks for this one
    // The daily video count grows while it is at most 7, so it stops at 8, the quest's goal.
    static constexpr int kLastCountedVideoCount = 7;
    static constexpr int kFirstVideoCountLevel = 26;      // the daily quests open here
    static constexpr int kFirstPreloadLevel = 6;          // interstitials are preloaded from here
    static constexpr int kLastReportedLevel = 1890;       // above: champion mode, not reported
    // Shown above popups (500) and below the scene-change cover (1000).
    static constexpr int kMessageZOrder = 600;

    // Created on first use and kept for the process; a director reset returns it to its start
    // values (flags cleared, veil dropped).
    static SDKUtil* getInstance();

    // ----- videos -----
    // Records the type, opens the request, shows the veil, sets ownActivity and asks the host for
    // the video. Without a running scene there is no veil (logged); the request still goes out.
    void playVideo(eng::Object* target, VideoSelector selector, VideoType type);
    // Whether a rewarded video is ready; true when the host lacks the query.
    bool hasVideo();
    // The step every video offer shares: when a video is ready, playVideo; otherwise the message
    // kVideoNotReadyText and no request. Returns whether the video was requested.
    bool playVideoWhenReady(VideoType type);
    // The floating kVideoNotReadyText over the running scene, centred, at kMessageZOrder.
    static void showVideoLoadingMessage();

    // The host's video callback; `extra` is not used.
    void OnGetVideoResponse(int result, int extra);
    // Removes the veil and closes the open request; result 1 (watched) counts the day's video and
    // posts "VideoCallback", anything else logs "fail" and posts nothing. Without an open request
    // the answer is logged and ignored.
    void getVideoResult(int result);
    // The host's availability callback: logs the result only.
    void OnGetHasResponse(int result, int extra);

    // ----- adverts -----
    void addInterstitialEvent(InterstitialType type);
    // Only once the highest regular level is kFirstPreloadLevel or more.
    void loadInterstitial(InterstitialType type);
    // Only kTitleNativeAd reaches the host.
    void addNativeEvent(NativeADType type);
    void hideNative(NativeADType type);
    void hideBanner(BannerType type);
    void showOpenAd();
    void closeOpenAd();

    // ----- analytics -----
    // Levels 1 to kLastReportedLevel go out as decimal text; others send nothing (below 1 is
    // logged as a caller's mistake).
    void startLevel(int level);
    void finishLevel(int level);
    void failLevel(int level);
    void addUserEvent(const char* category, const char* name);
    // The name as "new-%s" or "old-%s" (stored "new-player") in a 32-byte text, so names past 27
    // characters are cut; the day number is one more than the days since "new-login-time", and
    // nothing goes out when that is negative. A null name is logged and sends nothing.
    void dataPoint(const char* name);
    void dataPointVideo(const char* kind, const char* where);
    void FirebaselogEvent(const char* name, const char* p1, const char* p2, const char* p3);
    void FireLevelUp(const char* text, int n);
    void FireEarnCurrency(const char* currency, int n);
    void FireSpendCurrency(const char* currency, const char* item, int n);
    void FireTutorialBegan(int n);
    void FireTutorialComplete(int n);
    void FireSelectContent(const char* type, const char* item);
    void FirePostScore(const char* text, int a, int b);
    // The win popup asks and ignores the answer.
    int getFireIntersWin() const { return 2; }

    // ----- cloud save -----
    // Saves "data.dat" and uploads exactly the text that save wrote, once the save writer has
    // written it (the frame goes on; the upload follows at a later frame end or wait).
    void firebaseSaveDate();
    void firebaseGetDate();

    // ----- host pages -----
    void gotoRate();
    void gotoFB();
    void FacebookShare();
    bool isFacebookShare();

    // Some popups add it to x positions.
    float getScaling_Ratio_Width() const { return 0.0f; }

    // The veil of the last video request while it is shown; null otherwise.
    eng::RefPtr<eng::ui::Layout> loadingVeil;
    // Set while the game itself has sent the player away (an advert, a video, the store or the
    // social page); cleared by the next return to the foreground.
    bool ownActivity = false;
    // Set on entering the background, cleared on the return.
    bool wentToBackground = false;
    // The placement of the last video request; meaningless before the first one.
    VideoType videoType = kVideoBoxVideo;
    // Whether the last request (of placement videoType) still waits for its answer.
    bool videoRequestOpen = false;

private:
    SDKUtil() = default;
    void showVeil();
    // Drops the facade's reference and takes the veil off its scene if it is still on one.
    void removeVeil();
    void resetState();
};
