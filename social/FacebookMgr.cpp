/*
 * Requests leave through FacebookInterface and return nothing here; the plug-in's answer comes
 * back separately through OnGetResponse, which hands it to whatever observers are registered at
 * that moment.
 */
#include "social/FacebookMgr.h"

#include "engine/director.h"
#include "engine/log.h"
#include "social/FacebookInterface.h"

FacebookMgr* FacebookMgr::GetInstance() {
    // The initialiser runs once, so the reset hook is added a single time however often the
    // instance is asked for.
    static FacebookMgr* instance = [] {
        FacebookMgr* made = new FacebookMgr();
        eng::Director::instance().addResetHook([made] { made->ClearObservers(); });
        return made;
    }();
    return instance;
}

bool FacebookMgr::IsLogin() const { return FacebookInterface::isLogin(); }

void FacebookMgr::Login() {
    FacebookInterface::login(kSocialLoginCode, nullptr);
    eng::log("FacebookMgr::Login");
}

void FacebookMgr::Logout() {
    FacebookInterface::logout();
    eng::log("FacebookMgr::Logout");
}

void FacebookMgr::OnGetResponse(int code, const char* text) {
    // Only the log line replaces a null text, which %s cannot take; observers still receive the
    // null.
    eng::log("FacebookMgr::OnGetResponse %d [%s]", code, text ? text : "NULL");
    NotifyObserver(code, text);
}
