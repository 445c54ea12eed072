// Moving belts: once per move every belt carries the content of each of its cells one cell along
// its chain, the last cell's content wrapping round to the first, and the board refills.
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

#include "board/BaseBox.h"
#include "board/Cage.h"
#include "board/Floor.h"
#include "board/GameKernel.h"
#include "board/Obstacle.h"
#include "board/PaoPao.h"
#include "board/effect_nodes.h"
#include "engine/actions.h"
#include "engine/clipping_node.h"
#include "engine/sprite.h"

using namespace board;

namespace {

struct Spot {
    int col;
    int row;
};

Spot chainCell(const GameKernel& k, int belt, int position) {
    const eng::Vec2& v = k.beltCells[belt][position];
    return {static_cast<int>(v.x), static_cast<int>(v.y)};
}

bool normal(const GameKernel& k, const Spot& s) {
    return s.col >= 0 && s.row >= 0 && s.col < k.cols && s.row < k.rows && k.holeMap[s.col][s.row] == 0;
}

std::string tileName(int belt, int position) { return "move_" + std::to_string(belt) + "_" + std::to_string(position); }
std::string floorSkeletonName(const Spot& s) { return "pp_bg_" + std::to_string(s.col) + "_" + std::to_string(s.row); }

// What one cell carries along.
struct Load {
    BaseBox* piece = nullptr;
    Floor* floor = nullptr;
    Cage* cage = nullptr;
    PaoPao* bubble = nullptr;
    Obstacle* obstacle = nullptr;
    eng::Sprite* marker = nullptr;
    int bubbleFloor = -1;
    eng::Node* bubbleFloorSkeleton = nullptr;
};

Load takeLoad(GameKernel& k, const Spot& s) {
    Load load{k.boxes[s.col][s.row], k.floors[s.col][s.row], k.cages[s.col][s.row], k.paoPaos[s.col][s.row],
              k.obstacles[s.col][s.row], k.pkSprites[s.col][s.row], k.ppBg[s.col][s.row], nullptr};
    k.boxes[s.col][s.row] = nullptr;
    k.floors[s.col][s.row] = nullptr;
    k.cages[s.col][s.row] = nullptr;
    k.paoPaos[s.col][s.row] = nullptr;
    k.obstacles[s.col][s.row] = nullptr;
    k.pkSprites[s.col][s.row] = nullptr;
    if (load.bubbleFloor >= 0) {
        k.ppBg[s.col][s.row] = -1;
        if (k.clipNode) load.bubbleFloorSkeleton = k.clipNode->getChildByName(floorSkeletonName(s));
    }
    return load;
}

// A move to a neighbour slides; any longer way (the wrap, or a jump in the chain) shrinks the
// item away and grows it back at the far cell.
void travel(GameKernel& k, eng::Node* item, const Spot& from, const Spot& to) {
    if (!item) return;
    const eng::Vec2 target = k.getPoint(to.col, to.row);
    if (std::abs(to.col - from.col) > 1 || std::abs(to.row - from.row) > 1) {
        item->runAction(eng::Sequence::create(eng::ScaleTo::create(kBeltWrapSeconds, 0.0f), eng::Place::create(target),
                                              eng::ScaleTo::create(kBeltWrapSeconds, 1.0f)));
    } else {
        item->runAction(eng::MoveTo::create(kBeltSlideSeconds, target));
    }
}

void putLoad(GameKernel& k, const Load& load, const Spot& from, const Spot& to) {
    k.boxes[to.col][to.row] = load.piece;
    if (load.piece) {
        load.piece->col = to.col;
        load.piece->row = to.row;
    }
    k.floors[to.col][to.row] = load.floor;
    k.cages[to.col][to.row] = load.cage;
    k.paoPaos[to.col][to.row] = load.bubble;
    k.obstacles[to.col][to.row] = load.obstacle;
    k.pkSprites[to.col][to.row] = load.marker;
    for (eng::Node* item : {static_cast<eng::Node*>(load.piece), static_cast<eng::Node*>(load.floor),
                            static_cast<eng::Node*>(load.cage), static_cast<eng::Node*>(load.bubble),
                            static_cast<eng::Node*>(load.obstacle), static_cast<eng::Node*>(load.marker)})
        travel(k, item, from, to);
    if (load.bubbleFloor >= 0) {
        k.ppBg[to.col][to.row] = load.bubbleFloor;
        if (load.bubbleFloorSkeleton) {
            travel(k, load.bubbleFloorSkeleton, from, to);
            load.bubbleFloorSkeleton->setName(floorSkeletonName(to));
        }
    }
}

}  // namespace

void GameKernel::initMoveBoard() {
    for (int g = 0; g < beltCount && g < kMaxBelts; ++g) {
        for (int p = 0; p < beltLength[g] && p < kMaxBeltCells; ++p) {
            const Spot s = chainCell(*this, g, p);
            if (!normal(*this, s)) continue;
            // A belt without its tile picture still moves.
            hasBelt = true;
            eng::Sprite* tile = eng::Sprite::create("box/move_bg.png");
            if (!tile) continue;
            tile->setPosition(getPoint(s.col, s.row));
            clipNode->addChild(tile, kZMarker, tileName(g, p + 1));
        }
    }
}

void GameKernel::moveBoard() {
    for (int g = 0; g < beltCount && g < kMaxBelts; ++g) {
        // A position that is not a normal cell is passed over: the belt carries its content along
        // the chain of its normal cells only, so holes stay holes and no cell is left blocked.
        std::vector<int> positions;
        for (int p = 0; p < std::min(beltLength[g], kMaxBeltCells); ++p)
            if (normal(*this, chainCell(*this, g, p))) positions.push_back(p);
        if (positions.size() < 2) continue;
        const int lastPosition = positions.back();
        const Spot last = chainCell(*this, g, lastPosition);
        const Spot first = chainCell(*this, g, positions.front());
        // Taken now, before the cell before it moves in under the same names.
        eng::Node* lastTile = clipNode->getChildByName(tileName(g, lastPosition + 1));
        holeMap[last.col][last.row] = kHoleBlock;
        const Load carried = takeLoad(*this, last);
        for (std::size_t i = positions.size() - 1; i >= 1; --i) replaceBoard(g, positions[i - 1], positions[i]);
        if (lastTile) {
            travel(*this, lastTile, last, first);
            lastTile->setName(tileName(g, positions.front() + 1));
        }
        holeMap[first.col][first.row] = 0;
        putLoad(*this, carried, last, first);
    }
    effects::after(this, kBeltRefillDelaySeconds, [this]() { fillBox(); });
}

void GameKernel::replaceBoard(int belt, int from, int to) {
    if (belt < 0 || belt >= kMaxBelts || from < 0 || to < 0 || from >= kMaxBeltCells || to >= kMaxBeltCells) return;
    const Spot a = chainCell(*this, belt, from);
    const Spot b = chainCell(*this, belt, to);
    holeMap[a.col][a.row] = kHoleBlock;
    holeMap[b.col][b.row] = 0;
    if (eng::Node* tile = clipNode->getChildByName(tileName(belt, from + 1))) {
        travel(*this, tile, a, b);
        tile->setName(tileName(belt, to + 1));
    }
    putLoad(*this, takeLoad(*this, a), a, b);
}
