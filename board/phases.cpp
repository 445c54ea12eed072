// The once-per-move board phases of the quiet board: the popcorn and bottle spray, the bubble
// floors, the hatched eggs with their comets, the big obstacles that leave, the growth of blocks
// and the car's throw. The belts are in belts.cpp, the sugar background and the dye in
// sugar_and_dye.cpp.
#include <functional>
#include <memory>
#include <vector>

#include "board/BaseBox.h"
#include "board/BigObstacle.h"
#include "board/BoardServices.h"
#include "board/Floor.h"
#include "board/GameKernel.h"
#include "board/NutBox.h"
#include "board/Obstacle.h"
#include "board/PaoPao.h"
#include "board/SugarBox.h"
#include "board/effect_nodes.h"
#include "engine/actions.h"
#include "engine/clipping_node.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"

using namespace board;

namespace {

constexpr int kZThrown = 8;               // a piece in flight onto the board
constexpr int kZChosen = 6;               // a piece a jam or sugar bottle has chosen
// Obstacles below this level are passed over by sprayPopcorn.
constexpr int kCharged = 4;
// The bottle subtype that lays floors instead of throwing coloured pieces.
constexpr int kJamBottle = 9;
constexpr int kLastGrowingType = 7;       // pieces of type 8 are never taken over
constexpr float kThrownStartScale = 0.8f;
constexpr float kThrownPeakScale = 1.2f;
constexpr float kBallScale = 0.6f;
const eng::Vec2 kCandySparkle{40.0f, 40.0f};

struct Cell {
    int col;
    int row;
};

// Every cell that passes `fits`, rows from 0 upward, columns from 0 rightward.
template <class Fits>
std::vector<Cell> candidates(GameKernel& k, Fits fits) {
    // The list is a snapshot taken before an obstacle throws anything. Empty cells are left out,
    // so `fits` never sees a null piece.
    std::vector<Cell> out;
    for (int r = 0; r < k.rows; ++r)
        for (int c = 0; c < k.cols; ++c)
            if (BaseBox* piece = k.boxes[c][r]; piece && fits(c, r, piece)) out.push_back({c, r});
    return out;
}

// Idle plain pieces outside cages that no throw has chosen yet.
bool plainIdle(GameKernel& k, int c, int r, const BaseBox* piece, int chosenZ) {
    // The z-order doubles as the mark of a choice. throwPiece puts the new piece into the table at
    // kZThrown, so a second popcorn firing in the same pass skips that cell until the landing
    // restores kZPiece.
    return k.matchStatus[c][r] <= kStatusIdle && piece->type <= kColours && piece->special == 0 && !k.cages[c][r] &&
           piece->getLocalZOrder() != chosenZ;
}

// Up to three cells drawn from `cells`, each at rand() mod the count left.
std::vector<Cell> draw(std::vector<Cell> cells) {
    // Works on its own copy of the list. With 5 cells left and a random value of 12, index 12 % 5
    // = 2 takes the third cell.
    std::vector<Cell> chosen;
    while (static_cast<int>(chosen.size()) < kMaxThrows && !cells.empty()) {
        const std::size_t i = static_cast<std::size_t>(eng::Random::next()) % cells.size();
        chosen.push_back(cells[i]);
        // Removing the drawn cell keeps one obstacle from throwing twice at the same target; with
        // fewer than kMaxThrows candidates each of them is chosen once.
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return chosen;
}

// Firing and landing sounds go through the same fruitSoundGate as the sound of a popcorn hit, so
// they are gated as one group.
void playGatedSound(GameKernel& k, const char* file) {
    effects::gatedSound(&k, k.fruitSoundGate, file, kFruitSoundGateSeconds);
}

// A new piece flies from the obstacle's cell onto (c, r) and replaces the piece there, which goes
// when it lands; the new piece stands in the table from the start.
void throwPiece(GameKernel& k, BaseBox* piece, const Cell& from, const Cell& to, bool landingSound) {
    // Without a new piece the old one stays in the table and on the board.
    if (!piece) return;
    // The table gives up its pointer on the next line, so this reference, copied into the landing
    // callback, keeps the old piece valid until it is removed there.
    eng::RefPtr<BaseBox> replaced(k.boxes[to.col][to.row]);
    k.boxes[to.col][to.row] = piece;
    // Keeps the piece out of matches while it flies, although the table already names it; the
    // landing callback clears it.
    piece->moving = true;
    piece->setPosition(k.getPoint(from.col, from.row));
    piece->setScale(0.0f);
    k.clipNode->addChild(piece, kZThrown);
    piece->runAction(eng::Sequence::create(
        eng::ScaleTo::create(kThrowGrowSeconds, kThrownStartScale),
        eng::Spawn::create(eng::JumpTo::create(kThrowJumpSeconds, k.getPoint(to.col, to.row), kThrowJumpHeight, 1),
                           eng::Sequence::create(eng::ScaleTo::create(kThrowGrowSeconds, kThrownPeakScale),
                                                 eng::ScaleTo::create(kThrowGrowSeconds, 1.0f))),
        eng::CallFunc::create([&k, piece, replaced, landingSound]() {
            piece->moving = false;
            // Besides the drawing order, this lifts the mark that plainIdle tests, so later throws
            // may choose the piece again.
            piece->setLocalZOrder(kZPiece);
            if (landingSound) playGatedSound(k, "music/game_ob_meet_land.mp3");
            if (replaced) replaced->removeFromParent();
            piece->jump();
        })));
}

// A picture flies from the obstacle's cell to the chosen piece on the screen; `landed` runs when
// it arrives, then the picture goes.
void throwPicture(GameKernel& k, eng::Sprite* picture, const Cell& from, const Cell& to, double jumpSeconds,
                  eng::FiniteTimeAction* beforeJump, std::function<void()> landed, eng::FiniteTimeAction* leave) {
    // The effect must happen even without a picture: a jam or sugar target would otherwise keep
    // the chosen z-order and be passed over by later bottles.
    if (!picture) {
        landed();
        return;
    }
    // The picture is a child of the layer, not of clipNode like the thrown pieces, so both ends of
    // its flight go through getActualPoint.
    picture->setPosition(k.getActualPoint(k.getPoint(from.col, from.row)));
    picture->setScale(0.0f);
    k.addChild(picture, kZThrown);
    std::vector<eng::FiniteTimeAction*> steps{eng::ScaleTo::create(kThrowGrowSeconds, kBallScale)};
    // Optional, which is why the steps are gathered in a vector: the jam bottle passes a splash
    // here and the sugar bottle passes null.
    if (beforeJump) steps.push_back(beforeJump);
    steps.push_back(eng::Spawn::create(
        eng::JumpTo::create(jumpSeconds, k.getActualPoint(k.getPoint(to.col, to.row)), kThrowJumpHeight, 1),
        eng::ScaleTo::create(kThrowGrowSeconds, 1.0f)));
    steps.push_back(eng::CallFunc::create(std::move(landed)));
    steps.push_back(leave);
    picture->runAction(eng::Sequence::create(steps));
}

// Popcorn makes its sound as each piece lands, whereas the bottles below sound once when they
// fire.
void firePopcorn(GameKernel& k, Obstacle* popcorn, const Cell& at) {
    const auto cells = candidates(k, [&k](int c, int r, BaseBox* p) { return plainIdle(k, c, r, p, kZThrown); });
    popcorn->doPopcorn();
    for (const Cell& to : draw(cells)) throwPiece(k, SugarBox::create(SugarBox::kPopcornBox, to.col, to.row), at, to, true);
}

void fireColouredBottle(GameKernel& k, Obstacle* bottle, const Cell& at) {
    const int colour = bottle->subType;
    // The bottle's subtype is the colour it throws. Pieces already of that colour are left out, so
    // each throw changes the colour of its target cell.
    const auto cells = candidates(
        k, [&k, colour](int c, int r, BaseBox* p) { return plainIdle(k, c, r, p, kZThrown) && p->type != colour; });
    playGatedSound(k, "music/fruit1.mp3");
    bottle->doBottle();
    for (const Cell& to : draw(cells)) throwPiece(k, BaseBox::create(colour, to.col, to.row), at, to, false);
}

// Wider choice than for the other bottles: special and caged pieces count too, as the jam only
// lays a floor below the piece and leaves the piece itself in place.
void fireJamBottle(GameKernel& k, Obstacle* bottle, const Cell& at) {
    const auto cells = candidates(k, [&k](int c, int r, BaseBox* p) {
        return k.matchStatus[c][r] == kStatusIdle && !k.floors[c][r] && p->getLocalZOrder() != kZChosen;
    });
    playGatedSound(k, "music/fruit1.mp3");
    bottle->doBottle();
    for (const Cell& to : draw(cells)) {
        eng::RefPtr<BaseBox> piece(k.boxes[to.col][to.row]);
        // Marks the cell as taken at once. The floor table cannot do this, because it gets its
        // entry only on landing, and another jam bottle in the same pass would choose the cell
        // again.
        piece->setLocalZOrder(kZChosen);
        const eng::Vec2 splashAt = k.getPoint(at.col, at.row) + eng::Vec2(0, kJamRaise);
        auto splash = eng::CallFunc::create(
            [&k, splashAt]() { effects::particle(k.boardNode, "lizi/guojiang.plist", kZEffect, splashAt); });
        auto landed = [&k, piece, to]() {
            piece->setLocalZOrder(kZPiece);
            // The cell was free when chosen, but a floor may have been set during the flight; it
            // is kept and no second one is laid over it.
            if (k.floors[to.col][to.row]) return;
            Floor* floor = Floor::create(1, 1);
            if (!floor) return;
            floor->setPosition(k.getPoint(to.col, to.row));
            floor->setScale(0.3f);
            k.clipNode->addChild(floor, kZFloor);
            floor->runAction(eng::ScaleTo::create(kThrowGrowSeconds, 1.0f));
            // Entered only after the floor exists and hangs on clipNode, so a failed create leaves
            // the cell without a floor.
            k.floors[to.col][to.row] = floor;
        };
        throwPicture(k, eng::Sprite::create("box/ball.png"), at, to, kJamJumpSeconds, splash, landed,
                     eng::RemoveSelf::create());
    }
}

void fireSugarBottle(GameKernel& k, Obstacle* bottle, const Cell& at) {
    // Pieces with a sugar coat are left out, and so are those another sugar bottle has chosen but
    // whose candy has not landed yet.
    const auto cells =
        candidates(k, [&k](int c, int r, BaseBox* p) { return plainIdle(k, c, r, p, kZChosen) && !p->sugarCoat; });
    playGatedSound(k, "music/fruit1.mp3");
    bottle->doSugarBottle();
    for (const Cell& to : draw(cells)) {
        // The landing callback holds this reference, so the piece can still be used there even if
        // it left the board while the candy was in the air.
        eng::RefPtr<BaseBox> piece(k.boxes[to.col][to.row]);
        piece->setLocalZOrder(kZChosen);
        eng::Sprite* candy = eng::Sprite::create("box/fangtang1.png");
        if (candy) {
            if (eng::ParticleSystem* shine = eng::ParticleSystem::create("lizi/shan_2.plist")) {
                shine->setPosition(kCandySparkle);
                candy->addChild(shine, kZEffect);
            }
        }
        auto landed = [piece]() {
            piece->setLocalZOrder(kZPiece);
            piece->setSugar();
        };
        // The candy fades out after the coat is set, while the jam ball goes at once.
        throwPicture(k, candy, at, to, kThrowJumpSeconds, nullptr, landed,
                     eng::Sequence::create(eng::FadeOut::create(kThrowGrowSeconds), eng::RemoveSelf::create()));
    }
}

// A car's box piece flies from the car onto `to`; it stands in the table from the start and the
// replaced piece goes when it lands. `landed` runs on the landing.
void throwCarBox(GameKernel& k, const Cell& car, const Cell& to, std::function<void()> landed) {
    BaseBox* box = BaseBox::create(kBoxType, to.col, to.row);
    if (!box) {
        // The callback still has to run, since doCar relies on a landing to test the board and
        // give touch back.
        landed();
        return;
    }
    // Held by the landing callback, as in throwPiece: the old piece stays visible under the flight
    // and goes when the box arrives.
    eng::RefPtr<BaseBox> replaced(k.boxes[to.col][to.row]);
    k.boxes[to.col][to.row] = box;
    box->setPosition(k.getPoint(car.col, car.row) + eng::Vec2(0, kCarThrowRaise));
    box->setScale(0.0f);
    k.clipNode->addChild(box, kZThrown);
    box->runAction(eng::Sequence::create(
        eng::DelayTime::create(kCarThrowWaitSeconds), eng::ScaleTo::create(kThrowGrowSeconds, kCarThrowStartScale),
        eng::Spawn::create(eng::JumpTo::create(kThrowJumpSeconds, k.getPoint(to.col, to.row), kCarThrowHeight, 1),
                           eng::Sequence::create(eng::ScaleTo::create(kThrowGrowSeconds, 1.0f),
                                                 eng::DelayTime::create(kThrowGrowSeconds))),
        eng::CallFunc::create([box, replaced, landed = std::move(landed)]() {
            box->setLocalZOrder(kZPiece);
            if (replaced) replaced->removeFromParent();
            landed();
        })));
    // Runs beside the flight, so the jump is timed from the start of the throw and not from the
    // end of the sequence above.
    box->runAction(eng::Sequence::create(eng::DelayTime::create(kThrowLandSeconds),
                                         eng::CallFunc::create([box]() { box->jump(); })));
}

}  // namespace

// Fires each charged popcorn and bottle in one sweep and returns true when at least one fired,
// which tells the caller that a refill is on its way.
bool GameKernel::sprayPopcorn() {
    bool fired = false;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            Obstacle* o = obstacles[c][r];
            if (!o || o->level < kCharged) continue;
            const Cell at{c, r};
            if (o->kind == Obstacle::kPopcorn) {
                // Touch stays locked after the return; this method does not give it back.
                canTouch = false;
                firePopcorn(*this, o, at);
            } else if (o->kind == Obstacle::kBottle && o->subType >= 1 && o->subType <= kColours) {
                canTouch = false;
                fireColouredBottle(*this, o, at);
            } else if (o->kind == Obstacle::kBottle && o->subType == kJamBottle) {
                canTouch = false;
                fireJamBottle(*this, o, at);
            } else if (o->kind == Obstacle::kSugarBottle) {
                canTouch = false;
                fireSugarBottle(*this, o, at);
            } else {
                // A level of 4 or more is not enough: a layered block that high, or a bottle of
                // another subtype, must not count as fired and start a refill.
                continue;
            }
            fired = true;
        }
    }
    if (!fired) return false;
    // One refill serves all obstacles that fired, delayed so that the throws can play first.
    effects::after(this, kSprayRefillDelay, [this]() { fillBox(); });
    return true;
}

// Grows at most one block per call: the sweep ends at the first neighbour that can be taken over.
// The random side decides which end of a row is tried first, while rows are always tried from 0
// upward.
void GameKernel::extendObstacle() {
    const bool rightward = eng::Random::next() % 2 == 0;
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < cols; ++i) {
            // With 9 columns the leftward sweep maps i = 0 to column 8 and i = 8 to column 0.
            const int c = rightward ? i : cols - 1 - i;
            const Obstacle* o = obstacles[c][r];
            if (!o || o->kind != Obstacle::kLayered || o->subType < kGrowingSubType) continue;
            const int sub = o->subType;
            // The last argument tells the new block which way it grows: 1 to the next column, 2 to
            // the previous one, 3 to the next row, 4 to the previous row. The || chain stops at
            // the first success.
            if (extendObstacle(c + 1, r, sub, 1) || extendObstacle(c - 1, r, sub, 2) || extendObstacle(c, r + 1, sub, 3) ||
                extendObstacle(c, r - 1, sub, 4)) {
                return;
            }
        }
    }
}

bool GameKernel::extendObstacle(int col, int row, int subType, int direction) {
    // The bounds come first because the caller passes neighbours beyond the edge, such as column
    // -1, and the table must not be read there.
    if (col < 0 || row < 0 || col >= cols || row >= rows || matchStatus[col][row] != kStatusIdle) return false;
    BaseBox* piece = boxes[col][row];
    if (!piece || piece->special != 0 || piece->type > kLastGrowingType || cages[col][row]) return false;
    Obstacle* grown = Obstacle::create(subType, 1);
    // Created before the piece is touched, so a failure leaves the cell as it was and the caller
    // tries the next neighbour.
    if (!grown) return false;
    piece->runAction(eng::Sequence::create(eng::FadeOut::create(kGrowFadeSeconds), eng::RemoveSelf::create()));
    // The cell changes hands at once, piece out and obstacle in, while the old piece is still
    // fading on the screen.
    boxes[col][row] = nullptr;
    obstacles[col][row] = grown;
    grown->setPosition(getPoint(col, row));
    clipNode->addChild(grown, kZObstacle);
    grown->extends(direction);
    services::playSound("music/yun_1.mp3");
    obstacleUi();
    return true;
}

// Returns true when a phase has started a refill, so that the caller does not go on as if the
// board were at rest.
bool GameKernel::lateQuietPhases() {
    // The flag is set before the call and not cleared here, so the bubble floors count one step
    // however often this method runs until it is reset.
    if (!ppBgDone) {
        ppBgDone = true;
        doPPBg();
    }
    // The short circuit matters: each of the two schedules its own fillBox, so eggs wait for a
    // later call when a big obstacle left in this one.
    if (doBigObj() || doNut()) return true;
    // The growth step runs at the first settled board of a move, and only once in that move.
    if (canGrow && growDue) {
        // Used up even when no block finds room to grow. A hit on a growing block also clears the
        // flag, which spares the board this move's growth.
        growDue = false;
        extendObstacle();
    }
    return false;
}

// Advances the counter of each bubble floor by one step. A cell that still has its bubble does not
// count, so its next round starts once the bubble is gone.
void GameKernel::doPPBg() {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (ppBg[c][r] < 0 || paoPaos[c][r]) continue;
            // The tests below use the value before the step. If kBubbleFloorWarning were 2, the
            // calls would see 0, 1, 2 with the warning animation, then 3 with the bubble and a
            // return to 0.
            const int before = ppBg[c][r]++;
            // The picture is looked up by its name and may be absent; the counting and the bubble
            // do not depend on it.
            auto* floorSkeleton = clipNode ? dynamic_cast<eng::SkeletonAnimation*>(clipNode->getChildByName(
                                                 "pp_bg_" + std::to_string(c) + "_" + std::to_string(r)))
                                           : nullptr;
            if (before == kBubbleFloorWarning) {
                if (floorSkeleton) floorSkeleton->setAnimation(0, "animation", true);
            } else if (before > kBubbleFloorWarning) {
                services::playSound("music/bubbles3.mp3");
                if (PaoPao* bubble = PaoPao::create(kBubbleFloorBubbleKind, 1)) {
                    bubble->setPosition(getPoint(c, r));
                    bubble->setScale(0.0f);
                    clipNode->addChild(bubble, kZBubble);
                    bubble->runAction(eng::Sequence::create(eng::ScaleTo::create(kBubbleGrowSeconds, kBubbleGrowScale),
                                                            eng::ScaleTo::create(kBubbleGrowSeconds, 1.0f)));
                    paoPaos[c][r] = bubble;
                }
                // Restarts even when no bubble could be created, so the cell goes through the full
                // count again before the next try.
                ppBg[c][r] = 0;
                if (floorSkeleton) floorSkeleton->setAnimation(kBubbleFloorBurstTrack, "animation", false);
            }
        }
    }
}

bool GameKernel::doNut() {
    bool fired = false;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            BaseBox* egg = boxes[c][r];
            // A hit leaves a hatched egg on the board at level 0 or below, and this is where it is
            // picked up. The type is tested as well because `kind` is an egg only for box pieces.
            if (!egg || egg->type < kBoxType || egg->kind != NutBox::kEgg || egg->level > 0) continue;
            services::playSound("music/runout.mp3");
            // Two comets per egg, each with its own random draw, so their specials may differ.
            buildSquare2(c, r, 0);
            buildSquare2(c, r, 0);
            egg->runAction(eng::Sequence::create(eng::ScaleTo::create(kEggPulseSeconds, kEggPulseScale),
                                                 eng::ScaleTo::create(kEggShrinkSeconds, 0.0f), eng::RemoveSelf::create()));
            // The cell is empty for the coming refill at once, while the egg's picture shrinks and
            // removes itself.
            boxes[c][r] = nullptr;
            fired = true;
        }
    }
    if (!fired) return false;
    effects::after(this, kPhaseRefillDelaySeconds, [this]() { fillBox(); });
    return true;
}

void GameKernel::buildSquare2(int col, int row, int) {
    // One draw from 0 up to kPercent - 1 is split by two rising limits. If they were 40 and 80,
    // then 39 would give a row special, 40 a column special and 80 a bomb.
    const int draw = eng::Random::next() % kPercent;
    const int special = draw < kEggRowStripeBelow ? kSpecialRow : draw < kEggColumnStripeBelow ? kSpecialColumn : kSpecialBomb;
    // The filter limits the comet's targets to types up to kColours; the callback only adds a
    // flash at the cell it is given.
    sendComet(col, row, cometTargets([](int t) { return t <= kColours; }), special,
              {kEggCometSeconds, kEggCometFadeSeconds, kEggCometSeconds}, [this](int c, int r) {
                  eng::Sprite* flash = eng::Sprite::create("lizi/r.png");
                  if (!flash) return;
                  flash->setPosition(getPoint(c, r));
                  flash->setOpacity(kEggFlashOpacity);
                  clipNode->addChild(flash, kZComet);
                  flash->runAction(eng::Sequence::create(
                      eng::EaseIn::create(
                          eng::Sequence::create(eng::ScaleTo::create(kEggFlashSeconds, kEggFlashScale),
                                                eng::Spawn::create(eng::ScaleTo::create(kEggFlashSeconds, kEggFlashEndScale),
                                                                   eng::FadeOut::create(kEggFlashSeconds))),
                          kEggFlashEaseRate),
                      eng::RemoveSelf::create()));
              });
}

// Allows each big obstacle one more stage. clearObstacle collects only while canCollect is set, so
// without this a later hit would do nothing. An obstacle found in several cells is simply set
// again.
void GameKernel::setBigObjCan() {
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            if (auto* big = dynamic_cast<BigObstacle*>(obstacles[c][r]); big && big->kind == kBigObstacleKind)
                big->canCollect = true;
}

// Credits and removes the big obstacles that are past their last stage; true means a refill has
// been scheduled.
bool GameKernel::doBigObj() {
    bool left = false;
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            auto* big = dynamic_cast<BigObstacle*>(obstacles[c][r]);
            if (!big || big->kind != kBigObstacleKind) continue;
            // Set before the level test, so the obstacles that stay on the board can be hit again
            // as well.
            big->canCollect = true;
            if (big->level <= kBigObstacleLastStage) continue;
            // The node is passed along with the target, before its shrink and removal begin.
            setTarget(c, r, kTargetBigObstacle, big);
            big->runAction(eng::Sequence::create(eng::ScaleTo::create(kBigObstacleShrinkSeconds, 0.0f), eng::RemoveSelf::create()));
            resetBigObs(big->subType);
            left = true;
        }
    }
    if (!left) return false;
    effects::after(this, kPhaseRefillDelaySeconds, [this]() { fillBox(); });
    return true;
}

// Each charged car throws up to kMaxThrows box pieces, and every car, charged or not, then takes
// its own doCar step.
void GameKernel::doCar() {
    // The board is tested once per call, on the first landing of all the cars' throws, so two
    // cars cannot start two reshuffles.
    auto tested = std::make_shared<bool>(false);
    // Landings come after this method has returned, so the flag lives in shared memory that each
    // copy of this callback holds.
    auto firstLanding = [this, tested]() {
        if (*tested) return;
        *tested = true;
        // With no move left the board is reshuffled and touch is not given back here; otherwise
        // this landing ends the lock set below.
        if (!validateBox()) {
            exchangeBox();
            return;
        }
        eng::log("match line 4487 ------------------------------------");
        canTouch = true;
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            Obstacle* car = obstacles[c][r];
            if (!car || car->kind != Obstacle::kCar) continue;
            if (car->level == kCarCharged) {
                // Gathered anew for each car: boxes thrown by an earlier car are already in the
                // table at kZThrown and are not chosen again.
                const auto cells = candidates(*this, [this](int cc, int rr, BaseBox* p) { return plainIdle(*this, cc, rr, p, kZThrown); });
                // Touch is locked only when something will be thrown, because only a landing
                // unlocks it; with no candidates the lock would stay.
                if (!cells.empty()) canTouch = false;
                for (const Cell& to : draw(cells)) throwCarBox(*this, {c, r}, to, firstLanding);
            }
            // Comes after the throw, since the test above needs the level the car had before this
            // step.
            car->doCar();
        }
    }
}
