// The chest-opening popup of the hub (tag 10014, z-order 500): opens the ready level chest or
// star chest named by LevelScene::chest_type (2 star, anything else level) in four stages:
// 0 the closed chest; 1 three cards dealt and granted; 2 the cards cleared, a rewarded video
// offered; 3 after the video, the same three cards dealt and granted again. Leaving, from stage
// 2 without the video or from stage 3, rebuilds the home scene, which reads the chest counters
// afresh.
//
// The cards come from a table per chest kind, one row per hundred levels of the highest open
// level, repeating every thousand: a level chest gives 15 coins and two single items, a star
// chest 10 coins, a spare life and a pre-level booster.
//
// Decided here: the chest is recorded as opened and its cards are granted and saved in the tap
// that opens it, before the deal's show starts, so a kill at any moment keeps both or neither;
// the video deal is paid at most once, only in stage 2. The blocker, not LevelScene::rewarding,
// keeps taps away while the show runs, since a chest can be opened through its first-time guide
// while rewarding is held.
#pragma once

#include "app/BaseLayer.h"

namespace eng {
class Object;
class SkeletonAnimation;
namespace ui {
class Button;
class Layout;
}  // namespace ui
}  // namespace eng

class ChestOpenLayer : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/LevelChestOpen.csb";
    static constexpr int kCardCount = 3;

    struct Card {
        int code;   // RewardItemType: 0 coins, 1 spare life, 2..4 in-level tools, 5..7 pre-level boosters
        int count;
    };

    static ChestOpenLayer* create();
    bool init() override;
    ~ChestOpenLayer() override;
    const char* kindName() const override { return "ChestOpenLayer"; }

    void initUi();
    void getReward();
    void videoResult(eng::Object* sender);
    void videoResult();

    // The three cards of a chest kind at a highest open level.
    static Card cardFor(int kind, int maxLevel, int index);
    // Grants one card of a chest of `kind`; the caller saves.
    static void grantCard(const Card& card, int kind);

    int getStage() const { return stage; }
    eng::ui::Layout* getBlocker() const { return blocker; }

private:
    void tapClaim();
    void tapVideo();
    void collect();
    void leave();
    void dealShow();
    void showNextButton();
    bool isStar() const { return kind == 2; }

    int stage = 0;
    int kind = 1;
    bool leaving = false;
    eng::Size winSize;
    eng::ui::Layout* blocker = nullptr;
    eng::Node* root = nullptr;
    eng::Node* panel = nullptr;
    eng::Node* glow = nullptr;  // "dachao_1"
    eng::SkeletonAnimation* chest = nullptr;
    eng::ui::Button* closeButton = nullptr;
    eng::ui::Button* claimButton = nullptr;
    eng::ui::Button* videoButton = nullptr;
    eng::Node* tipHolder = nullptr;
    Card cards[kCardCount] = {};
};
