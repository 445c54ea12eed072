// The like-page popup: its visit button asks the host to open the game's social page and, 0.2 s
// later, pays a one-time reward (one each of pre-level boosters 0 and 1, saved at once, and 200
// coins queued for the hub's coin flight), whether or not the page was liked. The hub opens it
// from its like button and its popup chains, and stops offering it once "has_thumbs_up" is set.
//
// Decided here: the reward is paid once per popup (a second pay request does nothing), and the
// boosters and "has_thumbs_up" are saved before the hub's reward display is asked to show them.
#pragma once

#include "app/BaseLayer.h"
#include "app/SettingsKeys.h"

namespace eng {
class Timeline;
}

namespace settings {
inline constexpr BoolKey kHasThumbsUp{"has_thumbs_up", false};  // the like reward was paid
}

class TupLayer : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/tup_layer.csb";
    static constexpr const char* kRewardEvent = "thumbs_up_get";
    static constexpr double kVisitSeconds = 0.2;  // from the visit tap to the reward
    static constexpr int kRewardCoins = 200;

    static TupLayer* create();
    bool init() override;
    ~TupLayer() override;
    const char* kindName() const override { return "TupLayer"; }

    void initUi();
    // Gives the reward and closes the popup; the argument is not used.
    void buySuccess(int unused);
    void close();
    bool isClaimed() const { return claimed; }

private:
    bool claimed = false;
    bool closing = false;
    eng::Node* root = nullptr;
    eng::Node* panel = nullptr;
    eng::Timeline* timeline = nullptr;
};
