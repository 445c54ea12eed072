// The popups the hub opens, in one place: one factory each, so the side buttons, the popup chains
// and the back key do not depend on how each popup is built.
#pragma once

namespace eng {
class Node;
}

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

// The popup `factory` builds, on the home layer at the popups' z-order with `tag`; nothing when
// no home layer is up or the popup cannot be built.
void openOnHub(eng::Node* (*factory)(), int tag);

}  // namespace hubpopup
