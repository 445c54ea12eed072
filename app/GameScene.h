// The level scene: hosts the board layer of one level (the arena variant when g_sceneType is 1)
// and a coin bar in the top right corner whose number counts toward the player's coins in steps.
// Every way into a level builds a fresh one through createScene; the level and the mode come
// from the shared statics, never from arguments.
//
// Decided here: the destructor clears myGameScene only when it still names this layer (the next
// screen has normally cleared it already), so no pointer outlives the scene; a director reset
// clears both statics as a new run would. A level whose board cannot be built (a missing or broken
// level file) is logged and left under the usual cover for the home scene, or the title when the
// home cannot be built, so the player is never left on an empty level.
#pragma once

#include "engine/node.h"

namespace eng {
class Label;
namespace ui {
class Button;
}
}  // namespace eng

class GameScene : public eng::Layer {
public:
    static constexpr const char* kCoinBarPicture = "level/top_tiao.png";
    static constexpr const char* kCoinPlusPicture = "level/add.png";
    static constexpr const char* kCoinFont = "fonts/GROBOLD.ttf";
    static constexpr float kCoinFontSize = 32.0f;
    static constexpr float kCoinTickSeconds = 0.05f;
    static constexpr float kBarRightInset = 170.0f;  // points from the right edge to the bar centre
    static constexpr float kDesignWidth = 720.0f;
    static constexpr int kBoardZOrder = 2;

    static GameScene* myGameScene;
    static int g_sceneType;  // 0 regular and champion levels, 1 arena

    static eng::Scene* createScene();

    bool init() override;
    ~GameScene() override;
    const char* kindName() const override { return "GameScene"; }

    void initUi();
    void initTop();
    // One step of the coin counter toward PropSystem's coins: a drop shows at once; a gain grows
    // by 500, 100, 20, 10 or 2 as the gap exceeds 1000, 500, 100, 50 or 10, else jumps.
    void updataCoin(float dt);
    // The step rule alone: the next shown value for `shown` toward `coins`.
    static int nextShownCoins(int shown, int coins);

    eng::ui::Button* getCoinBar() const { return coinBar; }
    eng::Label* getCoinLabel() const { return coinLabel; }
    int getShownCoins() const { return shownCoins; }

    static void resetSharedState();

private:
    // The way out of a level whose board could not be built.
    static void leaveFailedLevel();

    eng::ui::Button* coinBar = nullptr;
    int shownCoins = 0;
    eng::Label* coinLabel = nullptr;
};
