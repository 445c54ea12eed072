// The SDK facade, as far as the host's callbacks need it: the video and availability results and
// the flag telling a return from an advert apart from a return to the game. The rest of the
// facade (video veil, notifications, adverts, analytics) joins it later.
#pragma once

#include "engine/object.h"

class SDKUtil : public eng::Object {
public:
    // Created on first use and kept for the process; a director reset clears its flags.
    static SDKUtil* getInstance();

    // The host's video callback; `extra` is not used.
    void OnGetVideoResponse(int result, int extra);
    // Result 1: the video was watched. Anything else logs "fail".
    void getVideoResult(int result);
    // The host's availability callback: logs the result only.
    void OnGetHasResponse(int result, int extra);

    // Set while the game itself has sent the player away (an advert, a video); cleared by the
    // next return to the foreground.
    bool ownActivity = false;

private:
    SDKUtil() = default;
};
