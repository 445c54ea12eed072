/*
 * Builds pieces, boxes, overlays and obstacles through their create functions, mostly without a
 * loaded board, and checks the picture, animation, level and timing each state change gives.
 * Objects are added to an empty layer where their actions have to advance with stepped time. The
 * piece weights, the scripted random numbers and the landing sound gate are shared state, so a
 * test that depends on one sets it first. The last test uses a plainer fixture in which no
 * skeletons can be built, to show that the game state still moves on without them.
 */
#include <gtest/gtest.h>

#include "board/BigObstacle.h"
#include "board/Cage.h"
#include "board/Floor.h"
#include "board/NutBox.h"
#include "board/Obstacle.h"
#include "board/PaoPao.h"
#include "board_test.h"
#include "engine/armature.h"
#include "engine/audio_engine.h"
#include "engine/clipping_node.h"
#include "engine/random.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"

namespace {

using PieceTest = boardtest::BoardTest;

// Turns a null sprite into readable text, so a missing sprite shows up as a failed comparison and
// not as a crash.
std::string picture(const eng::Sprite* s) { return s ? s->getPicturePath() : "(none)"; }

// Fills the kernel's static weight table from index 0; index i belongs to type i + 1. Entries
// beyond the list keep their old values, so callers pass all ten, and the table stays changed
// after the call.
void setWeights(std::initializer_list<int> w) {
    int i = 0;
    for (int v : w) GameKernel::ProbType[i++] = v;
}

// A draw is reduced by the sum of the weights and then falls into the first range that holds it.
// With a sum of 35, a draw of 19 lies below 20 and gives type 2, while 69 leaves 34 and gives the
// box piece. The last weight packs two values: 205 means level 2 with weight 5.
TEST_F(PieceTest, RandomPiecesFollowTheWeightsAndTheBoxLevelDigit) {
    setWeights({10, 10, 10, 0, 0, 0, 0, 0, 1000, 205});
    struct Draw {
        int rand;
        int type;
        int level;
        const char* picture;
    };
    // Sums 10, 20, 30, then 35 with the box piece's weight 5; 1000 counts 0.
    const Draw draws[] = {{0, 1, 2, "box/box1.png"}, {19, 2, 2, "box/box2.png"}, {29, 3, 2, "box/box3.png"},
                          {30, 10, 2, "box/box102.png"}, {34 + 35, 10, 2, "box/box102.png"}};
    for (const Draw& d : draws) {
        eng::Random::script({d.rand});
        BaseBox* b = BaseBox::createRandomBox(2, 3);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->type, d.type) << d.rand;
        EXPECT_EQ(b->level, d.level) << d.rand;
        EXPECT_EQ(b->imageName, d.picture) << d.rand;
        EXPECT_EQ(b->col, 2);
        EXPECT_EQ(b->row, 3);
    }
    setWeights({0, 0, 0, 0, 0, 0, 0, 0, 0, 350});
    eng::Random::script({49});
    EXPECT_EQ(BaseBox::createRandomBox(0, 0)->level, 3) << "350: level 3, weight 50";
    setWeights({0, 0, 0, 0, 0, 0, 0, 0, 0, 99});
    // 98 is the highest draw that a weight of 99 accepts. With no hundreds digit the level becomes
    // 1, not 0.
    eng::Random::script({98});
    BaseBox* low = BaseBox::createRandomBox(0, 0);
    EXPECT_EQ(low->type, 10);
    EXPECT_EQ(low->level, 1) << "99: level 1, weight 99";
}

// getRandomType only returns a type and does not store it: with no weight at all it answers 1
// while the piece remains type 4.
TEST_F(PieceTest, GetRandomTypeKeepsTheTypeWhenNoColourHasWeight) {
    BaseBox* b = BaseBox::create(4, 0, 0);
    setWeights({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(b->getRandomType(), 1);
    EXPECT_EQ(b->type, 4);
    // The only positive weight sits at index 3, so a draw of 3 gives type 4 despite the negative
    // entry before it.
    setWeights({0, 0, -5, 10, 0, 0, 0, 0, 0, 0});
    eng::Random::script({3});
    EXPECT_EQ(b->getRandomType(), 4);
}

TEST_F(PieceTest, CreationPicksThePictureAndStandsItOnTheCellFloor) {
    BaseBox* plain = BaseBox::create(3, 1, 2);
    EXPECT_EQ(picture(plain->sprite), "box/box3.png");
    // A cell is 78 high, so its floor is 39 below the centre. With the anchor at the middle of the
    // bottom edge, the picture stands on that floor whatever its height.
    EXPECT_EQ(plain->sprite->getPosition(), eng::Vec2(0, -39));
    EXPECT_EQ(plain->sprite->getAnchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(plain->sprite->getScale(), 0.98f);
    EXPECT_EQ(plain->special, 0);
    EXPECT_EQ(plain->level, 1);
    EXPECT_EQ(picture(BaseBox::create(10, 0, 0)->sprite), "box/box101.png");
    EXPECT_EQ(picture(BaseBox::create(12, 0, 0)->sprite), "box/box1.png") << "fallback";
}

// A special piece keeps its special look when recoloured: special 1 goes from box_heng2 to
// box_heng5. A type 9 piece given special 3 hides its picture but gets no bomb animation, a type
// 10 piece refuses a sugar coat, and a coated piece loses the coat on becoming special.
TEST_F(PieceTest, SpecialsChangeTheLook) {
    BaseBox* h = BaseBox::create(2, 0, 0);
    h->setSpecial(1);
    EXPECT_EQ(picture(h->sprite), "box/box_heng2.png");
    h->setType(5, true);
    EXPECT_EQ(picture(h->sprite), "box/box_heng5.png");
    BaseBox* sugar = BaseBox::create(9, 0, 0);
    sugar->setSpecial(3);
    EXPECT_FALSE(sugar->sprite->isVisible());
    EXPECT_EQ(sugar->getChildByName("boom"), nullptr);
    BaseBox* box = BaseBox::create(10, 0, 0);
    box->setSugar();
    EXPECT_FALSE(box->sugarCoat);
    BaseBox* coated = BaseBox::create(4, 0, 0);
    coated->setSugar();
    EXPECT_EQ(picture(coated->sprite), "box/sugar_4.png");
    coated->setSpecial(2);
    EXPECT_FALSE(coated->sugarCoat);
    EXPECT_EQ(picture(coated->sprite), "box/box_shu4.png");
}

TEST_F(PieceTest, ABombOnEachColourPlaysItsColoursFrameAnimation) {
    for (int colour = 1; colour <= 8; ++colour) {
        SCOPED_TRACE(colour);
        BaseBox* b = BaseBox::create(colour, 0, 0);
        b->setSpecial(3);
        EXPECT_FALSE(b->sprite->isVisible());
        auto* boom = b->getChildByName<eng::Armature>("boom");
        ASSERT_NE(boom, nullptr);
        EXPECT_EQ(boom->getDescription().name, "pigzhadan");
        EXPECT_EQ(boom->getLocalZOrder(), 20);
        // Movements count from 0 and colours from 1, so colour 8 plays movement 7.
        EXPECT_EQ(boom->getCurrentMovementIndex(), colour - 1);
        EXPECT_TRUE(boom->isLooping());
        EXPECT_EQ(boom->getNumberOfRunningActions(), 1u) << "the bomb's swell";
        // Setting the same special again must replace or keep the existing bomb; a second one
        // would make three children.
        b->setSpecial(3);
        EXPECT_EQ(b->getChildrenCount(), 2u) << "the picture and one bomb, never two";
    }
    BaseBox* recoloured = BaseBox::create(2, 0, 0);
    recoloured->setSpecial(3);
    // Recolouring has to reach both the running bomb, now at movement 5 for colour 6, and the
    // ordinary picture behind it.
    recoloured->setType(6, true);
    EXPECT_EQ(recoloured->getChildByName<eng::Armature>("boom")->getCurrentMovementIndex(), 5);
    EXPECT_EQ(picture(recoloured->sprite), "box/box6.png");
}

// move turns the path into timed actions, empties it and returns the total time. A {0, 0} step is
// a wait of 0.12 s. The first drop takes 0.12 s and each straight drop after it 0.9 of the one
// before, so 0.108 and 0.0972, and the landing adds 0.1.
TEST_F(PieceTest, FallTimesFollowTheSteps) {
    eng::Layer* layer = runEmptyScene();
    BaseBox* b = BaseBox::create(1, 0, 5);
    layer->addChild(b);
    b->setPosition(100, 500);
    b->path = {{0, 0}, {0, 0}, {0, -1}, {0, -1}, {0, -1}};
    EXPECT_NEAR(b->move(), 0.24 + 0.12 + 0.108 + 0.0972 + 0.1, 1e-5);
    EXPECT_TRUE(b->path.empty());
    EXPECT_TRUE(b->moving);
    stepSeconds(2.0);
    EXPECT_FALSE(b->moving);
    // Three drops of one 78-point cell make 234; the waiting steps move nothing.
    EXPECT_NEAR(b->getPositionY(), 500 - 234, 1e-3);

    BaseBox* s = BaseBox::create(1, 0, 5);
    layer->addChild(s);
    // The diagonal step still gets the shortened 0.108 s, but the straight drop after it starts
    // again at 0.12 s.
    s->path = {{0, -1}, {1, -1}, {0, -1}};
    EXPECT_NEAR(s->move(), 0.12 + 0.108 + 0.12 + 0.1, 1e-5);
    // Without a path there is no landing either, so the closing 0.1 s is not added.
    EXPECT_FLOAT_EQ(BaseBox::create(1, 0, 0)->move(), 0.0f);
}

TEST_F(PieceTest, AGlowLeftByAGonePieceLightsTheNextPieceAsANewGlowWould) {
    eng::Layer* layer = runEmptyScene();
    // One piece leaves the board but is still held; another goes mid-glow without a cleanup, as
    // in a scene's teardown.
    eng::RefPtr<BaseBox> held = BaseBox::create(3, 1, 0);
    layer->addChild(held.get());
    held->light();
    BaseBox* gone = BaseBox::create(1, 0, 0);
    layer->addChild(gone);
    gone->light();
    stepFrames(3);
    // Passing false skips the cleanup that would stop the running glow action, so this glow goes
    // while still part way through its fade.
    gone->removeFromParent(false);
    // The default removal does clean up, but the RefPtr keeps this piece and its clip alive off
    // the board.
    held->removeFromParent();

    BaseBox* next = BaseBox::create(2, 2, 0);
    layer->addChild(next);
    next->light();
    ASSERT_NE(next->glowClip, nullptr);
    // The held piece still owns its clip, so the new piece must not take that one away from it.
    EXPECT_NE(next->glowClip, held->glowClip);
    EXPECT_EQ(held->glowClip->getParent(), held.get());
    const auto* stencil = static_cast<const eng::Sprite*>(next->glowClip->getStencil());
    EXPECT_EQ(picture(stencil), "box/box2.png");
    EXPECT_FLOAT_EQ(stencil->getScale(), 0.9f);
    EXPECT_FLOAT_EQ(next->glowClip->getAlphaThreshold(), 0.5f);
    eng::Node* glow = next->glowClip->getChildByName("guang");
    ASSERT_NE(glow, nullptr);
    // Zero opacity and exactly one action show a fresh start; a glow that kept its old fade would
    // be brighter or run two at once.
    EXPECT_EQ(glow->getOpacity(), 0);
    EXPECT_EQ(glow->getNumberOfRunningActions(), 1u);
    stepFrames(3);
    EXPECT_EQ(glow->getOpacity(), 75);  // half way up to 150
}

TEST_F(PieceTest, PiecesLandingCloseTogetherPlayOneLandingSound) {
    eng::Layer* layer = runEmptyScene();
    BaseBox* a = BaseBox::create(1, 0, 1);
    BaseBox* b = BaseBox::create(2, 1, 1);
    layer->addChild(a);
    layer->addChild(b);
    a->path = {{0, -1}};
    b->path = {{0, 0}, {0, -1}};  // lands 0.12 s later
    a->move();
    b->move();
    // Long enough for both landings. The second comes 0.12 s after the first, while the shared
    // gate is still shut, so it makes no sound.
    stepSeconds(1.0);
    int landings = 0;
    for (const auto& call : eng::AudioEngine::calls(eng::AudioEngine::Op::Play))
        landings += call.path == "music/item_fall.mp3" ? 1 : 0;
    EXPECT_EQ(landings, 1);
}

// The gate outlives a single board. If one ended with it set, the next would begin with its
// landings silenced, so loading a board has to clear it.
TEST_F(PieceTest, KernelInitClearsAStaleLandingGate) {
    board::services::setLandingSoundBusy(true);
    ASSERT_NE(loadText(boardtest::levelText(3, 3, {})), nullptr);
    EXPECT_FALSE(board::services::landingSoundBusy());
}

// An egg's picture number runs against its level: level 3 shows dan1 and level 1 shows dan3.
// Changing the level alone alters nothing on screen until setLevel is called.
TEST_F(PieceTest, EggsShowTheirHitsAndJelliesStayAsTheyAre) {
    NutBox* egg = NutBox::create(NutBox::kEgg, 0, 0);
    EXPECT_EQ(egg->type, 10);
    EXPECT_EQ(egg->level, 3);
    EXPECT_EQ(picture(egg->sprite), "box/dan1.png");
    // Two points lower than the -39 of an ordinary piece.
    EXPECT_EQ(egg->sprite->getPosition(), eng::Vec2(0, -41));
    egg->setLevel();
    EXPECT_EQ(picture(egg->sprite), "box/dan1.png");
    egg->level = 1;
    egg->setLevel();
    EXPECT_EQ(picture(egg->sprite), "box/dan3.png");
    NutBox* jelly = NutBox::create(NutBox::kJelly, 0, 0);
    EXPECT_EQ(jelly->imageName, "box/jelly_1.png");
    jelly->level = 0;
    jelly->setLevel();
    EXPECT_EQ(picture(jelly->sprite), "");
}

// The sway is a repeating action that starts from a tilt of -3.63 degrees, so it shows only once
// the box is in the running scene and time has passed. The popcorn box must have no action at all.
TEST_F(PieceTest, SugarBoxesSwayAndPopcornBoxesSitStill) {
    eng::Layer* layer = runEmptyScene();
    SugarBox* sugar = SugarBox::create(SugarBox::kSugarBox, 0, 0);
    SugarBox* popcorn = SugarBox::create(SugarBox::kPopcornBox, 0, 0);
    layer->addChild(sugar);
    layer->addChild(popcorn);
    EXPECT_EQ(sugar->type, 9);
    EXPECT_EQ(popcorn->kind, 2);
    EXPECT_FLOAT_EQ(sugar->sprite->getRotation(), -3.63f);
    stepSeconds(0.3);
    EXPECT_NE(sugar->sprite->getRotation(), -3.63f);
    EXPECT_EQ(popcorn->sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(popcorn->sprite->getPosition(), eng::Vec2(0, -39));
}

// Bubble and floor pictures are named by kind and then level, so kind 2 at level 1 is paopao_21.
// The cage's name takes its last digit from the second argument, but starts with 1 even though the
// first argument is 2.
TEST_F(PieceTest, OverlaysShowTheirKindAndLevel) {
    EXPECT_EQ(picture(Cage::create(2, 4)->sprite), "box/cage_14.png");
    PaoPao* bubble = PaoPao::create(2, 1);
    EXPECT_EQ(picture(bubble->sprite), "box/paopao_21.png");
    bubble->level = 0;
    bubble->setLevel();
    EXPECT_EQ(picture(bubble->sprite), "box/paopao_20.png");
    EXPECT_EQ(picture(Floor::create(1, 2)->sprite), "box/floor_12.png");
    // A caller has to be ready for null, because a floor whose picture does not exist is not
    // created.
    EXPECT_EQ(Floor::create(7, 7), nullptr) << "no such picture";
    Cage* cage = Cage::create(1, 1);
    cage->setPosition(100, 100);
    // The rectangle is one 78-point cell centred on the node: 100 - 39 = 61 for both x and y.
    EXPECT_EQ(cage->getBoxRect(), eng::Rect(61, 61, 78, 78));
}

TEST_F(PieceTest, BigObstaclesAdvanceStagesAndCoverTheirBlock) {
    eng::Layer* layer = runEmptyScene();
    BigObstacle* big = BigObstacle::create(1, 2, 5);
    layer->addChild(big);
    ASSERT_NE(big->stageSkeleton, nullptr);
    EXPECT_EQ(big->level, 1);
    EXPECT_TRUE(big->canCollect);
    EXPECT_EQ(big->stageSkeleton->getCurrentAnimation(0), "pizza_1");
    // collect closes canCollect, raises the level, plays the change from stage 1 to 2 and queues
    // one more animation to follow it.
    big->collect();
    EXPECT_FALSE(big->canCollect);
    EXPECT_EQ(big->level, 2);
    EXPECT_EQ(big->stageSkeleton->getCurrentAnimation(0), "pizza_1to2");
    EXPECT_EQ(big->stageSkeleton->getQueuedCount(0), 1u);
    big->setPosition(200, 200);
    // The block is two cells wide, so it reaches 78 to each side of its centre: from 200 to 278,
    // which takes in 270 and leaves out 280.
    EXPECT_TRUE(big->getBoxRect().containsPoint({270, 200}));
    EXPECT_FALSE(big->getBoxRect().containsPoint({280, 200}));
}

TEST_F(PieceTest, ObstacleKindsBuildTheirLookAndStepTheirLevels) {
    eng::Layer* layer = runEmptyScene();
    // Adds each obstacle to the running layer so its timed effects can play. The null check keeps
    // a failed create from being added.
    auto make = [&](int sub, int level, int kind) {
        Obstacle* o = Obstacle::create(sub, level, kind);
        if (o) layer->addChild(o);
        return o;
    };
    EXPECT_EQ(picture(make(2, 3, 0)->sprite), "box/obstacle_23.png");
    EXPECT_EQ(picture(make(1, 2, 0)->berrySprite), "box/obstacle_12.png");
    EXPECT_NE(make(5, 1, 0)->skeleton, nullptr);
    EXPECT_EQ(picture(make(2, 1, 1)->sprite), "box/milk.png");

    Obstacle* carrot = make(1, 1, 1);
    ASSERT_NE(carrot->skeleton, nullptr);
    // Three collections raise the level by only one, so the level is not a count of hits.
    for (int i = 0; i < 3; ++i) carrot->collectLuobo();
    EXPECT_EQ(carrot->level, 2);

    Obstacle* popcorn = make(1, 3, 2);
    popcorn->doPopcorn();
    EXPECT_EQ(popcorn->level, 1);
    EXPECT_EQ(picture(popcorn->sprite), "box/popcorn_1.png");
    // Level 4 is the full charge, and readying must not push it further.
    popcorn->level = 4;
    popcorn->readying();
    EXPECT_EQ(popcorn->level, 4) << "already charged";

    Obstacle* sugarBottle = make(1, 3, 6);
    sugarBottle->readying();
    EXPECT_EQ(sugarBottle->level, 4);
    EXPECT_EQ(picture(sugarBottle->sprite), "box/sugar_bottle_4.png");

    Obstacle* bottle = make(2, 1, 3);
    ASSERT_NE(bottle->ballSkeleton, nullptr);
    ASSERT_NE(bottle->innerSprite, nullptr);
    EXPECT_EQ(picture(bottle->innerSprite), "box/box2.png");
    bottle->doBottle();
    EXPECT_EQ(bottle->level, 2);
    Obstacle* jam = make(9, 3, 3);
    // The jam bottle goes from 3 straight back to 1, while the coloured bottle above steps from 1
    // to 2.
    jam->doBottle();
    EXPECT_EQ(jam->level, 1);
    EXPECT_EQ(picture(jam->sprite), "box/bottle_91.png");

    Obstacle* gift = make(2, 1, 4);
    gift->doGiftBox();
    EXPECT_EQ(gift->level, 0);
    EXPECT_EQ(picture(gift->sprite), "box/gift_box2.png");

    Obstacle* car = make(1, 0, 7);
    ASSERT_NE(car->carSkeleton, nullptr);
    EXPECT_EQ(car->carSkeleton->getCurrentAnimation(0), "kong");
    car->doCar();
    EXPECT_EQ(car->level, 1);
    // The hit costs the car its charge: the next doCar brings it to 0 and clears carHit, so the
    // mark lasts for one call only.
    car->resetCar();
    car->doCar();
    EXPECT_EQ(car->level, 0);
    EXPECT_FALSE(car->carHit);
    car->level = 2;
    car->doCar();
    EXPECT_EQ(car->level, 0) << "thrown";

    Obstacle* jar = make(1, 2, 8);
    // The level drops at once, but the picture stays hidden until the change has played and then
    // returns showing the new level.
    jar->doGrassBox();
    EXPECT_EQ(jar->level, 1);
    EXPECT_FALSE(jar->sprite->isVisible());
    stepSeconds(0.6);
    EXPECT_TRUE(jar->sprite->isVisible());
    EXPECT_EQ(picture(jar->sprite), "box/grass_box_1.png");

    Obstacle* block = make(4, 2, 0);
    block->extends(9);
    EXPECT_FLOAT_EQ(block->sprite->getScaleX(), 1.0f) << "an unknown direction only pulses";
    // A known direction flattens the block to zero width and moves its anchor to the left edge, so
    // it opens out from that side.
    block->extends(1);
    EXPECT_FLOAT_EQ(block->sprite->getScaleX(), 0.0f);
    EXPECT_EQ(block->sprite->getAnchorPoint(), eng::Vec2(0, 0.5f));
}

// Four kinds share readying and the sparkle but have different restart methods, so the table
// carries a member pointer and one body checks them all. Starting at level 3, a single readying
// reaches the full 4.
TEST_F(PieceTest, AChargedObstacleWearsOneSparkleUntilItsChargeRestarts) {
    eng::Layer* layer = runEmptyScene();
    const struct {
        const char* what;
        int sub, kind;
        void (Obstacle::*restart)();
    } cases[] = {
        {"popcorn", 1, 2, &Obstacle::doPopcorn},
        {"sugar bottle", 1, 6, &Obstacle::doSugarBottle},
        {"coloured bottle", 2, 3, &Obstacle::doBottle},
        {"jam bottle", 9, 3, &Obstacle::doBottle},
    };
    auto sparkles = [](const Obstacle* o) {
        int n = 0;
        for (const eng::Node* child : o->getChildren()) n += child->getName() == "popcorn_lizi";
        return n;
    };
    for (const auto& c : cases) {
        Obstacle* o = Obstacle::create(c.sub, 3, c.kind);
        ASSERT_NE(o, nullptr) << c.what;
        layer->addChild(o);
        o->readying();
        EXPECT_EQ(o->level, 4) << c.what;
        EXPECT_EQ(sparkles(o), 1) << c.what;
        o->readying();
        EXPECT_EQ(sparkles(o), 1) << c.what << ": no second sparkle once charged";
        (o->*c.restart)();
        // Checked without stepping time: the level and the sparkle both have to be reset inside
        // the restart call.
        EXPECT_EQ(o->level, 1) << c.what;
        EXPECT_EQ(sparkles(o), 0) << c.what << ": the restart takes the sparkle off";
    }
}

}  // namespace

namespace {

using UncachedSkeletonTest = test::EngineTest;

// The skeleton pointers stay null here, and every method that would animate one has to skip that
// part and still update its state: the bomb becomes type -1, the big obstacle reaches level 2 and
// the car records its hit.
TEST_F(UncachedSkeletonTest, PiecesAndObstaclesBuildWithoutTheirSkeletons) {
    eng::Layer* layer = runEmptyScene();
    BaseBox* bomb = BaseBox::create(3, 0, 0);
    ASSERT_NE(bomb, nullptr);
    bomb->setSpecial(4);
    EXPECT_EQ(bomb->type, -1);
    EXPECT_EQ(bomb->getChildByName("qiu"), nullptr);
    BigObstacle* big = BigObstacle::create(1, 2, 5);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->stageSkeleton, nullptr);
    big->collect();
    EXPECT_EQ(big->level, 2);
    Obstacle* carrot = Obstacle::create(1, 1, 1);
    ASSERT_NE(carrot, nullptr);
    layer->addChild(carrot);
    carrot->collectLuobo();
    Obstacle* car = Obstacle::create(1, 0, 7);
    ASSERT_NE(car, nullptr);
    car->doCar();
    car->resetCar();
    EXPECT_TRUE(car->carHit);
    // Runs whatever actions were started above; with nothing asserted afterwards, getting through
    // the second without a crash is the check.
    stepSeconds(1.0);
}

}  // namespace
