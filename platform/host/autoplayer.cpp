/*
 * Plays the running level through touch input: it lets frames pass until the board takes input,
 * draws one of the valid swaps, drags it across the cells and waits again. AutoPlayer sees the
 * level only through BoardProbe, and GameBoardProbe reads it from the node that kernel() returns.
 * That call also renews chain_, which the popup search walks, so kernel() has to run first. Waits
 * and drags are counted in frames of the director's interval, so they measure game time however
 * fast the frames are stepped.
 */
#include "host/autoplayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "board/BaseBox.h"
#include "board/GameKernel.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/label.h"
#include "engine/log.h"
#include "host/runner.h"

namespace host {

namespace {

// The board layer sits on the level scene's own layer, and the result popups over the board:
// looking this deep finds them without walking the whole board.
constexpr int kKernelSearchDepth = 3;
constexpr int kPopupSearchDepth = 4;

// Breadth first, at most `depth` levels below `root`, the first node `accept` takes; `chain`
// gets the nodes from `root` down to it (empty when none is found).
template <class Accept>
eng::Node* findShallow(eng::Node* root, int depth, Accept accept, std::vector<eng::Node*>* chain = nullptr) {
    // Cleared before anything else, so a failed search leaves an empty chain and kernel() searches
    // again on its next call.
    if (chain) chain->clear();
    if (!root) return nullptr;
    struct Visit {
        eng::Node* node;
        int level;
        std::size_t parent;  // index of the parent's visit
    };
    std::vector<Visit> visits{{root, 0, 0}};
    for (std::size_t next = 0; next < visits.size(); ++next) {
        // A copy, because the push_back below may reallocate `visits` and would leave a reference
        // dangling.
        const Visit visit = visits[next];
        // The root has level 0 and is never offered to `accept`.
        if (visit.level > 0 && accept(visit.node)) {
            if (chain) {
                // Follows parent indices back to visit 0, the root, which is added separately. If
                // the match is visit 4, its parent visit 1 and that one's parent 0, the chain gets
                // 4, 1, root and is then reversed to run from the root down.
                for (std::size_t i = next; i != 0; i = visits[i].parent) chain->push_back(visits[i].node);
                chain->push_back(root);
                std::reverse(chain->begin(), chain->end());
            }
            return visit.node;
        }
        // Nodes at the depth limit are still tested above, but their children are not queued.
        if (visit.level == depth) continue;
        for (eng::Node* child : visit.node->getChildren()) visits.push_back({child, visit.level + 1, next});
    }
    return nullptr;
}

// Compares the text, so a node matches only by the exact kind name it reports; isKernel, by
// contrast, also takes classes derived from GameKernel.
bool isKind(const eng::Node* node, const char* kind) { return std::strcmp(node->kindName(), kind) == 0; }
bool isResultPopup(const eng::Node* node) {
    return isKind(node, "WinLayer") || isKind(node, "LoseLayer") || isKind(node, "RateLayer") ||
           isKind(node, "CarnivalWinLayer") || isKind(node, "CarnivalLoseLayer");
}
bool isKernel(eng::Node* node) { return dynamic_cast<GameKernel*>(node) != nullptr; }

// Compares addresses only and never reads through `child`, which may therefore point to a node
// that is already destroyed.
bool hasChild(const eng::Node* parent, const eng::Node* child) {
    const std::vector<eng::Node*>& children = parent->getChildren();
    return std::find(children.begin(), children.end(), child) != children.end();
}

}  // namespace

GameKernel* GameBoardProbe::runningKernel() {
    return static_cast<GameKernel*>(findShallow(eng::Director::instance().getRunningScene(), kKernelSearchDepth, isKernel));
}

GameKernel* GameBoardProbe::kernel() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    // Each link is checked only through its parent, already known to be alive, so no node of a
    // replaced scene is ever touched.
    bool holds = !chain_.empty() && chain_.front() == scene;
    for (std::size_t i = 1; holds && i < chain_.size(); ++i) holds = hasChild(chain_[i - 1], chain_[i]);
    if (holds) {
        // The cast is repeated because an address in the chain may by now belong to a different
        // node; if that is no GameKernel, the search below starts afresh.
        if (auto* k = dynamic_cast<GameKernel*>(chain_.back())) return k;
    }
    return static_cast<GameKernel*>(findShallow(scene, kKernelSearchDepth, isKernel, &chain_));
}

bool GameBoardProbe::present() { return kernel() != nullptr; }

bool GameBoardProbe::inputReady() {
    GameKernel* k = kernel();
    if (!k || !k->canTouch || k->gameOver || k->bonusTime || !k->boardNode) return false;
    // A touch that is still down counts as not ready, so playMove does not start its drag on top
    // of another one.
    if (eng::Director::instance().getEventDispatcher().isTouchDown()) return false;
    // Empty cells count as at rest; a single moving piece anywhere holds input back.
    for (int c = 0; c < k->cols; ++c)
        for (int r = 0; r < k->rows; ++r)
            if (k->boxes[c][r] && k->boxes[c][r]->moving) return false;
    return true;
}

// The chain is walked from the scene down to the board, so with two popups up the one attached
// nearer the scene wins. The offer comes last and is known by its node name, not its kind, which
// is why ending() tests that name too.
eng::Node* GameBoardProbe::resultPopup() {
    GameKernel* k = kernel();
    if (!k) return findShallow(eng::Director::instance().getRunningScene(), kPopupSearchDepth, isResultPopup);
    for (eng::Node* holder : chain_)
        for (eng::Node* child : holder->getChildren())
            if (isResultPopup(child)) return child;
    if (eng::Node* offer = k->getChildByName("fuhuo_layer")) return offer;
    return nullptr;
}

// A popup decides first. Without one, `gameOver` or `levelWon` already reads as "win", so
// waitForInput stops before the popup arrives.
std::string GameBoardProbe::ending() {
    if (eng::Node* popup = resultPopup())
        return isKind(popup, "LoseLayer") || isKind(popup, "CarnivalLoseLayer") || popup->getName() == "fuhuo_layer"
                   ? "loss"
                   : "win";
    GameKernel* k = kernel();
    return k && (k->gameOver || k->levelWon) ? "win" : "";
}

std::vector<movefinder::CellSwap> GameBoardProbe::findSwaps() {
    GameKernel* k = kernel();
    if (!k) return {};
    return movefinder::findSwaps(movefinder::copyBoard(*k));
}

eng::Vec2 GameBoardProbe::cellPoint(int col, int row) {
    GameKernel* k = kernel();
    if (!k || !k->boardNode) return {};
    // The range check has to come before `boxes` is indexed. A piece's position is relative to its
    // parent, so the parent converts it; an empty cell or one outside the board falls back on the
    // grid point from getPoint.
    if (col >= 0 && row >= 0 && col < k->cols && row < k->rows) {
        BaseBox* piece = k->boxes[col][row];
        if (piece && piece->getParent()) return piece->getParent()->convertToWorldSpace(piece->getPosition());
    }
    return k->boardNode->convertToWorldSpace(k->getPoint(col, row));
}

int GameBoardProbe::movesLeft() {
    GameKernel* k = kernel();
    return k ? k->moves : 0;
}

int GameBoardProbe::score() {
    GameKernel* k = kernel();
    return k ? k->score : 0;
}

std::string GameBoardProbe::movesShown() {
    GameKernel* k = kernel();
    if (!k) return "";
    return k->moveLabel ? k->moveLabel->getString() : std::to_string(k->moves);
}

int GameBoardProbe::stars() {
    GameKernel* k = kernel();
    return k ? k->stars : 0;
}

int GameBoardProbe::bonusComets() {
    GameKernel* k = kernel();
    return k ? k->bonusComets : 0;
}

const char* describe(PlayOutcome outcome) {
    switch (outcome) {
    case PlayOutcome::InputBack: return "input back";
    case PlayOutcome::LevelEnded: return "level ended";
    case PlayOutcome::SoftLock: return "soft lock";
    case PlayOutcome::NoBoard: return "no level board";
    case PlayOutcome::NoSwap: return "no valid swap";
    }
    return "?";
}

// The small subtraction absorbs floating-point noise: a quotient of 6.0000000001 gives 6 frames,
// not 7. At 60 frames per second 0.1 s is 6 frames and 30 s is 1800. An interval of zero or less
// is replaced before the division.
int framesCovering(double seconds) {
    double dt = eng::Director::instance().getAnimationInterval();
    if (dt <= 0) dt = eng::kFrameSeconds;
    return static_cast<int>(std::ceil(seconds / dt - 1e-9));
}

void dragAlong(InputSink& input, const std::function<void()>& stepFrame, const eng::Vec2& from, const eng::Vec2& to,
               double seconds) {
    // At least one step, so even a drag of zero seconds sends a move. A frame passes before each
    // move, which keeps the first one out of the frame of touchBegan; the last has t = 1 and
    // shares its frame with touchEnded.
    const int steps = std::max(1, framesCovering(seconds));
    input.touchBegan(from);
    for (int i = 1; i <= steps; ++i) {
        stepFrame();
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        input.touchMoved({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    input.touchEnded(to);
}

// The board and the input are held by reference and must outlive the player.
AutoPlayer::AutoPlayer(BoardProbe& board, InputSink& input, std::function<void()> stepFrame, AutoPlayOptions options)
    : board_(board), input_(input), stepFrame_(std::move(stepFrame)), options_(options), random_(options.seed) {}

PlayOutcome AutoPlayer::waitForInput() {
    const int limit = framesCovering(options_.watchdogSeconds);
    double dt = eng::Director::instance().getAnimationInterval();
    if (dt <= 0) dt = eng::kFrameSeconds;
    for (int frame = 0;; ++frame) {
        // The order matters: a level that has ended is reported as such even if the board would
        // still take input. The first look comes before any frame is stepped, and after `limit`
        // frames the state is checked once more before the wait counts as a soft lock.
        if (!board_.present()) return PlayOutcome::NoBoard;
        if (!board_.ending().empty()) return PlayOutcome::LevelEnded;
        if (board_.inputReady()) {
            // Only waits that end with input back are recorded; 90 frames at 60 per second count
            // as 1.5 s.
            longestWait_ = std::max(longestWait_, frame * dt);
            return PlayOutcome::InputBack;
        }
        if (frame >= limit) return PlayOutcome::SoftLock;
        stepFrame_();
    }
}

PlayOutcome AutoPlayer::playMove() {
    PlayOutcome ready = waitForInput();
    if (ready != PlayOutcome::InputBack) return ready;
    std::vector<movefinder::CellSwap> swaps = board_.findSwaps();
    if (swaps.empty()) return PlayOutcome::NoSwap;
    // The distribution includes both bounds, hence size() - 1, which would wrap around on the
    // empty list ruled out above. The swap is stored before the drag, so lastSwap() names it even
    // when the wait ends in a soft lock.
    lastSwap_ = swaps[std::uniform_int_distribution<std::size_t>(0, swaps.size() - 1)(random_)];
    // Read before the drag, since the board may spend the move while the drag's frames are
    // stepped.
    const int movesBefore = board_.movesLeft();
    dragAlong(input_, stepFrame_, board_.cellPoint(lastSwap_.col, lastSwap_.row),
              board_.cellPoint(lastSwap_.toCol, lastSwap_.toRow), options_.dragSeconds);
    ++movesMade_;
    PlayOutcome after = waitForInput();
    // Judged only when input is back; a level that ended or locked says nothing about an unspent
    // swap.
    if (after == PlayOutcome::InputBack && board_.movesLeft() == movesBefore) ++unspentSwaps_;
    return after;
}

}  // namespace host
