// The popups the hub opens, in one place: one factory each, so the side buttons, the popup chains
// and the back key do not depend on how each popup is built. The level start, the lives popup, the
// chapter list, the new-chapter popup and the win-streak popup are the real ones; each popup not
// built yet is a modal stand-in named after the popup it stands for, with a close button
// ("Button_close"), replaced here by its popup's own behaviour.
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
eng::Node* createNewMap();
eng::Node* createLianShengLyaer();
eng::Node* createDailyLayer();
eng::Node* createChestOpenLayer();
eng::Node* createLevelChestLayer();
eng::Node* createStarChestLayer();
eng::Node* createTaskLayer();
eng::Node* createWatchVideo();
eng::Node* createTupLayer();
eng::Node* createHatLayer();

}  // namespace hubpopup
