// The layer that plays one level: the board model (per-cell tables, pieces and cell objects on the
// clip node), the level's state and the in-level display. One class whose sources are split by
// behaviour: kernel.cpp (construction, init order, destruction), level_file.cpp (the level file
// and its properties), population.cpp (cell codes and the first fill), placement.cpp (node tree,
// cell points, listeners), matching.cpp (match detection), touch_input.cpp, honey.cpp (honey
// spreading and the honey target), obstacle_hits.cpp (obstacle and box-piece hits and removal),
// bubbles.cpp (bubble hits and maltose coats), phases.cpp (the once-per-move phases of the quiet
// board), belts.cpp (moving belts), sugar_and_dye.cpp (sugar background and dye, with the dye's
// turn end), tasks.cpp (task pieces), reshuffle.cpp (reshuffle and combo praise), hints.cpp (the
// move search and the hint), stripes_and_bombs.cpp (the specials fired by a clear),
// combinations.cpp (two specials swapped together), squares.cpp (the comet of a 2 by 2 match),
// clear_effects.cpp (each layer's hit looks), shake.cpp (the board's jolts), effect_nodes.h (the
// effect nodes they share), StepChain.h (the one-object step chains its pieces and effects run).
//
// Every per-cell table is [column][row], column 0 at the left and row 0 at the bottom, sized for
// the largest board; only columns below `cols` and rows below `rows` are used.
//
// Level files are outside input. The loader checks before it indexes:
// - a map outside 3..11 by 3..13 tiles (or one that does not load) fails: `init` returns false;
// - an object outside the board, and a belt, teleport, task or tutorial number outside its table,
//   is ignored with one log line;
// - a piece or dye code with an undefined special (units 5..9) is read as no special.
//
// Decisions:
// - Piece codes 11..89 are colour (tens) and special (units): 34 is a colour bomb, 33 a bomb.
// - "paopao_" is read by value: below 10 is kind 1 at that level ("paopao_03" too).
// - The first fill draws at most board::kMaxFillDraws times per cell; then the first colour the
//   level spawns that makes no match is taken, else the last draw stays (logged).
// - A falling piece is alike to nothing, also as the origin of a run or square.
// - An open honey jar hit after the pass's firing step keeps its marks and scores its hit in each
//   pass until the firing step finds it and it pours.
// - A box piece of a kind other than egg (1) and jelly (2) breaks like the plain box.
// - Growth makes the new block before it takes the piece: a block that cannot be made (a missing
//   picture) takes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardConstants.h"
#include "app/CollectTarget.h"
#include "engine/geometry.h"
#include "engine/node.h"

namespace eng {
class ClippingNode;
class Label;
class Object;
class SkeletonAnimation;
class Sprite;
class TMXTiledMap;
class TouchListener;
struct Touch;
namespace ui {
class Button;
class LoadingBar;
class Text;
}  // namespace ui
}  // namespace eng

class BaseBox;
class Cage;
class Floor;
class Obstacle;
class PaoPao;

class GameKernel : public eng::Layer {
public:
    static constexpr int COLS = board::kMaxCols;
    static constexpr int ROWS = board::kMaxRows;

    static GameKernel* create();
    const char* kindName() const override { return "GameKernel"; }
    GameKernel();
    ~GameKernel() override;

    bool init() override;
    virtual void initData();
    virtual void initUi();
    virtual void showWin();

    // Spawn weights of piece types 1..10, kept from level to level; "show" overwrites them.
    static int ProbType[board::kProbTypes];

    // ----- level file and population -----
    // Loads `path` into `tmxMap`, places it and reads its properties (the steps after the choice
    // of file, shared with the arena); false (logged, `tmxMap` null) when the file does not load
    // or its size is outside the board's bounds. `init` fails when `initData` left no map.
    bool loadLevelFile(const std::string& path);
    void initMap();
    void initBigObs();
    void initDoubleBg(int column, int row);
    void obstacleUi();
    void resetBigObs(int n);

    // ----- placement -----
    eng::Vec2 getPoint(int col, int row);
    eng::Vec2 getActualPoint(const eng::Vec2& p);
    void initClip();
    void setClip();
    void initListen();
    void addTouchListen();
    void rubbitsleep();
    void changeBoxWithBox(BaseBox* a, BaseBox* b);

    // ----- matching -----
    int matchX(int col, int row, bool mark);
    int matchY(int col, int row, bool mark);
    bool matchSquare(int col, int row, bool mark);
    bool matchItem(int col, int row, bool mark);
    bool matchAll(bool mark);
    bool matchAuto(int col, int row, bool mark);
    bool matchAutoX(int col, int row);
    bool matchAutoY(int col, int row);
    bool matchAutoSquare(int col, int row);
    bool checkSame(int col, int row, int type, int kind);

    // ----- honey spreading along matches -----
    void grassX(int col, int row);
    void grassY(int col, int row);
    void grassS(int col, int row);
    // Whether a 2 by 2 square of alike pieces holds the cell; with `apply`, spreads honey over it
    // when one of its cells has honey.
    bool matchSquareGrass(int col, int row, bool apply);
    // Gives one cell honey when it has no bubble, obstacle or cage and no box piece; the specials'
    // blasts call it for the cells they clear.
    void setGrassBg(int col, int row);

    // ----- touch -----
    bool onTouchesBegan(const eng::Touch& touch);
    void onTouchesMoved(const eng::Touch& touch);
    void onTouchesEnded(const eng::Touch& touch);

    // ----- later steps of init -----
    // The set-up steps after the touch listener, in the order `init` runs them.
    using SetUpStep = void (GameKernel::*)();
    static const std::array<SetUpStep, 8>& levelSetUpSteps();
    // Belt tiles; `hasBelt` when a belt has a normal cell.
    void initMoveBoard();
    void initOrange();
    void initTool();
    void initPause();
    void initTpHole();
    void initSugarBg();
    void updateScore(float dt);
    void videoResult(eng::Object* object);

    // ----- level display, targets and end rules -----
    // Sources: levelplay/display.cpp, intro.cpp, targets.cpp, end_rules.cpp, and the later
    // behaviours in their own files (out_of_moves, video_offer, end_bonus, result, boosters,
    // tutorials, tools). Decisions:
    // - Three or four targets spread like one and two: x = T/2 + 30 - 50(n - 1) + 100i on the
    //   panel, the same rule on the screen width for the flights.
    // - A target type outside the icon table has no icon and no counter, and is still counted.
    // - A met task-piece target only removes the passed picture; the report answers false.
    // - A double credit lands twice but ticks its target once.
    // - The arena's 20-moves offer also waits for `earlyLevel` to be clear.
    // The moves label shows `moves`; `n` (the count just written) drives the 5-moves warning and
    // the mid-level video offer.
    void setMove(int n);
    void initStar(eng::Node* frame);
    void initTarget();
    // The level-start intro; the argument is ignored. Without the "anipig" skeleton the same 3 s
    // wait, start step, tutorial step and removal of the dark layout run on the kernel itself, so
    // input still comes back.
    void showTarget(float);
    // Credits every open target the report matches; true when one did. A colour piece on a double
    // cell takes the double credit only when it credits that colour's target, and falls back to
    // the plain credit when the double credit cannot run (no marker).
    bool setTarget(int col, int row, int code, eng::Node* node = nullptr);
    void boxCollect(int target, int col, int row, int code, eng::Node* picture, float delay);
    void Targetlizi(int target);
    bool doDouble(int col, int row, int colour);
    bool checkGame();
    bool hasSpecial();
    bool firstFail3Times();
    // Steps of the intro, after its wait. A tool-introduction level (8, 13 or 25 with its tool not
    // yet presented, in a normal scene outside rank mode) leaves input to the tool introduction.
    bool toolIntroLevel();
    void introStartStep();
    void introTutorialStep();
    // The level start hands input over once, on a quiet board with a move: after the start
    // boosters' wait of `seconds` (the log line, when given, is written at its end) and after the
    // level-start dye's turn, whichever ends last. Without a move the board is reshuffled first.
    void giveStartInputAfter(float seconds, const char* line = nullptr);
    void giveStartInput();
    // The end of a level: the out-of-moves offer and its extra moves (out_of_moves.cpp), the
    // mid-level video offer and its gifts (video_offer.cpp), the end-of-level bonus
    // (end_bonus.cpp) and the result (result.cpp). Decisions:
    // - An out-of-moves video reward counts only while the offer is open: a reward that comes
    //   after the player gave up or bought the moves changes nothing.
    // - The offer's buttons that close it (give up past the streak page, a purchase) disable all
    //   three, so a second tap during the close acts on nothing; the video button leaves them on,
    //   as a video may fail.
    // - The celebration's and logo's waits run on the kernel, so the bonus goes on without its
    //   skeletons; every flight without its picture still keeps its timing on a bare node.
    // - The bonus's final step shows the moves it leaves when some found no piece, so the label
    //   never shows a move that is gone; a repeated bonus replaces its skip layer.
    // - A colour bomb fires in the bonus only while `colourLeft`: without a colour it is not a
    //   special left to fire, so the level ends.
    bool hasVideo(int videoReady);
    void showVideoOutofMove(int videoReady);
    void levelComplete();
    void doQuembry();
    void quembryTime();
    void TapToSkip();
    void add5Step();
    void videoResult();
    void rewardGift(int kind);
    // The out-of-moves reward: the offer closed and five moves granted.
    void extraMovesReward();
    // Idle plain pieces (types 1..8, no special, not reserved by a comet), rows outer and columns
    // inner; `uncovered` also leaves out those under a cage or a bubble.
    std::vector<std::pair<int, int>> plainPieces(bool uncovered);
    // Turns the cell's piece into a colour bomb with its change effect at `at` on the kernel.
    void changeToColourBomb(int col, int row, const eng::Vec2& at);
    // The moves label's point on the kernel, where the five-moves picture lands and comets start.
    eng::Vec2 moveLabelPoint() const;
    // The full-screen dim layout under a result popup (tag 800), which swallows touches.
    void addResultDim();
    // A special the bonus can fire at the cell now.
    bool bonusSpecialAt(int col, int row) const;
    // The tutorials, the level-start specials and the tools (tutorials.cpp, boosters.cpp,
    // tools.cpp); decisions below with the tools' own operations.
    void showGrade();
    void initFreeBoots();
    void initBringTools();
    void liansheng();
    void showToolTip();
    void useTool(int col, int row);
    void toolOver();
    // ----- in-level tools, boosters, tutorials and the tool unlock -----
    // Sources: levelplay/tools.cpp, boosters.cpp, tutorials.cpp. Decisions:
    // - Every step of a tool's sequence runs on the kernel, so a missing spoon or hammer skeleton
    //   only leaves out its look: the tool still clears and the turn still ends.
    // - The tool overlay's hole is tested in the clipping node's own space, the space of its
    //   stencil, so the hole lets the tap through on every screen width.
    // The handler of tool button `tool` (touch began only).
    void pressTool(int tool);
    void perpareTool();
    void initToolBg();
    // One step per frame of the tool counters toward the wallet (after a purchase).
    void stepToolCounter();
    // One step per frame of the shown score, with the bar and the star marks.
    void stepShownScore();
    void spoonCopy(int col, int row);
    void spoonClear(int col, int row);
    // The special-making step of the boosters: the piece at the cell becomes `special`.
    void makeBoosterSpecial(int col, int row, int special);
    // One random pick of the boosters' candidate list, made special after `delay`; false when
    // the list is empty.
    bool pickBoosterPiece(int special, float delay);
    void flyExtraMoves();
    void gradeTempSprite();
    void gradeTemp2(const std::string& text);
    void gradeTemp4(const eng::Vec2& buttonPos, const eng::Vec2& panelPos, float sx, float sy, const std::string& text);
    void gradeTip(const eng::Vec2& pos, const eng::Vec2& ignored, float sx, float sy);
    void openTools(int index);
    // A black layout of the visible size that takes every touch, on the kernel.
    eng::Node* addTouchSwallower(uint8_t opacity, int z, const char* name);
    // ----- swap, clear pass, refill and turn loop -----
    // Swap: a drag of more than 5 points towards a free neighbour swaps the two pieces in 0.2 s;
    // a swap without a match swaps back and costs no move, a match spends one. `pickedCell` and
    // `swapCell` start at (0, 0) and are (-1, -1) only after a touch has ended (or was cancelled,
    // which counts as ended).
    void swapCenter(BaseBox* first, BaseBox* second);
    void resolveSwap(BaseBox* first, BaseBox* second);
    void spendMove();
    void updatedog(float dt);
    // The clear sound, at most once per board::kClearSoundGateSeconds.
    void playClearSoundGated();
    // Clear pass: turns the marks of `matchStatus` and `obstacleHit` into board changes. With
    // `settle` a pass that fires nothing starts the refill after its wait.
    void doClear(bool settle);
    void clearFloor(int col, int row);
    void clearCage(int col, int row);
    void markObstacle(int col, int row);
    void dongyidong(int col, int row, int direction);
    void makeCombine(int col, int row, int status);
    // Refill: plans every fall in the tables, plays the paths, and after the longest one runs
    // the turn loop exactly once. Planning gives up after board::kMaxFillPasses passes (logged),
    // so a level whose teleports feed each other cannot hang the refill. `fill` is true when a
    // piece entered, even if it could not fall further. A column fed by a one-colour drop code
    // ("only_3") cascades as long as its new pieces line up; the bonus's random colours end it
    // once the targets are met.
    void fillBox();
    bool fill(int col, int row);
    bool fillDown(int col, int row);
    bool fillTpHole(int col, int row);
    void addNewBox(int col, int row);
    // Turn loop: the next cascade, or the quiet phases, the judgement and the hand-over.
    void onBoardSettled();
    // The clear pass's steps and the once-per-move phases. Obstacle, box-piece and bubble hits,
    // maltose, honey, the popcorn spray and growth are built; the others come with their own
    // behaviours and until then each does the least that keeps a turn going.
    // `markObstacle()` marks the neighbours of every clearing cell (status 3 or more) outside a
    // cage, and `clearObstacle` consumes the mark.
    void markObstacle();
    void clearObstacle(int col, int row);
    void clearPaoPao(int col, int row);
    void doSugar(int col, int row);
    void doGrass();
    void doOrange();
    void setBigObjCan();
    // One belt step of every belt, then the refill. A belt position that is not a normal cell is
    // passed over: the belt carries along the chain of its normal cells.
    void moveBoard();
    bool sprayPopcorn();
    void doSugarBg();
    // The dye step; its tail finishes the turn half a second later.
    void doRanSe();
    void doPPBg();
    bool doBigObj();
    bool doNut();
    void extendObstacle();
    // Turns the piece at the cell into a new block of `subType`, grown from `direction` (1 right,
    // 2 left, 3 up, 4 down as seen from the grower); false when the cell cannot be taken.
    bool extendObstacle(int col, int row, int subType, int direction);
    void doCar();
    void doCombo();
    bool validateBox();
    // Starts a reshuffle; its tail clears, reshuffles again or gives the turn back.
    void exchangeBox();
    void showTip(float dt);
    // Obstacle hits: every gift box of `group` open collects them all (true, also when the group
    // has no box); the links that touch a cell go with its block.
    bool checkGiftBox(int group);
    void removeObstacleUi(int col, int row);
    // The coloured sparkle of a piece that has just been coated with maltose.
    void sugarLizi(int col, int row, int type);
    void obstacleAction(int subType, int col, int row);
    void paopaoAction(int kind, int col, int row);

    // ----- special pieces, combinations, squares and the board shake -----
    // Decisions:
    // - A colour bomb that found no colour stays primed and pulsing, and counts as matched again
    //   only once an idle piece of types 1..9 is on the board (`colourLeft`), so a settle never
    //   re-fires it for nothing.
    // - A missing skeleton, particle or picture only leaves out its own look; every wait a later
    //   step needs runs on the kernel, so a move still ends.
    // - The jolts of the board (`MapShock`) belong to the firing, not to its skeleton: they run
    //   whether or not the skeleton is cached.
    // - The last detonation a colour-bomb combination's sequencer finds settles the board, so a
    //   converted piece lost before the sequencer cannot keep the refill from starting.
    void MapShock(int kind, int direction);
    // Fires every special on a clearing cell and every pouring honey jar; the longest wait of
    // their effects, or -1 when nothing fired.
    float doSpecial(float settle);
    // Plays the combination of the two swapped pieces; false when the pair is none.
    bool matchSuper(BaseBox* first, BaseBox* second);
    // The blast marking rule on one cell; the third argument is not used.
    void markAvail(int col, int row, int unused = 0);
    float matchSpecial(int col, int row, int type, float settle);
    void matchRow(int col, int row, int type, bool show);
    void matchCol(int col, int row, int type, bool show);
    void matchArea(int col, int row, int type);
    float matchColor(int col, int row, int colour, int kind);
    int getBoxType();
    // An idle piece of types 1..9 stands on the board: a fired colour bomb would find a colour.
    bool colourLeft() const;
    void shakeAll(int col, int row);
    int markColorAndCol(int col, int row, int colour);
    int markColorAndArea(int col, int row, int colour);
    void markAreaAndArea(int col, int row);
    void markAreaAndCol(int col, int row, int rowType, int colType);
    void markColAndCol(int col, int row);
    // The comet of a 2 by 2 match: the square's cell sends a stripe to another idle plain piece.
    void buildSquare(int col, int row, int type);
    // The comet the square and the hatched egg share. `cometTargets`: the idle pieces without
    // special, cage or bubble whose type `takes` accepts, rows upward. `sendComet` flies to one
    // of them at random (with none, the comet goes at once); at `arrival` a piece of colours 1..8
    // still there gets `special` and `landed` runs for its cell.
    struct CometTiming {
        float flight;
        float fade;
        float arrival;
    };
    std::vector<std::pair<int, int>> cometTargets(const std::function<bool(int)>& takes);
    void sendComet(int col, int row, const std::vector<std::pair<int, int>>& targets, int special,
                   const CometTiming& timing, std::function<void(int, int)> landed);
    // The looks and sounds of each layer of a cell when it is hit or cleared; they change no
    // board state, and those that read a level are called before the hit changes it.
    void boxAction(int type, int col, int row);
    void floorAction(int kind, int col, int row);
    void cageAction(int kind, int col, int row);

    // ----- move search, hints, reshuffle, belts, task pieces, dye, eggs -----
    // Decisions:
    // - A swap is searched for on the settled board: falling pieces and tutorial marks do not
    //   restrict it (the host's player, which asks at any time, keeps to both).
    // - The car tests the board once per `doCar`, on the first landing of all its throws.
    // - A task piece whose picture the pack lacks (an id without cells asks for picture 0) stands
    //   unseen and is collected like any other.
    bool checkTip(bool show, int strength);
    bool checkCanMatch(int strength);
    bool checkSwap(BaseBox* a, BaseBox* b, int strength);
    int checkAILv(int col, int row);
    bool matchTipSquare(int col, int row, bool mark);
    void showTipAction(BaseBox* a, BaseBox* b);
    // The hint timer, the idle timer and input back: the end of every turn that hands over.
    void handBoardBack();
    // Input back at the end of a turn, unless the level start still holds it.
    void giveTurnInput();
    // The bubble floor (once a move), the big obstacles, the eggs and the growth, as the turn
    // loop and the dye's tail run them; true when one of them has started a refill.
    bool lateQuietPhases();
    void replaceBoard(int belt, int from, int to);
    void checkOrange(int index);
    // One comet to a random idle plain piece, which becomes a stripe or a bomb; the third
    // argument is not used.
    void buildSquare2(int col, int row, int unused);

    // Per-cell tables, in declaration order.
    BaseBox* boxes[COLS][ROWS];
    int matchStatus[COLS][ROWS];
    int holeMap[COLS][ROWS];
    int obstacleHit[COLS][ROWS];
    Floor* floors[COLS][ROWS];
    Obstacle* obstacles[COLS][ROWS];
    Cage* cages[COLS][ROWS];
    int beltIndex[COLS][ROWS];
    int taskValue[COLS][ROWS];
    int taskType[COLS][ROWS];
    eng::Sprite* pkSprites[COLS][ROWS];
    int gradeMarks[COLS][ROWS][board::kGradeSteps];
    int tipMarks[COLS][ROWS];
    int tpDown[COLS][ROWS];
    int tpUp[COLS][ROWS];
    eng::Vec2 tpUpCells[board::kMaxTeleports];
    eng::Node* obstacleUiNodes[COLS][ROWS][3];
    int bigObsId[COLS][ROWS];
    bool sugarBg[COLS][ROWS];
    PaoPao* paoPaos[COLS][ROWS];
    int ranSe[COLS][ROWS];
    int ppBg[COLS][ROWS];
    int dropCode[COLS][ROWS];
    int doubleBg[COLS][ROWS];
    eng::Sprite* doubleBgSprites[COLS][ROWS];
    bool grassBg[COLS][ROWS];
    eng::Sprite* grassSprites[COLS][ROWS];

    // Scalars of the board half.
    eng::Vec2 touchStart;
    eng::Vec2 pickedCell;
    eng::Vec2 swapCell;
    bool canTouch = false;
    bool isPicked = false;
    bool isGrade = false;
    bool colorBombing = false;
    bool videoGiftAlt = false;
    bool earlyLevel = false;
    int shuffleCount = 0;
    eng::Size visibleSize;
    eng::TMXTiledMap* tmxMap = nullptr;
    int rows = 0;
    int cols = 0;
    int spawnCount[board::kSpawnColumns];
    float superDelay = 0.0f;
    bool beltStepDue = false;
    bool orangeFree[board::kMaxTasks];
    int orangeCount = 0;
    int beltLength[board::kMaxBelts];
    int beltCount = 0;
    eng::Vec2 beltCells[board::kMaxBelts][board::kMaxBeltCells];
    bool hasBelt = false;
    bool canGrow = false;
    bool growDue = false;
    bool ranSeDone = false;
    int sugarRate = 0;
    bool hasRanSe = false;
    bool sugarBgDone = false;
    bool ppBgDone = false;
    int eggRate = 0;
    float boardScale = 1.0f;
    eng::Node* boardNode = nullptr;

    // Scalars of the level-state half.
    int moves = 0;
    int targetCount = 0;
    CollectTarget targets[board::kMaxTargets];
    eng::Label* targetLabels[board::kMaxTargets] = {};
    eng::Node* targetIcons[board::kMaxTargets] = {};
    eng::Vec2 targetIconPos[board::kMaxTargets];
    eng::Sprite* starSprites[3] = {};
    float starScores[3] = {};
    int score = 0;
    int shownScore = 0;
    int comboCount = 0;
    int stars = 0;
    int targetLeft[board::kMaxTargets] = {};
    int targetShown[board::kMaxTargets] = {};
    int level = 0;
    int gameMode = 0;
    int tutorialStep = 0;
    bool bonusTime = false;
    int outOfMoveVideos = 0;
    eng::Node* outOfMovePanel = nullptr;
    eng::ui::Button* toolButtons[3] = {};
    int selectedTool = -1;
    eng::Node* toolMask = nullptr;
    eng::Node* topBar = nullptr;
    eng::Sprite* scoreBarBg = nullptr;
    int toolCounts[3] = {};
    eng::Sprite* toolCountBgs[3] = {};
    eng::ui::Text* toolCountLabels[3] = {};
    eng::SkeletonAnimation* girl = nullptr;
    eng::ui::LoadingBar* scoreBar = nullptr;
    float targetIconScale = 0.75f;
    eng::Label* moveLabel = nullptr;
    eng::Label* scoreLabel = nullptr;
    eng::ClippingNode* clipNode = nullptr;
    eng::ui::Button* pauseButton = nullptr;
    eng::Sprite* background = nullptr;
    eng::Node* toolBgMask = nullptr;
    bool gameOver = false;
    eng::Vec2 boardPos;
    eng::Sprite* topPanel = nullptr;
    eng::Sprite* bottomPanel = nullptr;
    bool dogSleeping = false;
    int spoonFlyState = 0;
    bool shuffleByTool = false;
    bool fruitSoundGate = false;
    bool spawnSoundGate = false;
    bool stripeSoundGate = false;
    bool bombSoundGate = false;
    bool clearSoundGate = false;
    bool collectSoundGate = false;
    int obstacleSoundCount = 0;
    float startDelay = 0.0f;
    bool shaking = false;
    bool resultShown = false;     // showWin has put up the result
    bool outOfMoveOffer = false;  // the out-of-moves offer is up and no button has closed it
    bool levelWon = false;        // every target met on a settled board: the bonus has begun
    int bonusComets = 0;          // moves the bonus has turned into specials
    bool toolIntroPending = false;
    bool startWaitRunning = false;  // the start boosters' wait has not ended: input stays off
    bool startTurnRunning = false;  // the level-start dye's turn has not handed over yet

protected:
    // The cell-code decoder of one object; `name` is the object's cell code.
    void placeCellCode(int column, int row, const std::string& name);
    // Adds a new piece at its cell on the clip node.
    void putPiece(BaseBox* piece, int column, int row, int z);

private:
    // Moves the table's piece and keeps `freeCells` counting.
    void movePiece(int fromCol, int fromRow, int toCol, int toRow);
    // Free cells of each column (no piece, no obstacle, a normal cell) while a refill plans.
    int freeCells[COLS] = {};

    void readProperties();
    void fillEmptyCells();
    void recolourPieces();
    void shuffleTail();
    void dyeTail();
};
