// The native side of the social plug-in class in the Java host. A missing method (or one that
// throws) makes the call a no-op; isLogin then answers false.
//
// The plug-in answers through the exported Java_org_Plugin_Facebook_FacebookPlugin_nativeCallback,
// which copies the text and hands (code, copy) to FacebookMgr on the engine's main thread: at once
// when it arrives there, otherwise queued to the next frame.
#pragma once

extern const char* const FBJavaClassName;

class FacebookInterface {
public:
    // A null `permissions` is passed on as a Java null.
    static void login(int code, const char* permissions);
    // Sends the logout code 2.
    static void logout();
    static bool isLogin();
};
