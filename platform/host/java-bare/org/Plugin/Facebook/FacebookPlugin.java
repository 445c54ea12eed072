package org.Plugin.Facebook;

import tilecore.host.HostLog;

/**
 * The plug-in of a host that lacks what the game calls: login has another signature and the
 * other methods are missing. The SDK class is missing from this class path altogether.
 */
public final class FacebookPlugin {
    private FacebookPlugin() {}

    public static void login(int code) { HostLog.record("login", code); }
}
