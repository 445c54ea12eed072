// What the two chest progress popups share (tag 10004, z-order 500 on the home layer): a layout
// with the panel "bg", the count text "Text_1", a turning light "guang" and two buttons that both
// close it ("Button_x", "Button_get"). Neither popup changes any data.
#pragma once

#include <string>

#include "app/BaseLayer.h"

class RewardChestProgress : public BaseLayer {
public:
    void close();
    eng::Node* getRoot() const { return root; }
    eng::Node* getPanel() const { return panel; }

protected:
    // Builds the screen; `holdsRewarding`: LevelScene::rewarding is set from the start of the
    // close until the popup is gone.
    bool initWith(const char* layout, const std::string& countText, bool holdsRewarding);

private:
    eng::Node* root = nullptr;
    eng::Node* panel = nullptr;
    bool holdsRewarding = false;
    bool closing = false;
};
