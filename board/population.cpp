// The level file's cell list becomes the board: each object's cell code creates pieces and cell
// objects and fills the per-cell tables; then every empty playable cell gets a random piece that
// makes no match.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "board/BaseBox.h"
#include "board/BigObstacle.h"
#include "board/Cage.h"
#include "board/Floor.h"
#include "board/GameKernel.h"
#include "board/LevelValidator.h"
#include "board/NutBox.h"
#include "board/Obstacle.h"
#include "board/PaoPao.h"
#include "board/SugarBox.h"
#include "board/BoardServices.h"
#include "engine/clipping_node.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/tmx_map.h"

using namespace board;

namespace {

constexpr int kMaxSpecial = 4;        // units digit of a piece code: 1..4 are specials
constexpr int kMaxDye = 14;           // dye numbers 1..14
constexpr int kBoxCodeFirst = 100;    // 100..109: type-10 box piece with the units as level
constexpr int kBoxCodeLast = 109;
constexpr int kColourBombCode = 10;
constexpr int kBubbleTwoDigits = 10;  // a bubble number of 10 or more names kind and level

// atoi reads leading digits and gives 0 when there are none, so "12_3" is 12 and "floor_12" is 0.
// placeCellCode relies on that 0 to tell named codes from numeric ones.
int number(const std::string& text) { return std::atoi(text.c_str()); }

// The text right after the prefix, counted from the start of the name.
std::string fields(const std::string& name, const std::string& prefix) {
    return name.size() > prefix.size() ? name.substr(prefix.size()) : std::string();
}

// Finds the prefix anywhere in the name, so the order of the tests in placeCellCode decides when a
// name contains two of them.
bool has(const std::string& name, const char* prefix) { return name.find(prefix) != std::string::npos; }

}  // namespace

// Expects a cell that lies on the board. A null piece changes nothing, so a failed create leaves
// the previous occupant and its status in place; otherwise the old piece leaves the scene before
// its table entry is overwritten.
void GameKernel::putPiece(BaseBox* piece, int column, int row, int z) {
    if (!piece) return;
    if (BaseBox* old = boxes[column][row]) old->removeFromParent();
    boxes[column][row] = piece;
    piece->setAnchorPoint({0.5f, 0.5f});
    piece->setPosition(getPoint(column, row));
    clipNode->addChild(piece, z);
    matchStatus[column][row] = kStatusIdle;
}

// Needs tmxMap and clipNode to be set. All codes are read first, because initBigObs needs every
// cell of a block to find its centre, and fillEmptyCells needs the finished obstacles table to
// know which cells to leave alone. Without an "obj" group the last two steps still run.
void GameKernel::initMap() {
    const eng::TMXObjectGroup* group = tmxMap->getObjectGroup("obj");
    if (group) {
        for (const eng::TMXObject& object : group->objects) {
            auto field = [&](const char* key) {
                auto it = object.find(key);
                return it == object.end() ? std::string() : it->second;
            };
            const std::string name = field("name");
            const int xCell = cellIndex(field("x"));
            // x counts from 1, so x cell 3 is column 2, while y is used as it comes. x cell 0
            // becomes -1 and is rejected below.
            const int column = xCell < 0 ? -1 : xCell - 1;
            const int row = cellIndex(field("y"));
            // placeCellCode indexes the per-cell tables with no check of its own, so stray objects
            // have to be stopped here.
            if (column < 0 || row < 0 || column >= cols || row >= rows) {
                eng::log("GameKernel: object \"%s\" at x=%s y=%s lies outside the %d x %d board; ignored", name.c_str(),
                         field("x").c_str(), field("y").c_str(), cols, rows);
                continue;
            }
            placeCellCode(column, row, name);
        }
    }
    initBigObs();
    fillEmptyCells();
}

// Numeric codes are handled first and return; a name that reads as 0 goes on to the prefix tests,
// and one that matches none has no effect. A cell may receive several codes, since floor, cage,
// obstacle and piece live in separate tables, but within one of these the later code replaces the
// earlier.
void GameKernel::placeCellCode(int column, int row, const std::string& name) {
    const int code = number(name);
    const eng::Vec2 point = getPoint(column, row);
    auto placeNode = [&](eng::Node* node, int z) {
        if (!node) return;
        node->setPosition(point);
        clipNode->addChild(node, z);
    };
    auto placeObstacle = [&](Obstacle* obstacle) {
        if (!obstacle) return;
        if (Obstacle* old = obstacles[column][row]) old->removeFromParent();
        obstacles[column][row] = obstacle;
        placeNode(obstacle, kZObstacle);
    };

    // Compared as text, since named codes read as 0 as well. The empty status is a message to
    // fillEmptyCells, which leaves the cell without a piece.
    if (name == "0") {
        if (BaseBox* old = boxes[column][row]) old->removeFromParent();
        matchStatus[column][row] = kStatusEmpty;
        boxes[column][row] = nullptr;
        return;
    }
    if (code < 0) {
        holeMap[column][row] = code;
        return;
    }
    if (code >= 1 && code <= 9) {
        putPiece(BaseBox::create(code, column, row), column, row, kZPiece);
        return;
    }
    // 10 is not split into digits like 11..89: it makes a kBoxType piece with special 4, added at
    // kZPicked instead of kZPiece.
    if (code == kColourBombCode) {
        BaseBox* bomb = BaseBox::create(kBoxType, column, row);
        if (bomb) bomb->setSpecial(4);
        putPiece(bomb, column, row, kZPicked);
        return;
    }
    if (code >= 11 && code <= 89) {
        // Tens are the type and units the special: 34 is type 3 with special 4, 20 is type 2 with
        // special 0, and 37 is logged and becomes type 3 with special 0.
        int special = code % 10;
        if (special > kMaxSpecial) {
            eng::log("GameKernel: piece code %d has no special %d; read as a plain piece", code, special);
            special = 0;
        }
        BaseBox* piece = BaseBox::create(code / 10, column, row);
        if (piece) piece->setSpecial(special);
        putPiece(piece, column, row, kZPiece);
        return;
    }
    if (code >= kBoxCodeFirst && code <= kBoxCodeLast) {
        BaseBox* box = BaseBox::create(kBoxType, column, row);
        if (box) {
            box->level = code % 10;
            box->setLevel();
        }
        putPiece(box, column, row, kZPiece);
        return;
    }
    // Drops 90..99 and everything from 110 up without a log entry.
    if (code != 0) return;

    if (has(name, "floor_")) {
        // "floor_23" gives create(2, 3) and "floor_3" gives create(0, 3); obstacle_, cage_ and
        // luobo_ split their number the same way.
        const int nm = number(fields(name, "floor_"));
        if (Floor* floor = Floor::create(nm / 10, nm % 10)) {
            if (floors[column][row]) floors[column][row]->removeFromParent();
            floors[column][row] = floor;
            placeNode(floor, kZFloor);
        }
    } else if (has(name, "obstacle_")) {
        const int nm = number(fields(name, "obstacle_"));
        placeObstacle(Obstacle::create(nm / 10, nm % 10));
    } else if (has(name, "cage_")) {
        const int nm = number(fields(name, "cage_"));
        if (Cage* cage = Cage::create(nm / 10, nm % 10)) {
            if (cages[column][row]) cages[column][row]->removeFromParent();
            cages[column][row] = cage;
            placeNode(cage, kZCage);
        }
    } else if (has(name, "move_")) {
        const std::string rest = fields(name, "move_");
        // Splits at the last underscore: "move_2_13" is belt 2, position 13. Without a second
        // number the position is 0, which the range check rejects.
        const std::size_t last = rest.rfind('_');
        const int belt = number(last == std::string::npos ? rest : rest.substr(0, last));
        const int position = last == std::string::npos ? 0 : number(rest.substr(last + 1));
        if (belt < 1 || belt > kMaxBelts || position < 1 || position > kMaxBeltCells) {
            eng::log("GameKernel: belt code \"%s\" is outside belts 1..%d, positions 1..%d; ignored", name.c_str(),
                     kMaxBelts, kMaxBeltCells);
            return;
        }
        // Belt cells may arrive in any order, so the length is the highest position seen, not a
        // count: positions 1, 2 and 5 give 5. beltIndex keeps the one-based position, while
        // beltCells is indexed from 0.
        beltIndex[column][row] = position;
        beltCells[belt - 1][position - 1] = eng::Vec2(static_cast<float>(column), static_cast<float>(row));
        beltLength[belt - 1] = std::max(beltLength[belt - 1], position);
        beltCount = std::max(beltCount, belt);
    } else if (has(name, "task_")) {
        const std::string rest = fields(name, "task_");
        // The type is the first two characters and the id starts at the fourth: "task_05_7" is
        // type 5, id 7. A shorter rest gets id 0 and is rejected.
        const int id = rest.size() > 3 ? number(rest.substr(3)) : 0;
        if (id < 1 || id > kMaxTasks) {
            eng::log("GameKernel: task code \"%s\" has id %d outside 1..%d; ignored", name.c_str(), id, kMaxTasks);
            return;
        }
        taskType[column][row] = number(rest.substr(0, 2));
        taskValue[column][row] = id;
    } else if (has(name, "pk_")) {
        const bool pink = number(fields(name, "pk_")) == 2;
        if (eng::Sprite* marker = eng::Sprite::create(pink ? "box/bgfen.png" : "box/bgdi.png")) {
            marker->setName(pink ? "pk1" : "pk2");
            if (auto* sparkle = eng::ParticleSystem::create("lizi/pk_bgxinxin.plist")) {
                sparkle->setPosition(kHalfCellPoints, kHalfCellPoints);
                marker->addChild(sparkle);
            }
            if (pkSprites[column][row]) pkSprites[column][row]->removeFromParent();
            pkSprites[column][row] = marker;
            placeNode(marker, kZMarker);
        }
    } else if (has(name, "grade_")) {
        const std::string rest = fields(name, "grade_");
        const int step = rest.empty() ? -1 : number(rest.substr(0, 1));
        // Without the digit test a letter would read as the valid step 0. The cast is needed
        // because isdigit is undefined for negative char values. "grade_3_12" stores 12 at step 3.
        if (rest.empty() || !std::isdigit(static_cast<unsigned char>(rest[0])) || step >= kGradeSteps) {
            eng::log("GameKernel: tutorial code \"%s\" has a step outside 0..%d; ignored", name.c_str(), kGradeSteps - 1);
            return;
        }
        gradeMarks[column][row][step] = rest.size() > 2 ? number(rest.substr(2)) : 0;
    } else if (has(name, "tp_up_")) {
        const int n = number(fields(name, "tp_up_"));
        if (n < 0 || n >= kMaxTeleports) {
            eng::log("GameKernel: teleport code \"%s\" is outside 0..%d; ignored", name.c_str(), kMaxTeleports - 1);
            return;
        }
        tpUp[column][row] = n;
        // If two cells share a number, the last one read is kept here, though both hold it in
        // tpUp. Teleport numbers start at 0, unlike belts and tasks.
        tpUpCells[n] = eng::Vec2(static_cast<float>(column), static_cast<float>(row));
    } else if (has(name, "tp_down_")) {
        const int n = number(fields(name, "tp_down_"));
        if (n < 0 || n >= kMaxTeleports) {
            eng::log("GameKernel: teleport code \"%s\" is outside 0..%d; ignored", name.c_str(), kMaxTeleports - 1);
            return;
        }
        tpDown[column][row] = n;
    } else if (has(name, "bigobj_")) {
        bigObsId[column][row] = number(fields(name, "bigobj_").substr(0, 2));
    } else if (has(name, "luobo_")) {
        const int nm = number(fields(name, "luobo_"));
        placeObstacle(Obstacle::create(nm / 10, nm % 10, Obstacle::kCarrot));
    } else if (has(name, "sugar_bg")) {
        sugarBg[column][row] = true;
    } else if (has(name, "paopao_")) {
        // Decided by value: below 10 is a level of kind 1 ("paopao_03" too).
        const int n = number(fields(name, "paopao_"));
        // "paopao_23" is kind 2, level 3, and "paopao_7" is kind 1, level 7.
        const int kind = n < kBubbleTwoDigits ? 1 : n / 10;
        const int bubbleLevel = n < kBubbleTwoDigits ? n : n % 10;
        if (PaoPao* bubble = PaoPao::create(kind, bubbleLevel)) {
            if (paoPaos[column][row]) paoPaos[column][row]->removeFromParent();
            paoPaos[column][row] = bubble;
            placeNode(bubble, kZBubble);
        }
    } else if (has(name, "ranse_")) {
        const int n = number(fields(name, "ranse_"));
        if (n < 0 || n > kMaxDye) {
            eng::log("GameKernel: dye code \"%s\" is outside 1..%d; read as none", name.c_str(), kMaxDye);
            ranSe[column][row] = 0;
            return;
        }
        ranSe[column][row] = n;
    } else if (has(name, "sugar_box")) {
        putPiece(SugarBox::create(SugarBox::kSugarBox, column, row), column, row, kZPiece);
    } else if (has(name, "popcorn_")) {
        placeObstacle(Obstacle::create(1, number(fields(name, "popcorn_")) % 10, Obstacle::kPopcorn));
    } else if (has(name, "sugar_bottle")) {
        // Tested ahead of "bottle_", which a name such as "sugar_bottle_1" also contains.
        placeObstacle(Obstacle::create(1, 1, Obstacle::kSugarBottle));
    } else if (has(name, "bottle_")) {
        // The digit is the first argument here but the second for popcorn_: "bottle_3" is
        // create(3, 1), "popcorn_3" is create(1, 3).
        placeObstacle(Obstacle::create(number(fields(name, "bottle_")) % 10, 1, Obstacle::kBottle));
    } else if (has(name, "gift_box_")) {
        const std::string rest = fields(name, "gift_box_");
        // "gift_box_2_3" is group 2 with 3 layers; missing layers count as 0.
        const int group = number(rest.substr(0, 1));
        const int layers = rest.size() > 2 ? number(rest.substr(2)) : 0;
        placeObstacle(Obstacle::create(group, layers, Obstacle::kGiftBox));
    } else if (has(name, "pp_bg")) {
        ppBg[column][row] = 1;
        if (eng::SkeletonData* data = services::skeletonData("paopaodiban")) {
            if (auto* floorSkeleton = eng::SkeletonAnimation::createWithData(data)) {
                floorSkeleton->setName("pp_bg_" + std::to_string(column) + "_" + std::to_string(row));
                placeNode(floorSkeleton, kZBubbleFloor);
            }
        }
    } else if (has(name, "only_")) {
        dropCode[column][row] = number(fields(name, "only_"));
    } else if (has(name, "nut_")) {
        if (NutBox* egg = NutBox::create(NutBox::kEgg, column, row)) {
            egg->level = number(fields(name, "nut_"));
            egg->setLevel();
            putPiece(egg, column, row, kZPiece);
        }
    } else if (has(name, "milk_")) {
        placeObstacle(Obstacle::create(2, 1, Obstacle::kCarrot));
    } else if (has(name, "jelly_")) {
        if (NutBox* jelly = NutBox::create(NutBox::kJelly, column, row)) {
            jelly->level = number(fields(name, "jelly_"));
            jelly->setLevel();
            putPiece(jelly, column, row, kZPiece);
        }
    } else if (has(name, "double_bg")) {
        doubleBg[column][row] = 1;
        initDoubleBg(column, row);
    } else if (has(name, "car_")) {
        placeObstacle(Obstacle::create(1, 0, Obstacle::kCar));
    } else if (has(name, "grass_bg")) {
        grassBg[column][row] = true;
        if (eng::Sprite* cover = eng::Sprite::create("box/grass_bg.png")) {
            if (grassSprites[column][row]) grassSprites[column][row]->removeFromParent();
            grassSprites[column][row] = cover;
            placeNode(cover, kZMarker);
        }
    } else if (has(name, "grass_box_")) {
        placeObstacle(Obstacle::create(1, number(fields(name, "grass_box_")), Obstacle::kGrassBox));
    }
}

// Cells with the same id share one object: the first cell met creates it under a name built from
// the id, and the others find it by that name and point to it. Separate blocks therefore need
// different ids. Id 12 gives create(1, 2).
void GameKernel::initBigObs() {
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            const int n = bigObsId[c][r];
            if (n <= 0) continue;
            const std::string name = "big_obs_" + std::to_string(n);
            if (auto* existing = dynamic_cast<Obstacle*>(clipNode->getChildByName(name))) {
                obstacles[c][r] = existing;
                continue;
            }
            BigObstacle* big = BigObstacle::create(n / 10, n % 10, kBigObstacleKind);
            if (!big) continue;
            eng::Vec2 sum;
            int cells = 0;
            for (int cc = 0; cc < cols; ++cc) {
                for (int rr = 0; rr < rows; ++rr) {
                    if (bigObsId[cc][rr] != n) continue;
                    sum = sum + getPoint(cc, rr);
                    ++cells;
                }
            }
            // A block of four cells sits at their centre; a malformed block at the centre of
            // what it has.
            if (cells != 4) eng::log("GameKernel: big obstacle %d covers %d cells instead of 4", n, cells);
            obstacles[c][r] = big;
            // The mean of the cell centres: columns 2 and 3 with rows 4 and 5 give column 2.5, row
            // 4.5. cells is at least 1, since the visited cell counts itself.
            big->setPosition(sum * (1.0f / static_cast<float>(cells)));
            clipNode->addChild(big, kZObstacle, name);
        }
    }
}

// The same picture serves twice, as the visible floor and, at 0.89 size, as the stencil that
// confines the turning sprite. If a later part cannot be made, the plain floor stays and
// doubleBgSprites is left as it was.
void GameKernel::initDoubleBg(int column, int row) {
    eng::Sprite* cell = eng::Sprite::create("box/double_bg.png");
    if (!cell) return;
    cell->setPosition(getPoint(column, row));
    clipNode->addChild(cell, kZMarker);
    eng::Sprite* stencil = eng::Sprite::create("box/double_bg.png");
    eng::Sprite* turning = eng::Sprite::create("box/double_zhuan.png");
    if (!stencil || !turning) return;
    stencil->setScale(0.89f);
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    if (!clip) return;
    clip->setAlphaThreshold(0.5f);
    clip->setInverted(false);
    clip->setPosition(44, 44);
    cell->addChild(clip);
    clip->addChild(turning, 3);
    doubleBgSprites[column][row] = turning;
}

// Looks only up and right, so each pair of neighbours is handled once, from its lower or left
// cell. Filled slots are skipped, so another call adds missing links but removes none.
void GameKernel::obstacleUi() {
    auto linked = [this](int c, int r) {
        const Obstacle* o = obstacles[c][r];
        return o && o->kind == Obstacle::kLayered && o->subType == kLinkedObstacleSubType;
    };
    auto link = [this](int c, int r, int slot, const char* picture, const eng::Vec2& offset) {
        if (obstacleUiNodes[c][r][slot]) return;
        eng::Sprite* s = eng::Sprite::create(picture);
        if (!s) return;
        s->setPosition(getPoint(c, r) + offset);
        clipNode->addChild(s, kZObstacle);
        obstacleUiNodes[c][r][slot] = s;
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (!linked(c, r)) continue;
            const bool up = r + 1 < rows;
            const bool right = c + 1 < cols;
            if (up && linked(c, r + 1)) link(c, r, 0, "box/obstacle_61_0.png", {0, 43});
            if (right && linked(c + 1, r)) link(c, r, 1, "box/obstacle_61_1.png", {42, 0});
            // The middle picture needs the whole square: for cell (1, 1) also (2, 1), (1, 2) and
            // (2, 2). Testing up and right first keeps the indexes on the board.
            if (up && right && linked(c + 1, r) && linked(c, r + 1) && linked(c + 1, r + 1)) {
                link(c, r, 2, "box/obstacle_61_2.png", {42, 43});
            }
        }
    }
}

// n is the tens part of the id: 1 clears the cells of ids 10 to 19. It has to be at least 1,
// because cells without a block hold id 0 and n = 0 would drop their obstacles too. The nodes stay
// in clipNode and bigObsId keeps its ids.
void GameKernel::resetBigObs(int n) {
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            if (bigObsId[c][r] / 10 == n) obstacles[c][r] = nullptr;
}

// Draws a random piece for each open cell, again while matchItem reports a match, up to
// kMaxFillDraws times; then the listed colours are tried in turn. Each cell is tested against the
// board as filled so far, row by row from row 0.
void GameKernel::fillEmptyCells() {
    // Colours a stuck draw may fall back on: those the level spawns, or the even fallback set.
    std::vector<int> colours;
    for (int t = 1; t <= 8; ++t) {
        const int w = ProbType[t - 1];
        // A weight of 0, or of kMaxWeight and above, keeps a colour off the list.
        if (w > 0 && w < kMaxWeight) colours.push_back(t);
    }
    if (colours.empty())
        for (int t = 1; t <= kFallbackColours; ++t) colours.push_back(t);

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (holeMap[c][r] < 0) continue;
            if (matchStatus[c][r] == kStatusEmpty) {
                // The empty mark is used up here: the cell stays without a piece but has the idle
                // status from now on.
                matchStatus[c][r] = kStatusIdle;
                continue;
            }
            if (obstacles[c][r] || boxes[c][r]) continue;
            BaseBox* piece = nullptr;
            for (int draw = 0; draw < kMaxFillDraws; ++draw) {
                piece = BaseBox::createRandomBox(c, r);
                // matchItem gets only coordinates, so the candidate has to stand in the table
                // before the test. A rejected draw is overwritten by the next.
                boxes[c][r] = piece;
                if (!piece || !matchItem(c, r, false)) break;
            }
            // Separates a loop that found a fitting piece from one that ran out of draws, as both
            // leave piece set.
            if (piece && matchItem(c, r, false)) {
                const int lastDraw = piece->type;
                bool fits = false;
                for (int colour : colours) {
                    piece->setType(colour, true);
                    if ((fits = !matchItem(c, r, false))) break;
                }
                if (!fits) {
                    // The loop left the piece in the last colour tried, so the drawn one is put
                    // back and the match stays on the board.
                    piece->setType(lastDraw, true);
                    eng::log("GameKernel: no colour fits cell (%d, %d) without a match", c, r);
                }
            }
            // putPiece detaches whatever the cell holds, so the piece must leave the table first
            // or it would be treated as its own predecessor. A null piece leaves the cell empty.
            boxes[c][r] = nullptr;
            putPiece(piece, c, r, kZPiece);
        }
    }
}
