package com.quorvalen;

import tilecore.host.HostLog;

/** Stand-in of the maker's SDK class: records every call and answers as scripted in HostLog. */
public final class QuorvalenSdk {
    static {
        System.loadLibrary("tilecore");
    }

    private QuorvalenSdk() {}

    public static native void VideoCallBack(int result, int extra);
    public static native void HasCallBack(int result, int extra);
    public static native void AdCallBack();
    public static native void GetDateCallBack(long date);

    public static void showInters(int placement) { HostLog.record("showInters", placement); }
    public static void loadInters(int placement) { HostLog.record("loadInters", placement); }
    public static void showNative(int placement) { HostLog.record("showNative", placement); }
    public static void hideNative(int placement) { HostLog.record("hideNative", placement); }

    public static boolean hasVideo(int placement) {
        HostLog.record("hasVideo", placement);
        return HostLog.answer("hasVideo", true);
    }

    /** Plays the video at once: the result callback arrives inside this call. */
    public static void showVideo(int type) {
        HostLog.record("showVideo", type);
        int result = HostLog.videoResult();
        if (result != HostLog.NO_CALLBACK) VideoCallBack(result, type);
    }

    public static void UMStartLevel(String level) { HostLog.record("UMStartLevel", level); }
    public static void UMFinishLevel(String level) { HostLog.record("UMFinishLevel", level); }
    public static void UMFailLevel(String level) { HostLog.record("UMFailLevel", level); }
    public static void UMUserAgent(String category, String name) { HostLog.record("UMUserAgent", category, name); }

    public static void dataPoint(String funnel, int day, int level) {
        HostLog.record("dataPoint", funnel, day, level);
    }

    public static void dataPointVideo(String a, String b) { HostLog.record("dataPointVideo", a, b); }

    public static void FirebaselogEvent(String event, String p1, String p2, String p3) {
        HostLog.record("FirebaselogEvent", event, p1, p2, p3);
    }

    public static void firebaseSaveDate(String save) { HostLog.record("firebaseSaveDate", save); }
    public static void firebaseGetDate() { HostLog.record("firebaseGetDate"); }

    public static boolean isFacebookShare() {
        HostLog.record("isFacebookShare");
        return HostLog.answer("isFacebookShare", false);
    }

    public static void FacebookShare() { HostLog.record("FacebookShare"); }
    public static void showOpenAd() { HostLog.record("showOpenAd"); }
    public static void closeOpenAd() { HostLog.record("closeOpenAd"); }

    /**
     * Sends a callback into the library: "video" (a = result, b = extra), "has" (a, b), "ad",
     * "date" (a = the date). False for an unknown kind.
     */
    public static boolean fire(String kind, int a, int b, boolean onThread) {
        Runnable callback;
        switch (kind) {
            case "video": callback = () -> VideoCallBack(a, b); break;
            case "has": callback = () -> HasCallBack(a, b); break;
            case "ad": callback = QuorvalenSdk::AdCallBack; break;
            case "date": callback = () -> GetDateCallBack(a); break;
            default: return false;
        }
        HostLog.deliver(callback, onThread);
        return true;
    }
}
