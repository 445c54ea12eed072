#include "app/SDKUtil.h"

#include "engine/director.h"
#include "engine/log.h"
#include "engine/notification_center.h"

SDKUtil* SDKUtil::getInstance() {
    static SDKUtil* instance = [] {
        SDKUtil* made = new SDKUtil();
        eng::Director::instance().addResetHook([made] { made->ownActivity = false; });
        return made;
    }();
    return instance;
}

void SDKUtil::OnGetVideoResponse(int result, int) { getVideoResult(result); }

void SDKUtil::getVideoResult(int result) {
    if (result != 1) {
        eng::log("fail");
        return;
    }
    // Every screen that offered a video hears it and acts only on its own placement. The video
    // veil and the daily video count join this with the rest of the facade.
    eng::NotificationCenter::instance().post("VideoCallback");
}

void SDKUtil::OnGetHasResponse(int result, int) { eng::log("getHasResult : %d", result); }
