// The pet-house page of the home scene (page 2), open from regular level 26 on: the pet in its
// worn costumes, feeding it every carrot at once (one intimacy point each), the intimacy level
// with its progress, a coin reward for each level a feeding reaches, the pet-food video (one
// carrot, at most "today_pet_video" a day) when the carrots are gone, the costume button that
// opens the wardrobe, and the three-step guided tour (rewards/PetGuide.cpp).
//
// Decided here:
// - A reward is granted and saved when it is earned, before its show: the level reward's coins
//   when the feeding reaches the level, the video's carrot (and the day's video count) when the
//   video's success arrives. The shows only display them, so leaving the hub or a kill during a
//   show loses nothing.
// - The pet-food reward is paid once per video asked for, by this page or by the wardrobe (which
//   shares the video type and arms this page through armFoodVideo): a success that arrives a
//   second time for the same request pays nothing.
#pragma once

#include "engine/node.h"

namespace eng {
class ClippingNode;
class SkeletonAnimation;
namespace ui {
class Button;
class LoadingBar;
class Text;
}  // namespace ui
}  // namespace eng

class PetLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "csb/PetLayer.csb";
    static constexpr const char* kPetName = "pet_role";
    static constexpr const char* kTipName = "pet_tip";
    static constexpr const char* kCarrotName = "fly_carrot";
    static constexpr const char* kLevelCoinName = "level_coin";
    static constexpr const char* kFoodEmptyText = "Your pet food is empty!";
    static constexpr const char* kChestText = "Increase the intimacy of your pet with fox food to win rewards.";
    static constexpr int kLevels = 10;
    static constexpr int kTopLevel = 10;
    // Points needed to pass each level (spans, not totals), and the coins paid on reaching level i + 1.
    static constexpr int intimacy_list[kLevels] = {10, 20, 50, 100, 300, 500, 1000, 1500, 2000, 3000};
    static constexpr int intimacy_coin_list[kLevels] = {200, 250, 300, 350, 400, 450, 500, 550, 600, 650};
    static constexpr int kFirstOpenLevel = 26;  // the page opens once the highest regular level is above 25

    struct Intimacy {
        int level;
        int progress;  // points into the level
        int span;      // points the level needs
    };
    static Intimacy intimacyOf(int points);

    static PetLayer* create();
    bool init() override;
    ~PetLayer() override;
    const char* kindName() const override { return "PetLayer"; }

    void petLock();
    void initUi();
    void initPet();
    // Puts the worn hat and scarf back on the pet (ending a preview).
    void initSkin();
    // Shows costume `id` on the pet, and wears it (pet and hub character) when it is owned.
    void setskin(int id);
    // Shows step `step` (0 to 2) of the guided tour.
    void openPet(int step);
    // Feeds `n` carrots (0: only draws the intimacy state).
    void setIntimacy(int n);
    // The level reward of level i + 1.
    void getcoin(int i);
    void flyLoBo();
    // The "VideoCallback" handler of the pet-food video.
    void videoResult();
    void updata(float dt);
    // The next pet-food video success pays one carrot.
    void armFoodVideo() { foodVideoArmed = true; }

    bool isLocked() const { return !bg; }
    int getShownIntimacyLevel() const { return shownIntimacyLevel; }
    int getGuideStep() const { return guideStep; }
    // The tour step last asked for (-1 before any), also on a locked page, which shows none.
    int requestedTourStep() const { return tourStepAsked; }
    int getPetVideoLeft() const { return petVideoLeft; }
    eng::Node* getGuide() const { return guide; }
    eng::Node* getRoom() const { return bg; }
    eng::SkeletonAnimation* getPet() const { return pet; }

private:
    void tapFeed();
    void tapHat();
    void showTip(const char* text, int z);

    eng::Node* root = nullptr;
    eng::Size winSize;
    eng::Node* bg = nullptr;
    eng::ui::Button* hatButton = nullptr;
    eng::ui::Button* carrotButton = nullptr;
    eng::Node* chest = nullptr;
    eng::SkeletonAnimation* pet = nullptr;
    eng::SkeletonAnimation* tip = nullptr;
    eng::ui::Text* carrotText = nullptr;
    eng::ui::Text* levelText = nullptr;
    eng::ui::Text* progressText = nullptr;
    eng::ui::LoadingBar* progressBar = nullptr;
    eng::Node* guide = nullptr;
    eng::Node* annie = nullptr;
    eng::Node* videoBadge = nullptr;
    int shownIntimacyLevel = 0;
    int guideStep = 0;
    int petVideoLeft = 0;
    eng::Node* tipHolder = nullptr;
    bool foodVideoArmed = false;
    int tourStepAsked = -1;
};
