#include <algorithm>

#include "board/BaseBox.h"
#include "board/GameKernel.h"
#include "board/NutBox.h"
#include "board/SugarBox.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/clipping_node.h"
#include "engine/log.h"
#include "engine/random.h"

using namespace board;

namespace {
constexpr int kSugarBoxKind = 1;
constexpr int kEggKind = 1;
}  // namespace

void GameKernel::fillBox() {
    if (gameOver) return;
    std::fill(std::begin(spawnCount), std::end(spawnCount), 0);
    // A piece moves only into a free cell of its own column or of the one beside it, or through
    // a teleport: a column whose neighbourhood has no free cell is passed over, unless it holds
    // a teleport entrance.
    bool teleports[COLS] = {};
    for (int c = 0; c < cols; ++c) {
        freeCells[c] = 0;
        for (int r = 0; r < rows; ++r) {
            freeCells[c] += holeMap[c][r] == 0 && !boxes[c][r] && !obstacles[c][r];
            teleports[c] = teleports[c] || tpDown[c][r] >= 1;
        }
    }
    auto still = [&](int c) {
        return !teleports[c] && freeCells[c] == 0 && (c == 0 || freeCells[c - 1] == 0) &&
               (c + 1 >= cols || freeCells[c + 1] == 0);
    };
    // The first tests of fillDown: the cell under the piece (past cells that do not exist) is
    // free, or it is the next row and a cell beside it is.
    auto mayFall = [&](int c, int r) {
        int t = r - 1;
        while (t >= 0 && holeMap[c][t] == kHoleNone) --t;
        if (t < 0) return false;
        auto freeCell = [&](int cc) { return holeMap[cc][t] == 0 && !boxes[cc][t] && !obstacles[cc][t]; };
        return freeCell(c) || (t == r - 1 && ((c > 0 && freeCell(c - 1)) || (c + 1 < cols && freeCell(c + 1))));
    };
    // What stops a cell from taking part does not change while the refill is planned.
    bool open[COLS][ROWS];
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            open[c][r] = holeMap[c][r] == 0 && !cages[c][r] && !obstacles[c][r] && !paoPaos[c][r];
    bool moved = true;
    int passes = 0;
    while (moved) {
        if (++passes > kMaxFillPasses) {
            eng::log("GameKernel: the refill still moves after %d passes; the level's teleports feed each other",
                     kMaxFillPasses);
            break;
        }
        moved = false;
        // A piece only moves onto a free cell below it, in its column or diagonally beside it,
        // or through a teleport; an empty cell only takes a new piece under the top or a spawn
        // hole. Any other cell is passed over.
        for (int r = rows - 1; r >= 0; --r) {
            for (int c = 0; c < cols; ++c) {
                if (!open[c][r]) continue;
                if (boxes[c][r]) {
                    if (tpDown[c][r] < 1 && !mayFall(c, r)) continue;
                } else if (r != rows - 1 && holeMap[c][r + 1] != kHoleSpawn) {
                    continue;
                }
                if (!still(c) && fill(c, r)) moved = true;
            }
        }
    }
    float longest = 0.0f;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (BaseBox* piece = boxes[c][r]) longest = std::max(longest, piece->move());
        }
    }
    eng::log("max_time: %f", longest);
    runAction(eng::Sequence::create(eng::DelayTime::create(longest),
                                    eng::CallFunc::create([this]() { onBoardSettled(); })));
}

bool GameKernel::fill(int col, int row) {
    bool entered = false;
    if (!boxes[col][row]) {
        const bool underSpawn = row + 1 < rows && holeMap[col][row + 1] == kHoleSpawn;
        if (row == rows - 1 || underSpawn) {
            addNewBox(col, row);
            entered = boxes[col][row] != nullptr;
        }
        if (!boxes[col][row]) return false;
    }
    const bool moved = tpDown[col][row] >= 1 ? fillTpHole(col, row) : fillDown(col, row);
    return entered || moved;
}

bool GameKernel::fillTpHole(int col, int row) {
    const int n = tpDown[col][row];
    if (n < 1 || n >= kMaxTeleports) return false;
    const int ec = static_cast<int>(tpUpCells[n].x);
    const int er = static_cast<int>(tpUpCells[n].y);
    if (ec < 0 || er < 0 || ec >= cols || er >= rows) return false;
    if (holeMap[ec][er] != 0 || boxes[ec][er] || obstacles[ec][er]) return false;
    BaseBox* piece = boxes[col][row];
    movePiece(col, row, ec, er);
    piece->col = ec;
    piece->row = er;
    piece->path.emplace_back(static_cast<float>(ec - col), static_cast<float>(er - row));
    return true;
}

bool GameKernel::fillDown(int col, int row) {
    BaseBox* piece = boxes[col][row];
    if (!piece) return false;
    int t = row - 1;
    while (t >= 0 && holeMap[col][t] == kHoleNone) --t;
    auto freeCell = [this](int c, int r) { return holeMap[c][r] == 0 && !boxes[c][r] && !obstacles[c][r]; };
    auto moveTo = [&](int c, int r) {
        movePiece(col, row, c, r);
        piece->path.emplace_back(static_cast<float>(c - col), static_cast<float>(r - row));
        piece->col = c;
        piece->row = r;
    };
    if (t >= 0 && freeCell(col, t)) {
        moveTo(col, t);
        return true;
    }
    // No slide after a gap, nor from the bottom row.
    if (t != row - 1 || t < 0) return false;
    for (const int s : {col - 1, col + 1}) {
        // The cheap tests first: most pieces have no free cell beside the one below them.
        if (s < 0 || s >= cols || !freeCell(s, t)) continue;
        const bool freePiece = holeMap[s][row] == 0 && boxes[s][row] && !obstacles[s][row] && !cages[s][row] &&
                               !paoPaos[s][row];
        if (freePiece) continue;
        bool blocked = false;
        for (int rr = row; rr < rows; ++rr) {
            const int h = holeMap[s][rr];
            if (h == kHoleSpawn) break;
            if (h == kHoleBlock) {
                // Pieces come out of a teleport exit under a blocking hole, so that column is fed.
                blocked = rr == row || tpUp[s][rr - 1] == 0;
                break;
            }
            if (obstacles[s][rr] || cages[s][rr] || paoPaos[s][rr]) {
                blocked = true;
                break;
            }
        }
        if (!blocked) continue;
        moveTo(s, t);
        return true;
    }
    return false;
}

void GameKernel::addNewBox(int col, int row) {
    if (boxes[col][row]) return;
    BaseBox* piece = nullptr;
    const int code = dropCode[col][row];
    if (bonusTime) {
        piece = BaseBox::create(eng::Random::next() % kColours + 1, col, row);
    } else if (code <= 0) {
        const int d = eng::Random::next() % kPercent;
        if (d < sugarRate) {
            piece = SugarBox::create(kSugarBoxKind, col, row);
        } else if (d < sugarRate + eggRate) {
            piece = NutBox::create(kEggKind, col, row);
        } else {
            piece = BaseBox::createRandomBox(col, row);
        }
    } else if (code == kDropEgg) {
        piece = NutBox::create(kEggKind, col, row);
    } else if (code <= kDropMaxType) {
        piece = BaseBox::create(code, col, row);
        if (piece) {
            piece->level = 0;
            piece->setLevel();
        }
    } else {
        piece = BaseBox::create(kBoxType, col, row);
        if (piece) {
            piece->level = code % 10;
            piece->setLevel();
        }
    }
    if (!piece) {
        eng::log("GameKernel: no new piece for cell (%d, %d)", col, row);
        return;
    }
    piece->setPosition(getPoint(col, row + 1));
    clipNode->addChild(piece, kZPiece);
    piece->setOpacity(0);
    for (int i = 0; i < spawnCount[col]; ++i) piece->path.emplace_back(0.0f, 0.0f);
    piece->path.emplace_back(0.0f, -1.0f);
    spawnCount[col] += 1;
    boxes[col][row] = piece;
    freeCells[col] -= 1;
}

void GameKernel::movePiece(int fromCol, int fromRow, int toCol, int toRow) {
    boxes[toCol][toRow] = boxes[fromCol][fromRow];
    boxes[fromCol][fromRow] = nullptr;
    freeCells[toCol] -= 1;
    freeCells[fromCol] += 1;
}

void GameKernel::initTpHole() {
    auto arrow = [this](const eng::Vec2& point) {
        eng::Armature* a = eng::Armature::create("sanjiaojiantou");
        if (!a) return;
        a->setPosition(point);
        boardNode->addChild(a, kZArrow);
        a->playByIndex(0, true);
        a->setOpacity(0);
        a->runAction(eng::Sequence::create(eng::DelayTime::create(kArrowShowDelay), eng::FadeIn::create(kArrowFadeSeconds)));
    };
    for (int c = 0; c < COLS; ++c) {
        for (int r = 0; r < ROWS; ++r) {
            if (tpDown[c][r] >= 1) arrow(getPoint(c, r - 1) + eng::Vec2(0, kArrowRaise));
            if (tpUp[c][r] >= 1) arrow(getPoint(c, r + 1) - eng::Vec2(0, kArrowRaise));
        }
    }
}
