// The host as a player: it looks at the running level's board, picks a swap that makes a match,
// drags it like a finger would and waits for the board to hand input back. A watchdog counts game
// time while it waits; input that is not back within kWatchdogSeconds is a soft lock.
//
// Decided here:
// - The level's end counts as input coming back: a result popup (win or loss), the out-of-moves
//   offer, or a won level (its bonus begun, or `gameOver`) whose popup is still on its way. The
//   player stops there.
// - The wait before the first move (the level-start intro) is watched as well.
// - The swap is drawn from the valid ones by the player's own generator, seeded per player, so
//   the game's random sequence stays the game's and a seed replays the same moves.
// - A result popup is looked for among the children of the board layer and of the nodes above it
//   up to the scene, where the level attaches its popups; without a board, four levels deep.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "board/MoveFinder.h"
#include "engine/geometry.h"
#include "engine/node.h"

class GameKernel;

namespace host {

class InputSink;

// Game time a move may take before input has to be back.
inline constexpr double kWatchdogSeconds = 30.0;
// One automatic drag from a cell to its neighbour: long enough to pass the board's drag threshold
// in a few moves, as a finger does.
inline constexpr double kPlayDragSeconds = 0.1;

// What a player sees of the running level.
class BoardProbe {
public:
    virtual ~BoardProbe() = default;
    // A level board is running.
    virtual bool present() = 0;
    // The player may move: input enabled and every piece at rest.
    virtual bool inputReady() = 0;
    // "win" or "loss" once the level has reached its end; empty while it goes on.
    virtual std::string ending() = 0;
    // The popup that shows the level's end (the result or the rating prompt before it, or the
    // out-of-moves offer), or null.
    virtual eng::Node* resultPopup() = 0;
    virtual std::vector<movefinder::CellSwap> findSwaps() = 0;
    // The world point (design points) of a cell's centre.
    virtual eng::Vec2 cellPoint(int col, int row) = 0;
    virtual int movesLeft() = 0;
    virtual int score() = 0;
    // The moves label's text, the stars earned and the moves the end-of-level bonus converted.
    virtual std::string movesShown() { return std::to_string(movesLeft()); }
    virtual int stars() { return 0; }
    virtual int bonusComets() { return 0; }
};

// The probe of the game's board layer: the GameKernel in the running scene. The probe keeps the
// chain of nodes from the running scene down to the layer and, at each call, checks it link by
// link from the scene (a link holds while the node is still among its parent's children), so a
// scene change never leaves it holding a dead layer and a frame's look costs a few compares.
class GameBoardProbe : public BoardProbe {
public:
    bool present() override;
    bool inputReady() override;
    std::string ending() override;
    eng::Node* resultPopup() override;
    std::vector<movefinder::CellSwap> findSwaps() override;
    eng::Vec2 cellPoint(int col, int row) override;
    int movesLeft() override;
    int score() override;
    std::string movesShown() override;
    int stars() override;
    int bonusComets() override;

    // The board layer of the running scene, or null (a fresh search, for callers without a probe).
    static GameKernel* runningKernel();

private:
    GameKernel* kernel();

    std::vector<eng::Node*> chain_;  // the running scene first, the board layer last
};

enum class PlayOutcome {
    InputBack,   // the player may move again
    LevelEnded,  // the level reached its end
    SoftLock,    // input did not come back within the watchdog's time
    NoBoard,     // no level board is running
    NoSwap,      // input is back but no swap makes a match
};

const char* describe(PlayOutcome outcome);

struct AutoPlayOptions {
    double watchdogSeconds = kWatchdogSeconds;
    double dragSeconds = kPlayDragSeconds;
    uint32_t seed = 1;
};

class AutoPlayer {
public:
    // `stepFrame` lets one frame pass (the host paces it; tests and the soak step at once).
    AutoPlayer(BoardProbe& board, InputSink& input, std::function<void()> stepFrame, AutoPlayOptions options = {});

    // Steps frames until the player may move or the level has ended.
    PlayOutcome waitForInput();
    // One move: a valid swap dragged from cell to cell, then the wait for input.
    PlayOutcome playMove();

    int movesMade() const { return movesMade_; }
    // Swaps that made a match yet left the move count as it was (a road that judges no swap).
    int unspentSwaps() const { return unspentSwaps_; }
    const movefinder::CellSwap& lastSwap() const { return lastSwap_; }
    // Game time of the longest wait for input, seconds.
    double longestWaitSeconds() const { return longestWait_; }

private:
    BoardProbe& board_;
    InputSink& input_;
    std::function<void()> stepFrame_;
    AutoPlayOptions options_;
    std::mt19937 random_;
    int movesMade_ = 0;
    int unspentSwaps_ = 0;
    movefinder::CellSwap lastSwap_;
    double longestWait_ = 0;
};

// Touch began at `from`, one move a frame along the line for `seconds`, touch ended at `to`.
void dragAlong(InputSink& input, const std::function<void()>& stepFrame, const eng::Vec2& from, const eng::Vec2& to,
               double seconds);
// Whole frames of the director's interval that cover `seconds` (rounded up).
int framesCovering(double seconds);

}  // namespace host
