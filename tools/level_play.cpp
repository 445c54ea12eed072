/*
 * Plays one level on the real game scene without a person and reports how it went. playLevel sets
 * the clock and level number, creates the scene, and lets an AutoPlayer make moves through a probe
 * until the level ends, the board locks or the move cap is reached. The greedy probe rates each
 * possible swap with Scorer, which estimates on a copied grid what a swap clears and how many open
 * target pieces that credits. The remaining functions prepare the Java side, settings and
 * skeletons that a play uses, and describe a board that got stuck.
 */
#include "level_play.h"

#include <algorithm>
#include <set>
#include <utility>

#include "app/GameScene.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "arena/Carnival.h"
#include "board/BaseBox.h"
#include "board/Floor.h"
#include "board/GameKernel.h"
#include "board/Obstacle.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "hub/LevelScene.h"
#include "jni/embedded_vm.h"
#include "jni/jni_helper.h"
#include "tilecore_build_paths.h"

namespace levels {

namespace {

constexpr int64_t kEpoch = 1767225600;   // the wall clock of a play's first second, plus its seed
constexpr int kCreditWeight = 10;        // a credited target piece outweighs any number of plain cells
constexpr int kBombReach = 1;            // a bomb's blast: the cells this far around it
constexpr std::size_t kLogLinesShown = 8;
constexpr const char* kHostLog = "tilecore/host/HostLog";
constexpr int kLastGuideLevel = 51;      // the hand-made levels with a guide all come before this one

using Cell = std::pair<int, int>;

// Obstacle kinds and the targets they credit.
constexpr int kLayeredKind = 0, kCarrotKind = 1, kPopcornKind = 2, kGiftKind = 4, kBigKind = 5;
constexpr int kBoxPieceType = 10, kJellyKind = 2, kPlainBoxKind = 0;
constexpr int kPopcornBoxType = 9, kPopcornBoxKind = 2;

// Rates swaps without changing the game: cells are worked out on the grid, credits are looked up
// in the kernel. Both are held by reference and must outlive the scorer, and the grid must have
// been copied from this same kernel, since one pair of coordinates indexes both.
struct Scorer {
    const GameKernel& k;
    const movefinder::MoveGrid& g;

    bool inside(int c, int r) const { return c >= 0 && r >= 0 && c < g.cols && r < g.rows; }
    // How much of target code `code` is still open.
    bool open(int code) const {
        for (int i = 0; i < k.targetCount; ++i)
            if (k.targets[i].type == code && k.targetLeft[i] > 0) return true;
        return false;
    }
    // Types 1 to 8 map to target codes 11 to 18. The range test matters because a box piece of
    // type 11 would otherwise map to 21, a target of another family.
    bool openColour(int type) const { return type >= 1 && type <= 8 && open(10 + type); }

    static bool alike(const movefinder::MoveCell& a, const movefinder::MoveCell& b) {
        return a.piece && b.piece && !a.falling && !b.falling && !a.bubble && !b.bubble && a.type == b.type && a.kind == b.kind;
    }

    // The cells the runs and squares through (c, r) clear on grid `m`.
    void runsAt(const movefinder::MoveGrid& m, int c, int r, std::set<Cell>& out) const {
        // Requires (c, r) to be on the board. Nothing is added when no match passes through the
        // cell, so the caller's set can collect several calls.
        const movefinder::MoveCell& o = m.cells[c][r];
        if (!o.piece || o.bubble || o.type < 0 || o.type > 9) return;
        // The bounds test comes first, which lets the loops below walk off the edge without
        // reading outside the grid.
        auto same = [&](int cc, int rr) { return inside(cc, rr) && alike(m.cells[cc][rr], o); };
        for (auto [dc, dr] : {Cell{1, 0}, Cell{0, 1}}) {
            // Walks both ways from the cell, along the row and then the column. Lines of three or
            // more count, so a T or L shape adds both of its arms, and the set drops the shared
            // cell.
            std::vector<Cell> line{{c, r}};
            for (int i = 1; same(c - i * dc, r - i * dr); ++i) line.emplace_back(c - i * dc, r - i * dr);
            for (int i = 1; same(c + i * dc, r + i * dr); ++i) line.emplace_back(c + i * dc, r + i * dr);
            if (line.size() >= 3) out.insert(line.begin(), line.end());
        }
        // Tries the four 2 by 2 squares that have this cell as a corner.
        for (int dc : {-1, 1})
            for (int dr : {-1, 1})
                if (same(c, r + dr) && same(c + dc, r) && same(c + dc, r + dr))
                    out.insert({{c, r}, {c, r + dr}, {c + dc, r}, {c + dc, r + dr}});
    }

    void row(int r, std::set<Cell>& out) const {
        for (int c = 0; c < g.cols; ++c) out.insert({c, r});
    }
    void column(int c, std::set<Cell>& out) const {
        for (int r = 0; r < g.rows; ++r) out.insert({c, r});
    }
    // Clipped at the board's edges: a reach of 1 covers up to 9 cells, a reach of 2 up to 25.
    void area(int c, int r, int reach, std::set<Cell>& out) const {
        for (int dc = -reach; dc <= reach; ++dc)
            for (int dr = -reach; dr <= reach; ++dr)
                if (inside(c + dc, r + dr)) out.insert({c + dc, r + dr});
    }
    void colour(int type, std::set<Cell>& out) const {
        for (int c = 0; c < g.cols; ++c)
            for (int r = 0; r < g.rows; ++r)
                if (g.cells[c][r].piece && g.cells[c][r].type == type) out.insert({c, r});
    }
    // The reach of the specials among `cells`, added to them (one level deep).
    void fireSpecials(const movefinder::MoveGrid& m, std::set<Cell>& cells) const {
        // Collects into a copy. Inserting into the set being walked would let the loop reach some
        // of the new cells and fire their specials too.
        std::set<Cell> fired = cells;
        for (auto [c, r] : cells) {
            switch (m.cells[c][r].special) {
            case 1: row(r, fired); break;
            case 2: column(c, fired); break;
            case 3: area(c, r, kBombReach, fired); break;
            default: break;
            }
        }
        cells = std::move(fired);
    }

    // What the combination of the two specials clears.
    std::set<Cell> combination(const movefinder::MoveCell& a, const movefinder::MoveCell& b, int c, int r) const {
        std::set<Cell> out;
        const int sa = a.special, sb = b.special;
        if (sa == 4 && sb == 4) {
            for (int cc = 0; cc < g.cols; ++cc) column(cc, out);
        } else if (sa == 4 || sb == 4) {
            const movefinder::MoveCell& other = sa == 4 ? b : a;
            colour(other.type, out);
            // Fires the specials that the collected pieces already carry on the grid; the other
            // piece is among them, since it has the collected type.
            if (other.special > 0) fireSpecials(g, out);
        } else if (sa == 3 && sb == 3) {
            area(c, r, 2, out);
        } else if (sa == 3 || sb == 3) {
            // Three rows and three columns around the cell. In the middle of a 9 by 9 board that
            // is 27 + 27 - 9 = 45 cells.
            for (int d = -1; d <= 1; ++d) {
                if (inside(c, r + d)) row(r + d, out);
                if (inside(c + d, r)) column(c + d, out);
            }
        } else {
            row(r, out);
            column(c, out);
        }
        return out;
    }

    // Open target pieces the clear of `cells` credits.
    int credits(const std::set<Cell>& cells) const {
        int n = 0;
        bool touchesHoney = false;
        std::set<Cell> beside;
        for (auto [c, r] : cells) {
            const BaseBox* piece = k.boxes[c][r];
            // A piece on a double cell counts twice.
            if (piece && openColour(piece->type)) n += k.doubleBg[c][r] ? 2 : 1;
            if (piece && piece->sugarCoat && open(70)) ++n;
            if (piece && piece->special >= 1 && piece->special <= 2 && open(82)) ++n;
            if (const Floor* floor = k.floors[c][r]; floor && open(30 + floor->kind)) ++n;
            // Unlike the other credits, a task value under a floor counts without asking whether a
            // target is open.
            if (k.floors[c][r] && k.taskValue[c][r] > 0) ++n;
            touchesHoney = touchesHoney || k.grassBg[c][r];
            // Collects the neighbours outside the clear. Being a set, it holds a neighbour once,
            // however many cleared cells it touches.
            for (auto [dc, dr] : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}})
                if (inside(c + dc, r + dr) && !cells.count({c + dc, r + dr})) beside.insert({c + dc, r + dr});
        }
        // Needs its own pass, because honey under any one cleared cell decides for all of them.
        // With three cells cleared, one on honey and two bare, this adds 2.
        if (touchesHoney && open(88)) {
            for (auto [c, r] : cells) {
                const BaseBox* piece = k.boxes[c][r];
                if (!k.grassBg[c][r] && !k.obstacles[c][r] && !k.cages[c][r] && !k.paoPaos[c][r] &&
                    (!piece || piece->type < kBoxPieceType))
                    ++n;
            }
        }
        std::set<const void*> counted;  // a big obstacle covers four cells and counts once
        for (auto [c, r] : beside) {
            // The null test runs before the insert, so empty cells never enter the set, and insert
            // reports false for an obstacle that was already counted.
            if (const Obstacle* o = k.obstacles[c][r]; o && counted.insert(o).second) {
                // Sub-type 1 gives target 41 and sub-type 3 gives 43, matching the codes
                // familiesOfTarget knows.
                if (o->kind == kLayeredKind && open(40 + o->subType)) ++n;
                if (o->kind == kCarrotKind && open(o->subType == 1 ? 61 : 62)) ++n;
                if (o->kind == kPopcornKind && open(81)) ++n;
                if (o->kind == kGiftKind && o->level > 0 && open(90 + o->subType)) ++n;
                if (o->kind == kBigKind && open(83)) ++n;
            }
            if (const BaseBox* piece = k.boxes[c][r]) {
                if (piece->type >= kBoxPieceType && piece->kind == kPlainBoxKind && open(21)) ++n;
                if (piece->type >= kBoxPieceType && piece->kind == kJellyKind && open(84)) ++n;
                if (piece->type == kPopcornBoxType && piece->kind == kPopcornBoxKind && open(81)) ++n;
            }
        }
        return n;
    }

    // Ten points per credit plus one per cleared cell. A match of three with one credit scores 13
    // and beats a clear of twelve cells without credits. A swap that clears nothing scores 0.
    int score(const movefinder::CellSwap& s) const {
        const movefinder::MoveCell& a = g.cells[s.col][s.row];
        const movefinder::MoveCell& b = g.cells[s.toCol][s.toRow];
        std::set<Cell> cleared;
        // Two specials that combine act by being swapped, so no match is needed and the grid stays
        // as it is. Any other swap is tried on a copy, and both ends are checked, since each moved
        // piece can complete a match.
        if (movefinder::combines(a, b)) {
            cleared = combination(a, b, s.toCol, s.toRow);
        } else {
            movefinder::MoveGrid m = g;
            std::swap(m.cells[s.col][s.row], m.cells[s.toCol][s.toRow]);
            runsAt(m, s.col, s.row, cleared);
            runsAt(m, s.toCol, s.toRow, cleared);
            fireSpecials(m, cleared);
        }
        return kCreditWeight * credits(cleared) + static_cast<int>(cleared.size());
    }
};


// Column/row of both cells, so a move from column 3 to column 4 in row 5 reads "3/5>4/5".
std::string describeSwap(const movefinder::CellSwap& s) {
    return std::to_string(s.col) + "/" + std::to_string(s.row) + ">" + std::to_string(s.toCol) + "/" + std::to_string(s.toRow);
}

// The share of all wanted pieces already collected, with large targets weighing more. Targets of
// 20 and 10 with 5 and 0 left give 25 / 30, about 0.83. A level without targets counts as fully
// met.
double progressOf(const GameKernel& k) {
    double wanted = 0, met = 0;
    for (int i = 0; i < k.targetCount; ++i) {
        // A negative count becomes 0, which also keeps the clamp below valid, as its upper bound
        // must not be under its lower one. The clamp stops an overfilled target from making up for
        // another.
        const int count = std::max(0, k.targets[i].count);
        wanted += count;
        met += std::clamp(count - k.targetLeft[i], 0, count);
    }
    return wanted > 0 ? met / wanted : 1.0;
}

}  // namespace

// Reads the board that is running at the time of the call, so it has to be called before the scene
// is replaced. Without a running board the report holds just the log lines.
std::string lockReport() {
    std::string text;
    if (GameKernel* k = host::GameBoardProbe::runningKernel()) {
        int falling = 0;
        for (int c = 0; c < k->cols; ++c)
            for (int r = 0; r < k->rows; ++r)
                if (k->boxes[c][r] && k->boxes[c][r]->moving) ++falling;
        text += "canTouch " + std::to_string(k->canTouch) + ", gameOver " + std::to_string(k->gameOver) +
                ", bonusTime " + std::to_string(k->bonusTime) + ", moves " + std::to_string(k->moves) +
                ", falling pieces " + std::to_string(falling) + "\n";
        // Top row first, a cell each: the piece's type, kind and special, '.' without a piece;
        // then c a cage, b a bubble, o an obstacle.
        for (int r = k->rows - 1; r >= 0; --r) {
            text += "  row " + std::to_string(r) + ":";
            for (int c = 0; c < k->cols; ++c) {
                const BaseBox* b = k->boxes[c][r];
                // A piece of type 3, kind 0 and special 1 in a cage prints as "3/0/1c".
                text += " " + (b ? std::to_string(b->type) + "/" + std::to_string(b->kind) + "/" + std::to_string(b->special)
                                 : std::string("."));
                if (k->cages[c][r]) text += "c";
                if (k->paoPaos[c][r]) text += "b";
                if (k->obstacles[c][r]) text += "o";
            }
            text += "\n";
        }
        for (int c = 0; c < k->cols; ++c)
            for (int r = 0; r < k->rows; ++r)
                if (const BaseBox* b = k->boxes[c][r]; b && b->special > 0)
                    text += "  special " + std::to_string(b->special) + " on a type " + std::to_string(b->type) +
                            " piece at column " + std::to_string(c) + ", row " + std::to_string(r) + ", status " +
                            std::to_string(k->matchStatus[c][r]) + "\n";
    }
    const std::vector<std::string> lines = eng::Log::lines();
    // Shows the last eight lines: with 20 it starts at index 12. The size test is needed because
    // the subtraction is unsigned and would wrap to a huge start index with fewer than eight.
    for (std::size_t i = lines.size() > kLogLinesShown ? lines.size() - kLogLinesShown : 0; i < lines.size(); ++i)
        text += "  log: " + lines[i] + "\n";
    return text;
}

const char* playerName(Player player) { return player == Player::Greedy ? "greedy" : "random"; }

// Returns every swap that shares the best score, in the order findSwaps lists them, and leaves the
// choice among ties to the caller. Empty when the grid offers no swap.
std::vector<movefinder::CellSwap> greedySwaps(const GameKernel& kernel, const movefinder::MoveGrid& grid) {
    const std::vector<movefinder::CellSwap> swaps = movefinder::findSwaps(grid);
    const Scorer scorer{kernel, grid};
    std::vector<movefinder::CellSwap> best;
    // Scores are never negative, so the first swap always replaces this and even swaps worth 0 are
    // returned.
    int bestScore = -1;
    for (const movefinder::CellSwap& s : swaps) {
        const int score = scorer.score(s);
        if (score > bestScore) {
            bestScore = score;
            best.clear();
        }
        if (score == bestScore) best.push_back(s);
    }
    return best;
}

// Offers one swap at a time and remembers it. The kernel's move counter tells what became of the
// last offer: a changed counter means a move was spent and the refusals are forgotten, an equal
// one means the offer had no effect and is put on the refused list.
std::vector<movefinder::CellSwap> GreedyBoardProbe::findSwaps() {
    const GameKernel* k = runningKernel();
    if (!k) return {};
    if (k->moves != movesAtOffer_) {
        refused_.clear();
    } else {
        refused_.push_back(offered_);
    }
    movefinder::MoveGrid grid = movefinder::copyBoard(*k);
    // Bars the cell a refused swap started from, on a fresh copy of the board, so the list has to
    // be applied again at each call.
    for (const movefinder::CellSwap& s : refused_) grid.cells[s.col][s.row].allowed = false;
    std::vector<movefinder::CellSwap> best = greedySwaps(*k, grid);
    // If barring cells leaves nothing, the unbarred board is searched again. An empty answer
    // therefore means that the board itself has no swap, not that all were refused.
    if (best.empty()) best = movefinder::findSwaps(movefinder::copyBoard(*k));
    if (best.empty()) return best;
    // Picks among ties from the game's own state, so the same play repeats exactly while the pick
    // still varies from move to move. With four ties, 20 moves and a score of 1230, 1250 % 4 = 2
    // takes the third.
    offered_ = best[static_cast<std::size_t>(k->moves + k->score) % best.size()];
    movesAtOffer_ = k->moves;
    return {offered_};
}

// The order of the setup matters: clock and level globals are set before the scene is created, and
// one step runs before the kernel is looked up. If no board is running by then, the result goes
// back with nothing filled in.
PlayResult playLevel(int level, const PlayOptions& options, host::InputSink& input, const std::function<void()>& step) {
    // The level scene seeds the game's generator from the wall clock, so the seed sets the clock.
    eng::Clock::setManual(kEpoch + options.seed);
    // Starts the log afresh, so that a lock report quotes lines from this play and not from the
    // one before.
    eng::Log::clear();
    if (options.arena) {
        Carnival::g_curLevel = level;
        GameScene::g_sceneType = 1;
    } else {
        LevelScene::curLevel = level;
        GameScene::g_sceneType = 0;
    }
    eng::Director::instance().replaceScene(GameScene::createScene());
    step();
    PlayResult result;
    GameKernel* kernel = host::GameBoardProbe::runningKernel();
    if (!kernel) return result;
    result.board = true;
    // A budget of 0 or less keeps the level's own moves. The label is set along with the counter
    // so that the screen agrees with it.
    if (options.moveBudget > 0) {
        kernel->moves = options.moveBudget;
        if (kernel->moveLabel) kernel->moveLabel->setString(std::to_string(options.moveBudget));
    }
    host::GameBoardProbe randomProbe;
    GreedyBoardProbe greedyProbe;
    // Both operands are lvalues, so the base reference binds to the greedy probe itself and no
    // sliced copy is made.
    host::GameBoardProbe& probe = options.player == Player::Greedy ? greedyProbe : randomProbe;
    host::AutoPlayOptions playOptions;
    playOptions.seed = options.seed;
    playOptions.watchdogSeconds = options.watchdogSeconds;
    host::AutoPlayer player(probe, input, step, playOptions);
    // Waits for the board to accept input before the first move, then plays as long as input keeps
    // coming back. When the move cap stops the loop, the outcome is still InputBack, so the play
    // counts as neither won, lost, locked nor dead.
    host::PlayOutcome outcome = player.waitForInput();
    while (outcome == host::PlayOutcome::InputBack && player.movesMade() < options.moveCap) outcome = player.playMove();
    result.moves = player.movesMade();
    result.unspent = player.unspentSwaps();
    if (result.moves > 0) result.lastMove = describeSwap(player.lastSwap());
    const std::string ending = probe.ending();
    result.won = outcome == host::PlayOutcome::LevelEnded && ending == "win";
    result.lost = outcome == host::PlayOutcome::LevelEnded && ending == "loss";
    result.softLock = outcome == host::PlayOutcome::SoftLock;
    result.deadBoard = outcome == host::PlayOutcome::NoSwap;
    if (result.won) result.movesLeft = probe.movesLeft();
    // Taken here while the stuck board is still the running one.
    if (result.softLock || result.deadBoard) result.state = lockReport();
    // Looks the kernel up again instead of using the pointer from the start, because the board may
    // no longer be running after the last move; progress is then left unset, even for a win.
    if (GameKernel* k = host::GameBoardProbe::runningKernel()) result.progress = result.won ? 1.0 : progressOf(*k);
    return result;
}

// Marks the guide of each level up to and including kLastGuideLevel, and each tool guide, as seen.
// The constant has to reach the last level that has a guide, or that level's key stays untouched.
void markGuidesSeen() {
    for (int n = 1; n <= kLastGuideLevel; ++n) eng::SettingsStore::instance().setBool(settings::gradeKeyForLevel(n), true);
    for (const settings::BoolKey& key : settings::kGradeTool) settings::set(key, true);
}

// Must succeed before resetHostStandIns is used elsewhere, since that function calls Java through
// the machine created here. On false nothing has been reset.
bool startHostStandIns() {
    jni::EmbeddedVmOptions vm;
    vm.classPath = buildpaths::kStandInsClassPath;
    vm.libraryPath = buildpaths::kLibraryDir;
    if (!jni::createEmbeddedVm(vm)) return false;
    resetHostStandIns();
    return true;
}

// The answer is set after the reset, so that nothing the reset does can undo it. Calling this
// between plays brings the Java side back to the same starting point.
void resetHostStandIns() {
    jni::StaticMethod reset(kHostLog, "reset", "()V");
    reset.callVoid({});
    jni::StaticMethod answer(kHostLog, "setAnswer", "(Ljava/lang/String;Z)V");
    answer.callVoid({answer.text("hasVideo"), false});
}

// The folder name doubles as the cache key: "color" loads ani/color/skeleton.atlas and
// ani/color/skeleton.json. A new entry needs both files under that pattern.
void cacheBoardSkeletons() {
    for (const char* name : {"color", "pizza", "yunzhongzi", "kala", "boliqiu", "banbanji", "paopaodiban",
                             "fengmiguanzi", "girl", "winbtn"}) {
        const std::string folder = std::string("ani/") + name + "/skeleton";
        SpinAnimation::getInstance()->addSkeletonData(name, folder + ".atlas", folder + ".json");
    }
}

}  // namespace levels
