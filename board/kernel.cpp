/*
 * Creates the game board and starts it in a fixed order. The constructor gives each cell of the
 * full COLS by ROWS tables a neutral value; init then loads the level and builds the map, UI and
 * input. It stops when no map was loaded, before any step that follows the load. The score update
 * and the video callback are attached last, so a board whose level fails to load never gets them.
 */
#include <algorithm>

#include "board/BoardServices.h"
#include "board/GameKernel.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/tmx_map.h"

using namespace board;

namespace {
constexpr const char* kVideoCallback = "VideoCallback";
}

// Static, so all boards share it; readProperties hands it to parseShow for each level that loads.
int GameKernel::ProbType[kProbTypes] = {};

GameKernel* GameKernel::create() { return eng::make<GameKernel>(); }

GameKernel::GameKernel() {
    for (int c = 0; c < COLS; ++c) {
        for (int r = 0; r < ROWS; ++r) {
            boxes[c][r] = nullptr;
            matchStatus[c][r] = kStatusIdle;
            holeMap[c][r] = 0;
            obstacleHit[c][r] = 1;
            floors[c][r] = nullptr;
            obstacles[c][r] = nullptr;
            cages[c][r] = nullptr;
            beltIndex[c][r] = 0;
            taskValue[c][r] = 0;
            taskType[c][r] = 0;
            pkSprites[c][r] = nullptr;
            std::fill(std::begin(gradeMarks[c][r]), std::end(gradeMarks[c][r]), 0);
            tipMarks[c][r] = 0;
            tpDown[c][r] = 0;
            tpUp[c][r] = 0;
            std::fill(std::begin(obstacleUiNodes[c][r]), std::end(obstacleUiNodes[c][r]), nullptr);
            bigObsId[c][r] = 0;
            sugarBg[c][r] = false;
            paoPaos[c][r] = nullptr;
            ranSe[c][r] = 0;
            // Negative means no bubble floor: doPPBg skips such cells, while 0 would start a
            // count.
            ppBg[c][r] = -1;
            dropCode[c][r] = 0;
            doubleBg[c][r] = 0;
            doubleBgSprites[c][r] = nullptr;
            grassBg[c][r] = false;
            grassSprites[c][r] = nullptr;
        }
    }
    std::fill(std::begin(tpUpCells), std::end(tpUpCells), eng::Vec2(-1, -1));
    std::fill(std::begin(spawnCount), std::end(spawnCount), 0);
    std::fill(std::begin(orangeFree), std::end(orangeFree), true);
    std::fill(std::begin(beltLength), std::end(beltLength), 0);
}

// Run by init in the listed order, after initMap and initUi. A new step needs the size 8 raised in
// the return type as well as in the array.
const std::array<GameKernel::SetUpStep, 8>& GameKernel::levelSetUpSteps() {
    static const std::array<SetUpStep, 8> steps{&GameKernel::initMoveBoard, &GameKernel::initOrange,
                                                &GameKernel::initTool,      &GameKernel::initPause,
                                                &GameKernel::initTpHole,    &GameKernel::obstacleUi,
                                                &GameKernel::initSugarBg,   &GameKernel::addTouchListen};
    return steps;
}

GameKernel::~GameKernel() { eng::NotificationCenter::instance().remove(this, kVideoCallback); }

bool GameKernel::init() {
    if (!Layer::init()) return false;
    // The landing-sound gate is cleared by an action on the scene; a scene switched inside that
    // window would leave it set for the rest of the run.
    services::setLandingSoundBusy(false);
    // Read before initData, since loadLevelFile places the map with it.
    visibleSize = eng::Director::instance().getVisibleSize();
    std::fill(std::begin(spawnCount), std::end(spawnCount), 0);
    initClip();
    initData();
    // loadLevelFile sets tmxMap only when the file loads and its size is in range, so this one
    // test covers both failures.
    if (!tmxMap) {
        eng::log("GameKernel: no level map, the level cannot be played");
        return false;
    }
    initMap();
    setClip();
    initUi();
    initListen();
    for (SetUpStep step : levelSetUpSteps()) (this->*step)();
    schedule([this](float dt) { updateScore(dt); }, "updateScore");
    eng::NotificationCenter::instance().add(
        this, [this](eng::Object* object) { videoResult(object); }, kVideoCallback);
    return true;
}
