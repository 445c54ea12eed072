// One play of a level through the real turn loop, as the level simulator and the track soak make
// it: a fresh level scene (regular or arena), the host's player dragging swaps until the level
// ends, input fails to come back, or a move cap is reached.
//
// Two players share the host's autoplayer: the random valid mover it has, and a greedy one, whose
// probe hands the autoplayer only the swaps that credit the most open target pieces at once.
//
// Decided here:
// - The greedy count looks at the swap's own clear: the runs and squares the two pieces make, a
//   special in them with its row, column or blast, or the area of a combination; and what that
//   clear credits: pieces of an open colour target (twice on a double cell), floor tiles, coated
//   pieces, honey it spreads, fired stripes, and the obstacles, box pieces, big obstacles, gift
//   boxes, carrots, milk and popcorn boxes beside it that an open target counts. Cascades are not
//   foreseen. Ties go to the swap that clears more cells, then to the autoplayer's own draw.
// - A move that hands input back on a board without a valid swap is a dead board; input not back
//   within the watchdog's time is a soft lock. Both stop the play.
#pragma once

#include <string>
#include <vector>

#include "board/MoveFinder.h"
#include "host/autoplayer.h"

class GameKernel;

namespace levels {

enum class Player { Random, Greedy };

const char* playerName(Player player);

// What the board and the log's tail looked like when input did not come back: the kernel's
// input flags, the board top row first with its cages, bubbles and obstacles, and its specials.
std::string lockReport();

struct PlayOptions {
    Player player = Player::Random;
    unsigned seed = 1;
    bool arena = false;
    int moveBudget = 0;   // moves the level starts with; 0: the file's "move"
    int moveCap = 150;    // moves after which a level neither won nor lost is left
    double watchdogSeconds = 60.0;
};

struct PlayResult {
    bool board = false;      // a level board came up
    bool won = false;
    bool lost = false;
    bool softLock = false;
    bool deadBoard = false;  // input came back on a board without a valid swap
    int moves = 0;           // swaps the player made
    int movesLeft = 0;       // on a win, when the targets were met
    int unspent = 0;         // swaps that made a match and spent no move
    double progress = 0;     // share of the targets' counts met when the play stopped, 0..1
    std::string lastMove;    // "c/r>c/r": the last swap, from cell to cell, for reports
    std::string state;       // the board's flags and the log's tail when input did not come back
};

// The swaps of `grid` that credit the most open targets of `kernel` at once.
std::vector<movefinder::CellSwap> greedySwaps(const GameKernel& kernel, const movefinder::MoveGrid& grid);

// The host's probe of the running board, handing the autoplayer one greedy swap. A swap that
// spent no move is not offered again until a move is spent, so a swap the board refuses cannot
// hold the player for good.
class GreedyBoardProbe : public host::GameBoardProbe {
public:
    std::vector<movefinder::CellSwap> findSwaps() override;

private:
    std::vector<movefinder::CellSwap> refused_;
    movefinder::CellSwap offered_;
    int movesAtOffer_ = -1;
};

// Plays the level numbered `level` from a fresh scene. The engine must be set up: the asset
// search paths, the writable folder, the skeleton cache and the stored settings the level reads.
// `step` lets one frame pass.
PlayResult playLevel(int level, const PlayOptions& options, host::InputSink& input, const std::function<void()>& step);

// Stored settings that keep the pack's tutorials and tool introductions from showing: a player
// who has seen them all.
void markGuidesSeen();

// The skeletons the loading scene caches for the board's pieces.
void cacheBoardSkeletons();

// Starts the host's Java stand-ins in this process (the simulator's; tests have their own),
// answering that no video is ready: an offer's button would take the player's drags. False when
// the VM could not start.
bool startHostStandIns();
// Forgets the calls the stand-ins recorded, which a long run would pile up, and answers as above.
void resetHostStandIns();

}  // namespace levels
