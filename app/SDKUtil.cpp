#include "app/SDKUtil.h"

#include "engine/director.h"
#include "engine/log.h"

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
    // The reward broadcast comes with the rest of the facade.
}

void SDKUtil::OnGetHasResponse(int result, int) { eng::log("getHasResult : %d", result); }
