package org.Plugin.Facebook;

import tilecore.host.HostLog;

/** Stand-in of the social plug-in: records every call; answers are sent with fire(). */
public final class FacebookPlugin {
    static {
        System.loadLibrary("tilecore");
    }

    private FacebookPlugin() {}

    public static native void nativeCallback(int code, String text);

    public static void login(int code, String permissions) { HostLog.record("login", code, permissions); }
    public static void logout(int code) { HostLog.record("logout", code); }

    public static boolean isLogin() {
        HostLog.record("isLogin");
        return HostLog.answer("isLogin", false);
    }

    /** Sends an answer into the library, now or from a Java thread. */
    public static void fire(int code, String text, boolean onThread) {
        HostLog.deliver(() -> nativeCallback(code, text), onThread);
    }
}
