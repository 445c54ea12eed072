#include "level_design.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "level_tuning.h"

namespace levels {

namespace {

constexpr uint64_t kArenaStream = 0xA2E4A;     // keeps arena boards apart from regular ones
constexpr uint64_t kLevelStride = 1000003ull;
constexpr int kTilePoints = 78;
constexpr int kBorderTiles = 2;   // a one-tile frame on each side of the board
constexpr int kMaxCols = 9, kMaxRows = 11;
constexpr int kDebutSpacing = 5;  // track levels between two families' debuts
constexpr int kLeadLevels = 4;    // levels a new family leads after its debut
constexpr int kMaxTargets = 4;    // targets the board keeps
constexpr int kColourTargetBase = 10;
constexpr int kShowEntries = 10;  // spawn weights of piece types 1..10
constexpr int kColourWeight = 10;
constexpr int kHoneyMaxCells = 56;  // honey boards stay small: every cell has to be covered

// Regular chapters' first levels; a breather opens each.
constexpr int kChapterStarts[] = {1,   21,  41,  61,  81,  101, 151, 201, 251, 301, 401, 501, 601,
                                  701, 801, 901, 1001, 1101, 1201, 1301, 1401, 1501, 1601, 1701, 1801};
constexpr int kBreatherEvery = 15;

// splitmix64: a fixed stream per level number.
struct Stream {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
    int range(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
};

enum class Hole { None, Gap, Spawn, Block };

struct Cell {
    Hole hole = Hole::None;
    bool obstacle = false;   // an obstacle, a big obstacle or a box piece of the file stands here
    bool piece = false;      // the file places a piece (or the "0" code)
    bool cover = false;      // a cage or a bubble
    bool floor = false;
    bool mark = false;       // a background: sugar, dye, double, honey, bubble floor, side marker
    bool structure = false;  // a belt, a teleport or a drop code
    bool task = false;
    bool keep = false;       // part of the starting move: nothing may cover, dye or hold it
    std::vector<std::string> codes;
};

struct Target {
    int code;
    int count;
    double effort;  // moves the greedy player is thought to need for it alone
    Family family;
};

class Design {
public:
    Design(int level, bool arena)
        : level_(level), arena_(arena), s_{static_cast<uint64_t>(level) * kLevelStride + (arena ? kArenaStream : 0)} {}

    LevelDesign build();

private:
    // The stretch of the track as a number from 0 (first generated levels) to 1 (the last).
    double depth() const {
        if (warmUp()) return 0.0;
        if (arena_) return std::min(1.0, 0.35 + 0.65 * (level_ - 1) / static_cast<double>(kLastArenaLevel - 1));
        return std::clamp((level_ - kFirstTrackLevel) / static_cast<double>(kLastLevel - kFirstTrackLevel), 0.0, 1.0);
    }

    bool warmUp() const { return arena_ && level_ <= kArenaWarmUpLevels; }
    bool normal(int c, int r) const { return c >= 0 && r >= 0 && c < cols_ && r < rows_ && cells_[c][r].hole == Hole::None; }
    Cell& at(int c, int r) { return cells_[c][r]; }
    // A free normal cell below the top row for an obstacle: nothing else stands on it.
    bool obstacleFree(int c, int r) const {
        if (!normal(c, r) || r >= rows_ - 1) return false;
        const Cell& x = cells_[c][r];
        return !x.obstacle && !x.piece && !x.cover && !x.floor && !x.mark && !x.structure && !x.task &&
               !(r + 1 < rows_ && cells_[c][r + 1].hole == Hole::Spawn);
    }
    std::optional<std::pair<int, int>> pick(const std::function<bool(int, int)>& ok) {
        std::vector<std::pair<int, int>> cells;
        for (int c = 0; c < cols_; ++c)
            for (int r = 0; r < rows_; ++r)
                if (ok(c, r)) cells.emplace_back(c, r);
        if (cells.empty()) return std::nullopt;
        return cells[static_cast<std::size_t>(s_.below(static_cast<int>(cells.size())))];
    }
    int normalCells() const {
        int n = 0;
        for (int c = 0; c < cols_; ++c)
            for (int r = 0; r < rows_; ++r) n += normal(c, r);
        return n;
    }
    int obstacleCells() const {
        int n = 0;
        for (int c = 0; c < cols_; ++c)
            for (int r = 0; r < rows_; ++r) n += normal(c, r) && cells_[c][r].obstacle;
        return n;
    }
    // Obstacles leave room to play: at most a fifth of the board. A board crowded with them can
    // start without a move, and the board only looks for one after a move.
    bool roomForObstacles(int more) const { return obstacleCells() + more <= normalCells() / 5; }
    void addTarget(int code, int count, double effort, Family f) {
        if (count < 1 || static_cast<int>(targets_.size()) >= kMaxTargets) return;
        for (Target& t : targets_) {
            if (t.code == code) return;
        }
        targets_.push_back({code, count, effort, f});
    }
    bool targetRoom() const { return static_cast<int>(targets_.size()) < kMaxTargets; }
    int colour() { return 1 + s_.below(colours_); }
    // Moves the greedy player is thought to need for `count` pieces of one colour: a move clears
    // about three of them, more with fewer colours.
    double colourEffort(int count) const { return count / (colours_ == 4 ? 3.6 : colours_ == 5 ? 3.0 : 2.5) + 2; }
    // 0..1 more or less of something as the track goes on.
    int scaled(int low, int high) { return low + static_cast<int>(std::lround((high - low) * depth())) - s_.below(2); }

    void chooseFamilies();
    void shape();
    void place(Family f);
    void placeHoles();
    void placeBelt();
    void placeTeleport();
    void placeBlock();
    void placeLayered();
    void placeFloor(Family why);
    void placeTask();
    void placeMaltose();
    void placeBigObstacle();
    void placeJelly();
    void placeEgg();
    void placeSugarBox();
    void placeDropCode();
    void placeBoxPieces(int wanted, bool withTarget);
    void placeCar();
    void placeBottle();
    void placeSugarBottle();
    void placeGiftBox();
    void placeCarrot();
    void placeMilk();
    void placePopcorn();
    void placeDoubleCell();
    void placeHoney();
    void placeHoneyJar();
    void placeSideMarker();
    void placeBubbleFloor();
    void placeCovers(Family f);
    void placePieces();
    void placeSpecials();
    void placeStartingMove();
    // Up to `wanted` obstacles on free cells, each named by `code`, called once its cell is
    // chosen; the number placed.
    int scatter(int wanted, const std::function<std::string()>& code);
    std::optional<std::pair<int, int>> pieceCell();
    // Up to `wanted` backgrounds on free cells (clear of cages and bubbles too when `bare`), each
    // named by `code`, called once its cell is chosen; the number placed.
    int paint(int wanted, bool bare, const std::function<std::string()>& code);
    void colourTargets();
    // The level file; `d.families` becomes what the file shows.
    std::string text(LevelDesign& d) const;

    int level_;
    bool arena_;
    Stream s_;
    int cols_ = 0, rows_ = 0, colours_ = 5;
    Cell cells_[kMaxCols][kMaxRows];
    std::vector<Family> chosen_;
    std::vector<Target> targets_;
    int sugarRate_ = 0, eggRate_ = 0;
    bool grow_ = false;
    int belts_ = 0, teleports_ = 0, tasks_ = 0, bigs_ = 0;
};

// The families in the pack's order of introduction; the colour family leads where none is chosen.
constexpr Family kTrackOrder[] = {
    Family::Holes,       Family::Block,     Family::Floor,      Family::Cage,        Family::Bubble,
    Family::Specials,    Family::Belt,      Family::Teleport,   Family::Task,        Family::Maltose,
    Family::BigObstacle, Family::Jelly,     Family::Egg,        Family::SugarBox,    Family::DropCode,
    Family::BoxPiece,    Family::Layered,   Family::Bottle,     Family::Car,         Family::GiftBox,
    Family::Carrot,      Family::Milk,      Family::Popcorn,    Family::SugarBottle, Family::DoubleCell,
    Family::Honey,       Family::HoneyJar,  Family::SideMarker, Family::BubbleFloor, Family::Pieces,
    Family::Stripes,
};
constexpr int kTrackFamilies = static_cast<int>(std::size(kTrackOrder));

// The level at which a family first appears on the generated track.
int trackDebut(int index) { return kFirstTrackLevel + kDebutSpacing * index; }
constexpr int kAllDebuted = kFirstTrackLevel + kDebutSpacing * kTrackFamilies;

bool available(Family f, int level, bool arena) {
    if (arena) return true;
    if (level < kFirstTrackLevel) return packDebut(f) > 0 && packDebut(f) <= level;
    for (int i = 0; i < kTrackFamilies; ++i)
        if (kTrackOrder[i] == f) return trackDebut(i) <= level;
    return true;
}

// How often each family is drawn into the mix, percent-like weights.
int mixWeight(Family f) {
    switch (f) {
    case Family::Floor: case Family::Block: case Family::Layered: case Family::Holes: return 10;
    case Family::Cage: case Family::Bubble: case Family::Jelly: case Family::BigObstacle: case Family::GiftBox:
    case Family::Task: case Family::Maltose: case Family::BoxPiece: return 7;
    default: return 5;
    }
}

void Design::chooseFamilies() {
    auto add = [this](Family f) {
        if (std::find(chosen_.begin(), chosen_.end(), f) == chosen_.end()) chosen_.push_back(f);
    };
    if (!arena_ && level_ >= kFirstTrackLevel && level_ < kAllDebuted + kLeadLevels) {
        // A debut: the newest family leads for a few levels.
        for (int i = kTrackFamilies - 1; i >= 0; --i) {
            if (trackDebut(i) <= level_ && level_ < trackDebut(i) + kLeadLevels) {
                add(kTrackOrder[i]);
                break;
            }
        }
    }
    std::vector<Family> pool;
    int total = 0;
    for (int i = 0; i < kFamilyCount; ++i) {
        const Family f = static_cast<Family>(i);
        if (f == Family::Colour || !available(f, level_, arena_)) continue;
        pool.push_back(f);
        total += mixWeight(f);
    }
    const int extra = warmUp() ? 1 : arena_ ? s_.range(2, 3) : chosen_.empty() ? s_.range(depth() < 0.1 ? 0 : 1, 1 + static_cast<int>(2.5 * depth() + 0.5)) : s_.below(2);
    for (int n = 0; n < extra && total > 0; ++n) {
        int w = s_.below(total);
        for (Family f : pool) {
            w -= mixWeight(f);
            if (w < 0) {
                add(f);
                break;
            }
        }
    }
    // Honey has to reach every cell: nothing that stays for good, nor bubbles that keep coming,
    // nor belts that carry the cells away, shares its board.
    if (std::find(chosen_.begin(), chosen_.end(), Family::Honey) != chosen_.end()) {
        const Family lasting[] = {Family::Carrot, Family::Milk,   Family::Popcorn,     Family::Bottle,
                                  Family::SugarBottle, Family::Car, Family::BubbleFloor, Family::Belt,
                                  Family::Layered, Family::Bubble, Family::Cage};
        std::erase_if(chosen_, [&](Family f) { return std::find(std::begin(lasting), std::end(lasting), f) != std::end(lasting); });
    }
    // Structure first (holes, then belts and teleports), then what stands on the cells.
    auto rank = [](Family f) { return f == Family::Holes ? 0 : f == Family::Belt || f == Family::Teleport ? 1 : 2; };
    std::stable_sort(chosen_.begin(), chosen_.end(), [&](Family a, Family b) { return rank(a) < rank(b); });
}

void Design::shape() {
    const bool honey = std::find(chosen_.begin(), chosen_.end(), Family::Honey) != chosen_.end();
    do {
        cols_ = s_.range(honey ? 5 : 6, honey ? 8 : kMaxCols);
        rows_ = s_.range(honey ? 6 : 7, honey ? 8 : (depth() > 0.3 ? kMaxRows : 10));
    } while (honey && cols_ * rows_ > kHoneyMaxCells);
    // Six colours only on boards with little else on them: few moves and many obstacles together
    // leave boards without a move.
    const bool open = chosen_.size() <= 1;
    colours_ = s_.chance(depth() < 0.2 && !arena_ ? 35 : 10) ? 4 : open && s_.chance(arena_ ? 30 : static_cast<int>(20 * depth())) ? 6 : 5;
    // Every board varies a little: a cut corner or two now and then, more in the holes family.
    if (s_.chance(25)) {
        at(0, 0).hole = Hole::Gap;
        at(cols_ - 1, 0).hole = Hole::Gap;
    }
}

void Design::placeHoles() {
    switch (s_.below(6)) {
    case 0:  // the four corners
        for (int c : {0, cols_ - 1})
            for (int r : {0, rows_ - 1}) at(c, r).hole = Hole::Gap;
        break;
    case 1: {  // a hole in the middle, pieces fall past it
        const int c = s_.range(1, cols_ - 3), r = s_.range(2, rows_ - 4);
        for (int dc = 0; dc < 2; ++dc)
            for (int dr = 0; dr < 2; ++dr) at(c + dc, r + dr).hole = Hole::Gap;
        break;
    }
    case 2: {  // stepped top corners
        const int steps = std::min(3, cols_ / 3);
        for (int i = 0; i < steps; ++i)
            for (int r = rows_ - steps + i; r < rows_; ++r) {
                at(i, r).hole = Hole::Gap;
                at(cols_ - 1 - i, r).hole = Hole::Gap;
            }
        break;
    }
    case 3: {  // a notch in the top edge
        const int c = s_.range(1, cols_ - 3);
        for (int dc = 0; dc < 2; ++dc)
            for (int r = rows_ - 2; r < rows_; ++r) at(c + dc, r).hole = Hole::Gap;
        break;
    }
    case 4: {  // an irregular bottom edge
        for (int c = 0; c < cols_; ++c)
            if (s_.chance(35)) at(c, 0).hole = Hole::Gap;
        break;
    }
    default: {  // a shelf: blocking holes that the slides feed around
        const int r = s_.range(2, rows_ - 3);
        const int c = s_.range(1, cols_ - 3);
        at(c, r).hole = Hole::Block;
        at(c + 1, r).hole = Hole::Block;
        break;
    }
    }
}

// Spawn holes where a column's top is cut away, so every column is fed.
void finishHoles(Cell cells[kMaxCols][kMaxRows], int cols, int rows) {
    for (int c = 0; c < cols; ++c) {
        int r = rows - 1;
        while (r >= 0 && cells[c][r].hole != Hole::None) --r;
        if (r >= 0 && r < rows - 1) {
            for (int k = r + 1; k < rows; ++k) cells[c][k].hole = Hole::Gap;
            cells[c][r + 1].hole = Hole::Spawn;
        }
    }
}

void Design::placeBelt() {
    const int wanted = s_.chance(30) ? 2 : 1;
    for (int n = 0; n < wanted; ++n) {
        const bool ring = s_.chance(70);
        std::vector<std::pair<int, int>> chain;
        for (int tries = 0; tries < 20 && chain.empty(); ++tries) {
            if (ring) {
                const int w = s_.range(2, std::min(4, cols_ - 1)), h = s_.range(2, std::min(4, rows_ - 2));
                const int c0 = s_.range(0, cols_ - w), r0 = s_.range(0, rows_ - 1 - h);
                for (int c = c0; c < c0 + w; ++c) chain.emplace_back(c, r0 + h - 1);
                for (int r = r0 + h - 2; r >= r0; --r) chain.emplace_back(c0 + w - 1, r);
                for (int c = c0 + w - 2; c >= c0; --c) chain.emplace_back(c, r0);
                for (int r = r0 + 1; r <= r0 + h - 2; ++r) chain.emplace_back(c0, r);
            } else {
                const bool across = s_.chance(50);
                const int len = s_.range(3, 5);
                if (across && len <= cols_) {
                    const int c0 = s_.range(0, cols_ - len), r = s_.range(0, rows_ - 2);
                    for (int c = c0; c < c0 + len; ++c) chain.emplace_back(c, r);
                } else if (len <= rows_ - 1) {
                    const int c = s_.range(0, cols_ - 1), r0 = s_.range(0, rows_ - 1 - len);
                    for (int r = r0 + len - 1; r >= r0; --r) chain.emplace_back(c, r);
                }
            }
            for (auto [c, r] : chain) {
                if (!normal(c, r) || at(c, r).structure || at(c, r).obstacle) {
                    chain.clear();
                    break;
                }
            }
        }
        if (chain.empty()) continue;
        ++belts_;
        for (std::size_t i = 0; i < chain.size(); ++i) {
            Cell& x = at(chain[i].first, chain[i].second);
            x.structure = true;
            x.codes.push_back("move_" + std::to_string(belts_) + "_" + std::to_string(i + 1));
        }
    }
}

void Design::placeTeleport() {
    const int wanted = s_.chance(30) ? 2 : 1;
    for (int n = 0; n < wanted; ++n) {
        auto spot = pick([this](int c, int r) {
            if (r < 2 || r > rows_ - 3) return false;
            for (int d = -1; d <= 1; ++d)
                if (!normal(c, r + d) || at(c, r + d).structure || at(c, r + d).obstacle || at(c, r + d).task) return false;
            return true;
        });
        if (!spot) return;
        const auto [c, r] = *spot;
        ++teleports_;
        at(c, r).hole = s_.chance(70) ? Hole::Block : Hole::Gap;
        at(c, r + 1).structure = at(c, r - 1).structure = true;
        at(c, r + 1).codes.push_back("tp_down_" + std::to_string(teleports_));
        at(c, r - 1).codes.push_back("tp_up_" + std::to_string(teleports_));
    }
}

void Design::placeBlock() {
    const int wanted = std::min(scaled(3, 10), normalCells() / 5);
    int layers = 0;
    const int placed = scatter(wanted, [&] {
        const int lv = s_.range(1, depth() < 0.15 ? 1 : depth() < 0.5 ? 2 : 3);
        const std::string code = "obstacle_1" + std::to_string(lv);
        layers += lv;
        return code;
    });
    if (placed > 0) addTarget(41, placed, 1.2 * layers + 2, Family::Block);
}

void Design::placeLayered() {
    // Sub-types 2, 3, 4 and 6 (linked, in a cluster), or clouds that grow while none is hit.
    const int kinds[] = {2, 3, 4, 6, 5};
    const int sub = kinds[s_.below(depth() > 0.2 ? 5 : 4)];
    int placed = 0, layers = 0;
    if (sub == 6) {
        auto spot = pick([this](int c, int r) { return obstacleFree(c, r) && obstacleFree(c + 1, r) && obstacleFree(c, r + 1) && obstacleFree(c + 1, r + 1); });
        if (spot && roomForObstacles(4)) {
            const int lv = s_.range(1, 3);
            for (int dc = 0; dc < 2; ++dc)
                for (int dr = 0; dr < 2; ++dr) {
                    Cell& x = at(spot->first + dc, spot->second + dr);
                    x.obstacle = true;
                    x.codes.push_back("obstacle_6" + std::to_string(lv));
                    ++placed;
                    layers += lv;
                }
        }
    } else {
        const int wanted = sub == 5 ? s_.range(2, 4) : std::min(scaled(3, 8), normalCells() / 6);
        placed += scatter(wanted, [&] {
            const int lv = sub == 5 ? 1 : s_.range(1, 3);
            const std::string code = "obstacle_" + std::to_string(sub) + std::to_string(lv);
            layers += lv;
            return code;
        });
        if (sub == 5) grow_ = placed > 0;
    }
    if (placed > 0) addTarget(40 + sub, placed, 1.2 * layers + 2 + (sub == 5 ? 4 : 0), Family::Layered);
}

void Design::placeFloor(Family why) {
    // A block of floor tiles, kind 1 (one to three layers) or kind 2.
    const int kind = s_.chance(25) ? 2 : 1;
    const int maxLevel = depth() < 0.15 ? 1 : depth() < 0.5 ? 2 : 3;
    const int w = s_.range(2, std::max(2, cols_ - 2)), h = s_.range(2, std::max(2, std::min(rows_ - 2, 2 + static_cast<int>(4 * depth()))));
    const int c0 = s_.range(0, cols_ - w), r0 = s_.range(0, rows_ - 1 - h);
    int tiles = 0, layers = 0;
    for (int c = c0; c < c0 + w; ++c)
        for (int r = r0; r < r0 + h; ++r) {
            if (!normal(c, r) || at(c, r).obstacle || at(c, r).floor) continue;
            const int lv = s_.range(1, maxLevel);
            at(c, r).floor = true;
            at(c, r).codes.push_back("floor_" + std::to_string(kind) + std::to_string(lv));
            ++tiles;
            layers += lv;
        }
    if (why == Family::Floor && tiles > 0) addTarget(30 + kind, tiles, 0.55 * layers + 0.25 * tiles + 2, Family::Floor);
}

void Design::placeTask() {
    // Task pieces of two cells under floor tiles; the floors over them must all go.
    const int types[] = {12, 23, 31};
    const int type = types[s_.below(3)];
    const int wanted = s_.range(1, 2 + static_cast<int>(2 * depth()));
    int placed = 0, layers = 0;
    for (int n = 0; n < wanted; ++n) {
        const bool upright = s_.chance(50);
        auto spot = pick([&](int c, int r) {
            const int c2 = upright ? c : c + 1, r2 = upright ? r + 1 : r;
            auto free = [this](int cc, int rr) {
                return normal(cc, rr) && rr < rows_ - 1 && !at(cc, rr).obstacle && !at(cc, rr).task && !at(cc, rr).structure;
            };
            return free(c, r) && free(c2, r2);
        });
        if (!spot) break;
        ++tasks_;
        ++placed;
        const int c2 = upright ? spot->first : spot->first + 1, r2 = upright ? spot->second + 1 : spot->second;
        for (auto [c, r] : {*spot, std::pair{c2, r2}}) {
            Cell& x = at(c, r);
            x.task = true;
            x.codes.push_back("task_" + std::to_string(type) + "_" + std::to_string(tasks_));
            if (!x.floor) {
                const int lv = s_.range(1, depth() < 0.3 ? 1 : 2);
                x.floor = true;
                x.codes.push_back("floor_1" + std::to_string(lv));
                layers += lv;
            }
        }
    }
    if (placed > 0) addTarget(50 + type / 10, placed, 1.6 * layers + 3, Family::Task);
}

void Design::placeMaltose() {
    const int cells = s_.range(3, 4 + static_cast<int>(4 * depth()));
    const int placed = paint(cells, false, [] { return "sugar_bg"; });
    // Dye cells beside them: colours, one-layer boxes or specials.
    paint(s_.below(4), false, [this] {
        const int roll = s_.below(10);
        return "ranse_" + std::to_string(roll < 6 ? colour() : roll < 7 ? 10 : 11 + s_.below(3));
    });
    if (placed > 0) {
        const int count = s_.range(placed + 2, 2 * placed + 4 + static_cast<int>(8 * depth()));
        addTarget(70, count, 0.9 * count / std::max(1.0, placed * 0.5) + 3, Family::Maltose);
    }
}

void Design::placeBigObstacle() {
    const int wanted = s_.range(1, 1 + static_cast<int>(2.5 * depth()));
    int placed = 0, stages = 0;
    for (int n = 0; n < wanted && roomForObstacles(4); ++n) {
        auto spot = pick([this](int c, int r) {
            return obstacleFree(c, r) && obstacleFree(c + 1, r) && obstacleFree(c, r + 1) && obstacleFree(c + 1, r + 1);
        });
        if (!spot) break;
        ++bigs_;
        ++placed;
        // Stage code 2..8: it leaves after 9 - code stages.
        const int code = s_.range(std::max(2, 7 - static_cast<int>(4 * depth())), 8);
        stages += 9 - code;
        for (int dc = 0; dc < 2; ++dc)
            for (int dr = 0; dr < 2; ++dr) {
                Cell& x = at(spot->first + dc, spot->second + dr);
                x.obstacle = true;
                x.codes.push_back("bigobj_" + std::to_string(bigs_) + std::to_string(code));
            }
    }
    if (placed > 0) addTarget(83, placed, 1.4 * stages + 2, Family::BigObstacle);
}

void Design::placeJelly() {
    const int wanted = std::min(scaled(2, 8), normalCells() / 6);
    int layers = 0;
    const int placed = scatter(wanted, [&] {
        const int lv = s_.range(1, depth() < 0.3 ? 1 : 2);
        const std::string code = "jelly_" + std::to_string(lv);
        layers += lv;
        return code;
    });
    if (placed > 0) addTarget(84, placed, 1.5 * layers + 2, Family::Jelly);
}

void Design::placeEgg() {
    const int wanted = s_.range(1, 3);
    scatter(wanted, [&] { return "nut_" + std::to_string(s_.range(1, 3)); });
    if (s_.chance(50)) eggRate_ = s_.range(2, 4);
}

void Design::placeSugarBox() {
    const int wanted = s_.range(1, 3);
    scatter(wanted, [&] { return "sugar_box"; });
    if (s_.chance(60)) sugarRate_ = s_.range(3, 8);
}

void Design::placeDropCode() {
    // One or two spawn cells bring a single kind: one-layer boxes or eggs. Never a colour: a
    // column that fills with one colour matches for ever and the turn never ends.
    const int wanted = s_.range(1, 2);
    for (int n = 0; n < wanted; ++n) {
        auto spot = pick([this](int c, int r) {
            const bool spawns = r == rows_ - 1 || (r + 1 < rows_ && at(c, r + 1).hole == Hole::Spawn);
            return normal(c, r) && spawns && !at(c, r).structure && !at(c, r).obstacle;
        });
        if (!spot) break;
        const int code = s_.chance(60) ? 101 + s_.below(2) : 203;
        at(spot->first, spot->second).structure = true;
        at(spot->first, spot->second).codes.push_back("only_" + std::to_string(code));
    }
}

void Design::placeBoxPieces(int wanted, bool withTarget) {
    int layers = 0;
    const int placed = scatter(wanted, [&] {
        const int lv = s_.range(1, depth() < 0.2 ? 1 : depth() < 0.6 ? 3 : 5);
        const std::string code = std::to_string(100 + lv);
        layers += lv;
        return code;
    });
    if (withTarget && placed > 0) addTarget(21, placed, 1.1 * layers + 2, Family::BoxPiece);
}

void Design::placeCar() {
    const int wanted = s_.chance(30) ? 2 : 1;
    scatter(wanted, [&] { return "car_"; });
    // The boxes it throws join the ones the file places.
    placeBoxPieces(s_.range(2, 4), true);
}

void Design::placeBottle() {
    const int wanted = s_.range(1, 2);
    scatter(wanted, [&] {
        const bool jam = s_.chance(35);
        return "bottle_" + std::to_string(jam ? 9 : colour());
    });
}

void Design::placeSugarBottle() {
    const int wanted = s_.range(1, 2);
    const int placed = scatter(wanted, [&] { return "sugar_bottle"; });
    // Its coated pieces count for a maltose target.
    if (placed > 0 && s_.chance(60)) {
        const int count = s_.range(3, 6 + static_cast<int>(6 * depth()));
        addTarget(70, count, 1.8 * count + 4, Family::Maltose);
    }
}

void Design::placeGiftBox() {
    const int groups = s_.range(1, depth() < 0.3 ? 2 : 3);
    for (int g = 1; g <= groups; ++g) {
        const int wanted = s_.range(1, 3);
        int layers = 0;
        const int placed = scatter(wanted, [&] {
            const int lv = s_.range(1, depth() < 0.3 ? 2 : 3);
            const std::string code = "gift_box_" + std::to_string(g) + "_" + std::to_string(lv);
            layers += lv;
            return code;
        });
        if (placed > 0) addTarget(90 + g, placed, 1.3 * layers + 2, Family::GiftBox);
    }
}

void Design::placeCarrot() {
    const int wanted = s_.range(1, 3);
    const int placed = scatter(wanted, [&] { return std::string("luobo_1") + (s_.chance(50) ? "1" : "2"); });
    if (placed > 0) addTarget(61, placed, 2.5 * placed + 2, Family::Carrot);
}

void Design::placeMilk() {
    const int wanted = s_.range(2, 4);
    const int placed = scatter(wanted, [&] { return "milk_"; });
    if (placed > 0) addTarget(62, placed, 1.5 * placed + 2, Family::Milk);
}

void Design::placePopcorn() {
    const int wanted = s_.range(1, 3);
    const int placed = scatter(wanted, [&] { return "popcorn_" + std::to_string(s_.range(1, 4)); });
    if (placed > 0) addTarget(81, placed, 3.0 * placed + 4, Family::Popcorn);
}

void Design::placeDoubleCell() { paint(s_.range(2, 5), false, [] { return "double_bg"; }); }

void Design::placeHoney() {
    // Honey on part of the board; the target is every normal cell covered.
    const int share = s_.range(35, 60);
    for (int c = 0; c < cols_; ++c)
        for (int r = 0; r < rows_; ++r) {
            Cell& x = at(c, r);
            if (!normal(c, r) || x.obstacle || x.cover || x.mark || !s_.chance(share)) continue;
            x.mark = true;
            x.codes.push_back("grass_bg");
        }
}

void Design::placeHoneyJar() {
    const int wanted = s_.range(1, 2);
    scatter(wanted, [&] { return "grass_box_" + std::to_string(s_.range(1, 2)); });
}

void Design::placeSideMarker() {
    // Side marker tiles; one on a belt cell travels with it.
    paint(s_.range(1, 3), false, [this] { return "pk_" + std::to_string(s_.range(1, 2)); });
}

void Design::placeBubbleFloor() { paint(s_.range(1, 2), true, [] { return "pp_bg"; }); }

void Design::placeCovers(Family f) {
    // Cages hold a piece in place; bubbles keep it out of every match. Neither sits on the top row.
    const int wanted = std::min(scaled(2, 7), normalCells() / 8);
    for (int n = 0; n < wanted; ++n) {
        auto spot = pick([this](int c, int r) {
            return normal(c, r) && r < rows_ - 1 && !at(c, r).obstacle && !at(c, r).cover && !at(c, r).mark && !at(c, r).keep;
        });
        if (!spot) break;
        Cell& x = at(spot->first, spot->second);
        x.cover = true;
        if (f == Family::Cage) {
            x.codes.push_back("cage_1" + std::to_string(s_.range(1, depth() < 0.3 ? 1 : 3)));
        } else {
            const int lv = s_.range(1, depth() < 0.3 ? 1 : 3);
            x.codes.push_back(s_.chance(50) ? "paopao_" + std::to_string(lv) : "paopao_2" + std::to_string(lv));
        }
    }
}

// A cell for a piece the file places: never beside another, so none starts a match.
std::optional<std::pair<int, int>> Design::pieceCell() {
    return pick([this](int c, int r) {
        if (!normal(c, r) || at(c, r).obstacle || at(c, r).piece) return false;
        for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            if (normal(c + dc, r + dr) && at(c + dc, r + dr).piece) return false;
        return true;
    });
}

void Design::placePieces() {
    // A few pieces the file places; now and then an empty cell that the first refill fills.
    const int wanted = s_.range(3, 8);
    for (int n = 0; n < wanted; ++n) {
        auto spot = pieceCell();
        if (!spot) break;
        at(spot->first, spot->second).piece = true;
        at(spot->first, spot->second).codes.push_back(n == 0 && s_.chance(40) ? "0" : std::to_string(colour()));
    }
}

void Design::placeSpecials() {
    const int wanted = s_.range(1, 3);
    for (int n = 0; n < wanted; ++n) {
        auto spot = pieceCell();
        if (!spot) break;
        const int roll = s_.below(10);
        at(spot->first, spot->second).piece = true;
        at(spot->first, spot->second).codes.push_back(roll == 0 ? "10" : std::to_string(10 * colour() + 1 + s_.below(3)));
    }
}

int Design::scatter(int wanted, const std::function<std::string()>& code) {
    int placed = 0;
    for (int n = 0; n < wanted && roomForObstacles(1); ++n) {
        auto spot = pick([this](int c, int r) { return obstacleFree(c, r); });
        if (!spot) break;
        at(spot->first, spot->second).obstacle = true;
        at(spot->first, spot->second).codes.push_back(code());
        ++placed;
    }
    return placed;
}

int Design::paint(int wanted, bool bare, const std::function<std::string()>& code) {
    int placed = 0;
    for (int n = 0; n < wanted; ++n) {
        auto spot = pick([this, bare](int c, int r) {
            const Cell& x = cells_[c][r];
            return normal(c, r) && !x.obstacle && !x.mark && !x.keep && !(bare && x.cover);
        });
        if (!spot) break;
        at(spot->first, spot->second).mark = true;
        at(spot->first, spot->second).codes.push_back(code());
        ++placed;
    }
    return placed;
}

// Three pieces of one colour that one swap lines up: two side by side and the third one cell up
// beyond them. The board fills the rest without a match and looks for a move only after the
// first one, so every level starts with at least this one.
void Design::placeStartingMove() {
    auto spot = pick([this](int c, int r) {
        for (auto [dc, dr] : {std::pair{0, 0}, {1, 0}, {2, 0}, {2, 1}}) {
            const int cc = c + dc, rr = r + dr;
            if (!normal(cc, rr) || at(cc, rr).structure || at(cc, rr).obstacle || at(cc, rr).mark) return false;
        }
        return true;
    });
    if (!spot) return;
    const auto [c, r] = *spot;
    const std::string piece = std::to_string(colour());
    for (auto [dc, dr] : {std::pair{0, 0}, {1, 0}, {2, 1}}) at(c + dc, r + dr).codes.push_back(piece);
    for (auto [dc, dr] : {std::pair{0, 0}, {1, 0}, {2, 0}, {2, 1}}) {
        at(c + dc, r + dr).piece = true;
        at(c + dc, r + dr).keep = true;
    }
}

void Design::place(Family f) {
    switch (f) {
    case Family::Holes: placeHoles(); break;
    case Family::Belt: placeBelt(); break;
    case Family::Teleport: placeTeleport(); break;
    case Family::Block: placeBlock(); break;
    case Family::Layered: placeLayered(); break;
    case Family::Floor: placeFloor(Family::Floor); break;
    case Family::Task: placeTask(); break;
    case Family::Maltose: placeMaltose(); break;
    case Family::BigObstacle: placeBigObstacle(); break;
    case Family::Jelly: placeJelly(); break;
    case Family::Egg: placeEgg(); break;
    case Family::SugarBox: placeSugarBox(); break;
    case Family::DropCode: placeDropCode(); break;
    case Family::BoxPiece: placeBoxPieces(std::min(scaled(2, 8), normalCells() / 6), true); break;
    case Family::Car: placeCar(); break;
    case Family::Bottle: placeBottle(); break;
    case Family::SugarBottle: placeSugarBottle(); break;
    case Family::GiftBox: placeGiftBox(); break;
    case Family::Carrot: placeCarrot(); break;
    case Family::Milk: placeMilk(); break;
    case Family::Popcorn: placePopcorn(); break;
    case Family::DoubleCell: placeDoubleCell(); break;
    case Family::Honey: placeHoney(); break;
    case Family::HoneyJar: placeHoneyJar(); break;
    case Family::SideMarker: placeSideMarker(); break;
    case Family::BubbleFloor: placeBubbleFloor(); break;
    case Family::Cage: case Family::Bubble: placeCovers(f); break;
    case Family::Pieces: placePieces(); break;
    case Family::Specials: placeSpecials(); break;
    case Family::Stripes: {
        const int count = s_.range(3, 5 + static_cast<int>(7 * depth()));
        addTarget(82, count, 2.2 * count + 3, Family::Stripes);
        break;
    }
    case Family::Colour: case Family::Count: break;
    }
}

void Design::colourTargets() {
    // Colour targets fill up to two slots; a level without any other target always has one.
    const int wanted = targets_.empty() ? s_.range(1, 2) : s_.chance(45) ? 1 : 0;
    for (int n = 0; n < wanted && targetRoom(); ++n) {
        const int code = kColourTargetBase + colour();
        const int count = s_.range(14, 24) + static_cast<int>(std::lround(s_.range(10, 40) * depth())) - (targets_.empty() ? 0 : 6);
        addTarget(code, count, colourEffort(count), Family::Colour);
    }
}

// The level's effort: its hardest target in full and half of each other, since moves serve
// several at once.
double effortOf(const std::vector<Target>& targets) {
    double hardest = 0, sum = 0;
    for (const Target& t : targets) {
        hardest = std::max(hardest, t.effort);
        sum += t.effort;
    }
    return hardest + 0.5 * (sum - hardest);
}

Family leadOf(const std::vector<Target>& targets) {
    const Target* lead = nullptr;
    for (const Target& t : targets)
        if (!lead || t.effort > lead->effort) lead = &t;
    return lead ? lead->family : Family::Colour;
}

double ratioFor(Family lead, double aim) {
    const MoveRatio* row = &kMoveRatios[0];
    for (const MoveRatio& r : kMoveRatios)
        if (r.lead == lead) row = &r;
    const double x = std::clamp((aim - kFirstAim) / kAimStep, 0.0, static_cast<double>(kAimSteps - 1));
    const int i = std::min(kAimSteps - 2, static_cast<int>(x));
    const double t = x - i;
    return row->ratio[i] * (1 - t) + row->ratio[i + 1] * t;
}

LevelDesign Design::build() {
    chooseFamilies();
    shape();
    auto first = [](Family f) { return f == Family::Holes || f == Family::Belt || f == Family::Teleport; };
    const bool honey = std::find(chosen_.begin(), chosen_.end(), Family::Honey) != chosen_.end();
    for (Family f : chosen_) {
        if (first(f)) {
            place(f);
            if (f == Family::Holes) finishHoles(cells_, cols_, rows_);
        }
    }
    finishHoles(cells_, cols_, rows_);
    placeStartingMove();
    for (Family f : chosen_)
        if (!first(f) && f != Family::Honey) place(f);
    if (honey) {
        // Last, so every cell the target counts is known: the normal cells honey does not cover.
        placeHoney();
        int open = 0;
        for (int c = 0; c < cols_; ++c)
            for (int r = 0; r < rows_; ++r) {
                const std::vector<std::string>& codes = at(c, r).codes;
                if (normal(c, r) && std::find(codes.begin(), codes.end(), "grass_bg") == codes.end()) ++open;
            }
        if (open > 0 && targetRoom()) addTarget(88, open, 0.8 * open + 4, Family::Honey);
    }
    colourTargets();

    LevelDesign d;
    d.breather = !arena_ && isBreather(level_);
    d.aim = aimedWinRate(level_, arena_);
    const double more = warmUp() ? kWarmUpMoreMoves : 1.0;
    // Fewer colours and larger boards make more matches and cascades per move.
    const double boardFactor = std::exp(kEffortPerColour * (colours_ - kEffortColours) +
                                        kEffortPerCells * (normalCells() - kEffortCells) / kEffortCellStep);
    auto budget = [&] {
        d.effort = effortOf(targets_) * boardFactor * std::exp(kEffortPerTarget * (static_cast<double>(targets_.size()) - 1));
        d.lead = leadOf(targets_);
        d.moves = std::clamp(static_cast<int>(std::lround(d.effort * ratioFor(d.lead, d.aim) * more)), kMinMoves, kMaxMoves);
    };
    budget();
    // A level is long enough to play out: a colour target grows (or joins) until the budget
    // reaches the level's length.
    const int length = kShortestLevel + static_cast<int>(std::lround(kLevelLengthGrowth * depth())) + s_.below(kLevelLengthSpread);
    if (d.moves < length) {
        auto colourTarget = std::find_if(targets_.begin(), targets_.end(), [](const Target& t) { return t.family == Family::Colour; });
        if (colourTarget == targets_.end() && targetRoom()) {
            addTarget(kColourTargetBase + colour(), 1, 0, Family::Colour);
            colourTarget = targets_.end() - 1;
        }
        if (colourTarget != targets_.end()) {
            while (d.moves < length && colourTarget->count < kMaxColourCount) {
                ++colourTarget->count;
                colourTarget->effort = colourEffort(colourTarget->count);
                budget();
            }
        }
    }
    d.text = text(d);
    return d;
}

std::string Design::text(LevelDesign& d) const {
    const int width = cols_ + kBorderTiles, height = rows_ + kBorderTiles;
    std::ostringstream body;
    int wanted = 0;
    for (const Target& t : targets_) wanted += t.count;
    const int oneStar = 1000 + 40 * wanted;
    body << "<map version=\"1.2\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" << width
         << "\" height=\"" << height << "\" tilewidth=\"" << kTilePoints << "\" tileheight=\"" << kTilePoints << "\">\n"
         << " <properties>\n"
         << "  <property name=\"move\" value=\"" << d.moves << "\"/>\n"
         << "  <property name=\"condition\" value=\"";
    for (std::size_t i = 0; i < targets_.size(); ++i) body << (i ? "," : "") << targets_[i].code << ':' << targets_[i].count;
    body << "\"/>\n"
         << "  <property name=\"star\" value=\"" << oneStar << ':' << oneStar * 5 / 2 << ':' << oneStar * 4 << "\"/>\n"
         << "  <property name=\"show\" value=\"";
    for (int i = 0; i < kShowEntries; ++i) body << (i ? ":" : "") << (i < colours_ ? kColourWeight : 0);
    body << "\"/>\n";
    if (sugarRate_ > 0) body << "  <property name=\"sugar\" value=\"" << sugarRate_ << "\"/>\n";
    if (eggRate_ > 0) body << "  <property name=\"egg\" value=\"" << eggRate_ << "\"/>\n";
    if (grow_) body << "  <property name=\"grow\" value=\"1\"/>\n";
    body << " </properties>\n"
         << " <objectgroup name=\"obj\">\n";
    int id = 1;
    auto object = [&](const std::string& name, int col, int row) {
        // Row 0 is the bottom row; the object's y counts down from the map's top.
        body << "  <object id=\"" << id++ << "\" name=\"" << name << "\" x=\"" << kTilePoints * (col + 1) << "\" y=\""
             << kTilePoints * (height - 1 - row) << "\" width=\"" << kTilePoints << "\" height=\"" << kTilePoints << "\"/>\n";
    };
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c) {
            const Hole h = cells_[c][r].hole;
            if (h != Hole::None) object(h == Hole::Gap ? "-1" : h == Hole::Spawn ? "-2" : "-3", c, r);
        }
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c)
            for (const std::string& code : cells_[c][r].codes) object(code, c, r);
    body << " </objectgroup>\n"
         << "</map>\n";
    d.families = familiesOfLevel(body.str());
    char effort[32];
    std::snprintf(effort, sizeof effort, "%.1f", d.effort);
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- Generated by tools/level_generator.cpp" << (arena_ ? " (arena)" : "") << ": families " << familyNames(d.families)
        << "; lead " << familyName(d.lead) << ", effort " << effort << (d.breather ? ", breather" : "") << " -->\n"
        << body.str();
    return out.str();
}

}  // namespace

bool isBreather(int level) {
    if (level < kFirstTrackLevel) return false;
    for (int start : kChapterStarts)
        if (level == start) return true;
    return level % kBreatherEvery == 0;
}

double aimedWinRate(int level, bool arena) {
    auto alongBand = [](const Band& b, int n) {
        const double t = b.last > b.first ? (n - b.first) / static_cast<double>(b.last - b.first) : 0.0;
        return b.aimFirst + (b.aimLast - b.aimFirst) * std::clamp(t, 0.0, 1.0);
    };
    if (arena && level <= kArenaWarmUpLevels) return kMaxAim;
    if (arena) {
        const int tier = std::min(static_cast<int>(std::size(kBands)) - 1, (level - 1) / kArenaTierLevels);
        const Band& b = kBands[tier];
        return std::max(kFirstAim, (b.aimFirst + b.aimLast) / 2 - kArenaAimBelow);
    }
    for (const Band& b : kBands) {
        if (level >= b.first && level <= b.last) {
            const double aim = alongBand(b, level);
            return isBreather(level) ? std::min(kMaxAim, aim + kBreatherLift) : aim;
        }
    }
    return kBands[0].aimFirst;
}

LevelDesign designLevel(int level, bool arena) { return Design(level, arena).build(); }

}  // namespace levels
