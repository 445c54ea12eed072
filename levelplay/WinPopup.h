// What the regular win popup and the arena win popup share: the popup base with its dim layer
// at the win opacity and the win sound, the bonus draws, the layout "csb/win_layer.csb" with its
// opening frames, panel and buttons, the score text, the bonus button with its "winbtn" skeleton
// and badge, the bonus video request, the emptied box after a grant, and the coin grant at the
// centre of the screen with its burst of coins.
#pragma once

#include <functional>
#include <string>

#include "app/BaseLayer.h"

namespace eng {
class SkeletonAnimation;
class Timeline;
namespace ui {
class Button;
}
}  // namespace eng

class WinPopup : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/win_layer.csb";

    int getStars() const { return stars; }
    int getBonusKind() const { return bonusKind; }
    int getCoinAmount() const { return coinAmount; }
    int getToolNumber() const { return toolNumber; }

protected:
    // The shared opening; false only when the popup base fails.
    bool openPopup();
    void showScore(int score);
    // Wires the bonus button to `tap` and gives it its size and its "winbtn" skeleton.
    void wireBonusButton(std::function<void()> tap);
    void loopBonus(const char* animation);
    // The badge of a tool or coin bonus on the bonus button.
    void addBonusBadge();
    // Asks for the bonus video with its two click events, or shows "ADs is loading......".
    void askBonusVideo(const char* clickEvent, const char* clickUserEvent);
    // The box emptied after a grant: "kongxiangzi" and no badge.
    void emptyBonusBox();
    // Adds the in-level tool of the bonus.
    void addBonusTool();
    // Adds the coins at once and shows them at the screen centre before the burst of coins;
    // `done` runs when the burst has landed, or at once when the picture is missing.
    void grantCoinsAtCentre(bool withSound, std::function<void()> done);

    eng::Node* root = nullptr;
    eng::Node* panel = nullptr;
    eng::Timeline* timeline = nullptr;
    eng::ui::Button* closeButton = nullptr;
    eng::ui::Button* nextButton = nullptr;
    eng::ui::Button* bonusButton = nullptr;
    eng::SkeletonAnimation* bonusSkeleton = nullptr;
    int stars = 0;
    int coinAmount = 0;
    int toolNumber = 1;
    int bonusKind = 0;
    eng::Node* tipHolder = nullptr;
};
