#include "host/autoplayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <utility>

#include "board/BaseBox.h"
#include "board/GameKernel.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"
#include "host/runner.h"

namespace host {

namespace {

// The board layer sits on the level scene's own layer, and the result popups over the board:
// looking this deep finds them without walking the whole board.
constexpr int kKernelSearchDepth = 3;
constexpr int kPopupSearchDepth = 4;

// Breadth first, at most `depth` levels below `root`, the first node `accept` takes.
template <class Accept>
eng::Node* findShallow(eng::Node* root, int depth, Accept accept) {
    if (!root) return nullptr;
    std::deque<std::pair<eng::Node*, int>> queue{{root, 0}};
    while (!queue.empty()) {
        auto [node, level] = queue.front();
        queue.pop_front();
        if (level > 0 && accept(node)) return node;
        if (level == depth) continue;
        for (eng::Node* child : node->getChildren()) queue.emplace_back(child, level + 1);
    }
    return nullptr;
}

bool isKind(const eng::Node* node, const char* kind) { return std::strcmp(node->kindName(), kind) == 0; }

}  // namespace

GameKernel* GameBoardProbe::runningKernel() {
    eng::Node* found = findShallow(eng::Director::instance().getRunningScene(), kKernelSearchDepth,
                                   [](eng::Node* n) { return dynamic_cast<GameKernel*>(n) != nullptr; });
    return static_cast<GameKernel*>(found);
}

bool GameBoardProbe::present() { return runningKernel() != nullptr; }

bool GameBoardProbe::inputReady() {
    GameKernel* k = runningKernel();
    if (!k || !k->canTouch || k->gameOver || k->bonusTime || !k->boardNode) return false;
    if (eng::Director::instance().getEventDispatcher().isTouchDown()) return false;
    for (int c = 0; c < k->cols; ++c)
        for (int r = 0; r < k->rows; ++r)
            if (k->boxes[c][r] && k->boxes[c][r]->moving) return false;
    return true;
}

eng::Node* GameBoardProbe::resultPopup() {
    eng::Node* popup = findShallow(eng::Director::instance().getRunningScene(), kPopupSearchDepth, [](eng::Node* n) {
        return isKind(n, "WinLayer") || isKind(n, "LoseLayer");
    });
    if (popup) return popup;
    GameKernel* k = runningKernel();
    if (k && k->outOfMovePanel && k->outOfMovePanel->getParent()) return k->outOfMovePanel;
    return nullptr;
}

std::string GameBoardProbe::ending() {
    if (eng::Node* popup = resultPopup()) return isKind(popup, "WinLayer") ? "win" : "loss";
    GameKernel* k = runningKernel();
    return k && k->gameOver ? "win" : "";
}

std::vector<movefinder::CellSwap> GameBoardProbe::findSwaps() {
    GameKernel* k = runningKernel();
    if (!k) return {};
    return movefinder::findSwaps(movefinder::copyBoard(*k));
}

eng::Vec2 GameBoardProbe::cellPoint(int col, int row) {
    GameKernel* k = runningKernel();
    if (!k || !k->boardNode) return {};
    if (col >= 0 && row >= 0 && col < k->cols && row < k->rows) {
        BaseBox* piece = k->boxes[col][row];
        if (piece && piece->getParent()) return piece->getParent()->convertToWorldSpace(piece->getPosition());
    }
    return k->boardNode->convertToWorldSpace(k->getPoint(col, row));
}

int GameBoardProbe::movesLeft() {
    GameKernel* k = runningKernel();
    return k ? k->moves : 0;
}

int GameBoardProbe::score() {
    GameKernel* k = runningKernel();
    return k ? k->score : 0;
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

int framesCovering(double seconds) {
    double dt = eng::Director::instance().getAnimationInterval();
    if (dt <= 0) dt = eng::kFrameSeconds;
    return static_cast<int>(std::ceil(seconds / dt - 1e-9));
}

void dragAlong(InputSink& input, const std::function<void()>& stepFrame, const eng::Vec2& from, const eng::Vec2& to,
               double seconds) {
    const int steps = std::max(1, framesCovering(seconds));
    input.touchBegan(from);
    for (int i = 1; i <= steps; ++i) {
        stepFrame();
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        input.touchMoved({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    input.touchEnded(to);
}

AutoPlayer::AutoPlayer(BoardProbe& board, InputSink& input, std::function<void()> stepFrame, AutoPlayOptions options)
    : board_(board), input_(input), stepFrame_(std::move(stepFrame)), options_(options), random_(options.seed) {}

PlayOutcome AutoPlayer::waitForInput() {
    const int limit = framesCovering(options_.watchdogSeconds);
    double dt = eng::Director::instance().getAnimationInterval();
    if (dt <= 0) dt = eng::kFrameSeconds;
    for (int frame = 0;; ++frame) {
        if (!board_.present()) return PlayOutcome::NoBoard;
        if (!board_.ending().empty()) return PlayOutcome::LevelEnded;
        if (board_.inputReady()) {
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
    lastSwap_ = swaps[std::uniform_int_distribution<std::size_t>(0, swaps.size() - 1)(random_)];
    const int movesBefore = board_.movesLeft();
    dragAlong(input_, stepFrame_, board_.cellPoint(lastSwap_.col, lastSwap_.row),
              board_.cellPoint(lastSwap_.toCol, lastSwap_.toRow), options_.dragSeconds);
    ++movesMade_;
    PlayOutcome after = waitForInput();
    if (after == PlayOutcome::InputBack && board_.movesLeft() == movesBefore) ++unspentSwaps_;
    return after;
}

}  // namespace host
