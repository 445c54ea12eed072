// The native side of the maker's SDK class in the Java host: one static wrapper per Java static
// method. Each looks its method up afresh; when the host lacks the class or the method (or the
// method throws) the request is dropped and the queries answer their neutral values: hasVideo
// true, isFacebookShare false. Null text arguments are sent as "".
//
// The host's four callbacks (exported below as Java_com_quorvalen_QuorvalenSdk_*) are handled on
// the engine's main thread: at once when they arrive there, otherwise queued to the next frame.
#pragma once

extern const char* const SDKJavaClassName;

class SDKInterface {
public:
    static void showInters(int placement);
    static void loadInters(int placement);
    static void showNative(int placement);
    static void hideNative(int placement);
    static bool hasVideo(int placement);
    static void showVideo(int videoType);
    static void startLevel(const char* level);
    static void finishLevel(const char* level);
    static void failLevel(const char* level);
    static void umUserEvent(const char* category, const char* name);
    static void dataPoint(const char* funnel, int dayIndex, int highestLevel);
    static void dataPointVideo(const char* first, const char* second);
    static void firebaselogEvent(const char* event, const char* p1, const char* p2, const char* p3);
    static void firebaseSaveDate(const char* saveText);
    static void firebaseGetDate();
    static bool isFacebookShare();
    static void FacebookShare();
    static void showOpenAd();
    static void closeOpenAd();
};
