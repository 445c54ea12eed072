// The scene-transition cover. The leaving screen fades a full-screen picture in and runs the
// switch behind it; the arriving screen starts under the opaque picture and fades it out. Both
// halves are fire-and-forget: the actions run on their own cover sprite and end with it. The
// leaving cover is the top of its scene for touches and keys and swallows them all: nothing of
// the screen being left acts once its switch has begun (a finger down then is cancelled).
//
// Timeline of a switch from leaveUi at t = 0: opaque at 0.5 s, switch at 0.7 s, the new screen's
// cover stays opaque until 1.2 s and is gone at 1.7 s.
#pragma once

#include "engine/node.h"

namespace eng {
class CallFunc;
}

class JumpScene : public eng::Layer {
public:
    static constexpr const char* kCoverPicture = "loading1.png";
    static constexpr const char* kTransitionSound = "music/guochang.mp3";
    static constexpr int kCoverZOrder = 1000;  // above every popup (500) and the win popup (100)
    static constexpr float kDesignWidth = 720.0f;  // points the cover is drawn for
    static constexpr float kFadeInSeconds = 0.5f;
    static constexpr float kSwitchWaitSeconds = 0.2f;  // opaque before the switch runs
    static constexpr float kRevealWaitSeconds = 0.5f;  // opaque after the new screen appears
    static constexpr float kFadeOutSeconds = 0.5f;

    // Covers the running scene and runs `action` 0.7 s later. Without a running scene nothing
    // needs covering: `action` runs at once (logged). A null action is logged and ignored.
    static void leaveUi(eng::CallFunc* action);
    // Puts the opaque cover on `layer` and fades it out. A null layer is logged and ignored.
    static void enterUi(eng::Node* layer);

private:
    // The cover picture centred on the visible area, scaled up on screens wider than 720 points.
    static eng::Node* makeCover();
    // Binds to the cover listeners that take every touch and key while it is up.
    static void takeInput(eng::Node* cover);
};
