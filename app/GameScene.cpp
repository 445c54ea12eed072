/*
 * Builds a level's scene from the shared statics and runs its coin counter. createScene wraps the
 * layer, whose init publishes it in myGameScene, adds the board and the entry cover, then the bar,
 * and starts the counter tick. The bar opens at PropSystem's current coins, so its number moves
 * only when that count changes later. Without a board the scene is still finished, and a one-shot
 * timer then starts the way out.
 */
#include "app/GameScene.h"

#include <cstdlib>
#include <string>

#include "app/AudioUtils.h"
#include "app/JumpScene.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "app/StartScene.h"
#include "arena/Carnival.h"
#include "arena/CarnivalGame.h"
#include "board/GameKernel.h"
#include "engine/actions.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "hub/LevelScene.h"

GameScene* GameScene::myGameScene = nullptr;
int GameScene::g_sceneType = 0;

namespace {

constexpr eng::Vec2 kCoinPlusPosition{225, 38};  // in the bar's own coordinates
constexpr int kCoinPlusZOrder = 2;
constexpr int kCoinLabelZOrder = 10;
constexpr float kBarHeightsBelowTop = 1.5f;
constexpr eng::Color4B kCoinTextColor{152, 76, 2, 255};
constexpr const char* kLeaveFailedLevelKey = "leaveFailedLevel";

// Coin steps: the gap above which each step size applies, largest first.
struct CoinStep {
    int gapAbove;
    int step;
};
// nextShownCoins takes the first row that matches, so the rows must stay sorted from large to
// small. Each step is smaller than its gap, so the shown number cannot pass the target.
constexpr CoinStep kCoinSteps[] = {{1000, 500}, {500, 100}, {100, 20}, {50, 10}, {10, 2}};

// The value is unused; the initialiser runs for its side effects, the link to the music code and
// the reset hook.
[[maybe_unused]] const bool g_linked = [] {
    // The music picks the arena track from the level scene's mode.
    AudioUtils::sceneType = &GameScene::g_sceneType;
    eng::Director::instance().addResetHook(&GameScene::resetSharedState);
    return true;
}();

}  // namespace

void GameScene::resetSharedState() {
    myGameScene = nullptr;
    g_sceneType = 0;
}

eng::Scene* GameScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (GameScene* layer = eng::make<GameScene>()) scene->addChild(layer);
    return scene;
}

bool GameScene::init() {
    if (!eng::Layer::init()) return false;
    std::srand(static_cast<unsigned>(eng::Clock::now()));
    SDKUtil::getInstance()->loadInterstitial(kLevelWonInterstitial);
    // Set before initUi, so code that runs while the board is being built already finds this
    // layer.
    myGameScene = this;
    Carnival::myCarnival = nullptr;
    StartScene::mystartScene = nullptr;
    LevelScene::myLevelScene = nullptr;
    initUi();
    initTop();
    AudioUtils::playGameMusic();
    schedule([this](float dt) { updataCoin(dt); }, "updataCoin", kCoinTickSeconds);
    return true;
}

GameScene::~GameScene() {
    if (myGameScene == this) myGameScene = nullptr;
}

void GameScene::initUi() {
    GameKernel* board = nullptr;
    if (g_sceneType != 0) {
        board = CarnivalGame::create();
        SDKUtil::getInstance()->FirebaselogEvent("arena_lv_start", "", std::to_string(Carnival::g_curLevel).c_str(),
                                                 "");
    } else {
        board = GameKernel::create();
        if (!settings::get(settings::kIsRankModel)) SDKUtil::getInstance()->startLevel(LevelScene::curLevel);
    }
    if (board) {
        addChild(board, kBoardZOrder);
    } else {
        eng::log("GameScene: the level could not be loaded; back to the home scene");
        // The cover of the way back must go on this scene, which runs only from the next frame.
        scheduleOnce([](float) { leaveFailedLevel(); }, 0.0f, kLeaveFailedLevelKey);
    }
    // Runs for a failed board too, so the cover hides the empty level until the way out begins.
    JumpScene::enterUi(this);
}

void GameScene::leaveFailedLevel() {
    // The next scene is built inside the callback, so that work happens behind the opaque cover.
    JumpScene::leaveUi(eng::CallFunc::create([] {
        eng::Scene* next = nullptr;
        if (LevelScene* home = LevelScene::create()) {
            next = eng::Scene::create();
            next->addChild(home);
        } else {
            eng::log("GameScene: the home scene cannot be built; to the title instead");
            next = StartScene::createScene();
        }
        eng::Director::instance().replaceScene(next);
    }));
}

void GameScene::initTop() {
    eng::Size visible = eng::Director::instance().getVisibleSize();
    coinBar = eng::ui::Button::create(kCoinBarPicture, kCoinBarPicture);
    // Without the bar coinLabel stays null, and updataCoin goes on counting without drawing.
    if (!coinBar) return;
    addChild(coinBar, 0);
    float barHeight = coinBar->getContentSize().height;
    coinBar->setPosition(visible.width - kBarRightInset, visible.height - kBarHeightsBelowTop * barHeight);
    if (eng::Sprite* plus = eng::Sprite::create(kCoinPlusPicture)) {
        coinBar->addChild(plus, kCoinPlusZOrder, "add");
        plus->setPosition(kCoinPlusPosition);
    }
    coinBar->setTouchEnabled(false);

    shownCoins = PropSystem::getInstance()->coin;
    coinLabel = eng::Label::createWithTTF(std::to_string(shownCoins), kCoinFont, kCoinFontSize);
    coinBar->addChild(coinLabel, kCoinLabelZOrder);
    eng::Size barSize = coinBar->getContentSize();
    coinLabel->setPosition(barSize.width / 2, barSize.height / 2);
    coinLabel->setTextColor(kCoinTextColor);

    if (visible.width < kDesignWidth) {
        float scale = visible.width / kDesignWidth;
        coinBar->setScale(scale);
        float x = coinBar->getPositionX();
        // Shrinks the right-hand gap with the bar. At width 360 the scale is 0.5 and x is 190, so
        // the bar moves to 190 + 170 * 0.5 = 275, which leaves 85 points instead of 170.
        coinBar->setPositionX(x + (visible.width - x) * (1.0f - scale));
    }
}

// The bounds are strict. From 0 toward 1200 the values run 500, 600, 700, then 720, because a gap
// of exactly 500 falls to the step of 20. The gap is taken in 64 bits, since a negative shown
// value and a large target could overflow an int.
int GameScene::nextShownCoins(int shown, int coins) {
    if (coins <= shown) return coins;
    long long gap = static_cast<long long>(coins) - shown;
    for (const CoinStep& s : kCoinSteps)
        if (gap > s.gapAbove) return shown + s.step;
    return coins;
}

void GameScene::updataCoin(float) {
    int next = nextShownCoins(shownCoins, PropSystem::getInstance()->coin);
    if (next == shownCoins) return;
    shownCoins = next;
    if (coinLabel) coinLabel->setString(std::to_string(shownCoins));
}
