// The popups the hub opens, in one place: the lives popup is the real one; the level start, the
// chapter list and the offline reward are not built yet. Each is a modal stand-in named after the popup it stands for, with
// a close button ("Button_close"); the level start's play button ("Button_play") starts the
// current level under the transition cover. Each is replaced here by its popup's own behaviour.
#pragma once

#include "app/BaseLayer.h"

class HubPopupStandIn : public BaseLayer {
public:
    static HubPopupStandIn* create(const char* kind, bool startsLevel);
    const char* kindName() const override { return kind; }

private:
    bool initWith(const char* kind, bool startsLevel);
    const char* kind = "HubPopup";
    bool leaving = false;
};

namespace hubpopup {

eng::Node* createPlayLayer();
eng::Node* createLifeLayer();
eng::Node* createLevelMap();
eng::Node* createOffLineLayer();

}  // namespace hubpopup
