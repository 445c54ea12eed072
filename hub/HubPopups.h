// The popups the hub opens, in one place: the level start and the lives popup are the real ones;
// the chapter list and the offline reward are not built yet. Each of those is a modal stand-in
// named after the popup it stands for, with a close button ("Button_close"), replaced here by its
// popup's own behaviour.
#pragma once

#include "app/BaseLayer.h"

class HubPopupStandIn : public BaseLayer {
public:
    static HubPopupStandIn* create(const char* kind);
    const char* kindName() const override { return kind; }

private:
    bool initWith(const char* kind);
    const char* kind = "HubPopup";
};

namespace hubpopup {

eng::Node* createPlayLayer();
eng::Node* createLifeLayer();
eng::Node* createLevelMap();
eng::Node* createOffLineLayer();

}  // namespace hubpopup
